// What the dialog builder needs of the application core, in one place: text conversion at the
// window boundary, dictionary texts, message boxes, window preparation and error handling.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include <QString>

class QWidget;

QString ToQ(const std::string& Text);
std::string FromQ(const QString& Text);

namespace DialogCore {

// The dictionary text of Key in Section; Flags as the core's translation takes them.
std::string Translate(const std::string& Key, int Flags = 0, const std::string& Section = "_dict");
// The language file's value of Key in Section; empty when there is none.
std::string ReadLanguageValue(const std::string& Section, const std::string& Key);
void ErrorMessage(const std::string& Text);
// True for yes.
bool ConfirmMessage(const std::string& Text);
void PrepareForm(QWidget* Form);
void SetFormIcon(QWidget* Form, const std::string& ImageName);
// Shows the exception that is being handled as the application's error handling does.
void HandleException(std::exception_ptr Error);

// Test hooks: while set, the message boxes call these instead of opening.
void SetErrorHook(std::function<void(const std::string&)> Hook);
void SetConfirmHook(std::function<bool(const std::string&)> Hook);

} // namespace DialogCore

class QIcon;
namespace DialogCore {
// The named image of the picture library; a null icon when there is none.
QIcon LoadImage(const std::string& Name);
} // namespace DialogCore
