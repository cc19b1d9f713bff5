/*
 * Passes requests from the controls to the global AppCore and converts their texts. Setting,
 * translation and picture calls test the pointer first and return a fallback without a core. The
 * message and folder calls are passed on without that test.
 */
#include "ui/StCoreLink.h"

#include "core/QtText.h"
#include "core/StAppCore.h"
#include "core/StMessages.h"

bool CoreExists() { return AppCore != nullptr; }

bool CoreStarted() { return AppCore && AppCore->Started; }

bool CoreGrayedInactive(bool Fallback) { return AppCore ? AppCore->GrayedInactive : Fallback; }

QString CoreTranslate(std::string_view Key, int Flags)
{
    return AppCore ? ToQString(AppCore->Translate(Key, Flags)) : QString();
}

bool CoreLoadImage(std::string_view Name, QImage& Image, bool Enabled)
{
    if (!AppCore || AppCore->ResourceModule.empty())
        return false;
    AppCore->LoadImage(Name, Image, Enabled);
    // True means that a picture library is loaded, not that it holds Name.
    return true;
}

int CoreConfirmCancel(const QString& Text) { return ConfirmCancelMessage(FromQString(Text)); }

void CoreInfoMessage(const QString& Text) { InfoMessage(FromQString(Text)); }

bool CoreSelectFolder(const QString& Title, QString& Folder)
{
    std::string folder;
    const bool chosen = SelectFolder(FromQString(Title), folder);
    // A cancelled choice leaves the caller's Folder as it was.
    if (chosen)
        Folder = ToQPath(folder);
    return chosen;
}

bool CoreRequired() { return RequireCore(); }
