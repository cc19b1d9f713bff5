// What the dialog builder needs of the application core, in one place. Without a core the texts
// are their keys and windows stay as built, so the builder can be used before the core starts.
#pragma once

#include <exception>
#include <string>

#include <QIcon>

#include "core/QtText.h"

class QWidget;

namespace DialogCore {

// The dictionary text of Key in Section; Flags as the core's translation takes them.
std::string Translate(const std::string& Key, int Flags = 0, const std::string& Section = "_dict");
// The language file's text of Key in Section (ampersands doubled); empty when there is none.
std::string TranslateText(const std::string& Section, const std::string& Key);
void PrepareForm(QWidget* Form);
void SetFormIcon(QWidget* Form, const std::string& ImageName);
// The named image of the picture library; a null icon when there is none.
QIcon LoadImage(const std::string& Name);
// Shows an error that no handler caught, as the application's error handling does.
void HandleException(std::exception_ptr Error);

} // namespace DialogCore
