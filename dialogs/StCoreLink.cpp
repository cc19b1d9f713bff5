/*
 * Forwards calls to the global AppCore and tests that pointer on each call, so the same code works
 * before the core exists and after it.
 */
#include "dialogs/StCoreLink.h"

#include <QImage>
#include <QPixmap>

#include "core/StAppCore.h"
#include "core/StMessages.h"
#include "core/StTranslateUtils.h"

namespace DialogCore {

std::string Translate(const std::string& Key, int Flags, const std::string& Section)
{
    // Without a core the flags still apply, here to the key itself.
    return AppCore != nullptr ? AppCore->Translate(Key, Flags, Section) : ApplyTranslateFlags(Key, Flags);
}

std::string TranslateText(const std::string& Section, const std::string& Key)
{
    if (AppCore == nullptr)
        return {};
    // The leading :: is needed because this function hides the global one of the same name; note
    // that the global one takes the key before the section.
    return ::TranslateText(AppCore->LanguagePath(), Key, Section, true, 0);
}

void PrepareForm(QWidget* Form)
{
    if (AppCore != nullptr)
        AppCore->PrepareForm(Form);
}

void SetFormIcon(QWidget* Form, const std::string& ImageName)
{
    if (AppCore != nullptr)
        AppCore->SetFormIcon(Form, ImageName);
}

QIcon LoadImage(const std::string& Name)
{
    QImage Image;
    if (AppCore != nullptr)
        AppCore->LoadImage(Name, Image, true);
    return Image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(Image));
}

// Rethrows to recover the exception's type. Error must not be null, as std::rethrow_exception
// requires.
void HandleException(std::exception_ptr Error)
{
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception& E) {
        if (AppCore != nullptr)
            AppCore->HandleException(E);
        else
            ErrorMessage(E.what());
    } catch (...) {
        ErrorMessage(Translate("_unknown", 0, "_error"));
    }
}

} // namespace DialogCore
