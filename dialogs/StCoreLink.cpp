#include "dialogs/StCoreLink.h"

#include <QMessageBox>
#include <QWidget>

#include "base/CodePage.h"

namespace {

std::function<void(const std::string&)> ErrorHook;
std::function<bool(const std::string&)> ConfirmHook;

} // namespace

QString ToQ(const std::string& Text) { return QString::fromStdString(Cp1250ToUtf8(Text)); }

std::string FromQ(const QString& Text) { return Utf8ToCp1250(Text.toStdString()); }

namespace DialogCore {

std::string Translate(const std::string& Key, int, const std::string&) { return Key; }

std::string ReadLanguageValue(const std::string&, const std::string&) { return {}; }

void ErrorMessage(const std::string& Text)
{
    if (ErrorHook) {
        ErrorHook(Text);
        return;
    }
    QMessageBox::critical(nullptr, QString(), ToQ(Text));
}

bool ConfirmMessage(const std::string& Text)
{
    if (ConfirmHook)
        return ConfirmHook(Text);
    return QMessageBox::question(nullptr, QString(), ToQ(Text)) == QMessageBox::Yes;
}

void PrepareForm(QWidget*) { }

void SetFormIcon(QWidget*, const std::string&) { }

void HandleException(std::exception_ptr Error)
{
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception& E) {
        ErrorMessage(E.what());
    } catch (...) {
        ErrorMessage("?");
    }
}

void SetErrorHook(std::function<void(const std::string&)> Hook) { ErrorHook = std::move(Hook); }
void SetConfirmHook(std::function<bool(const std::string&)> Hook) { ConfirmHook = std::move(Hook); }

} // namespace DialogCore

#include <QIcon>

namespace DialogCore {
QIcon LoadImage(const std::string&) { return {}; }
} // namespace DialogCore
