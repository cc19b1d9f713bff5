/*
 * Adapts the downloader's progress interface to a TStXmlEdit kept in emProgress mode. Its calls
 * are forwarded to the builder, whose Execute returns at once in that mode, so the download can go
 * on while the window stays open.
 */
#include "dialogs/StDownloadWindow.h"

#include "dialogs/StCoreLink.h"

TStDownloadWindow::TStDownloadWindow(QObject* Owner)
    : QObject(Owner)
    , Edit(new TStXmlEdit(Owner != nullptr ? Owner : this))
{
    Edit->SetName("sysDownloader");
    Edit->AllowCancel = false;
    Edit->EditMode = emProgress;
    // The builder belongs to the owner (for the owner form); it still goes with this window.
    if (Owner != nullptr)
        connect(this, &QObject::destroyed, Edit, &QObject::deleteLater);
}

std::string TStDownloadWindow::Translate(const std::string& Key) { return DialogCore::Translate(Key); }

void TStDownloadWindow::Open(const std::string& Title, const TStringList& Fields, bool AllowCancel)
{
    Edit->Title = Title;
    Edit->Fields.Assign(Fields);
    Edit->AllowCancel = AllowCancel;
    // emNone leaves the builder's EditMode alone, so the emProgress set in the constructor stays
    // in force.
    Edit->Execute(emNone);
}

void TStDownloadWindow::SetFieldValue(const std::string& Id, const std::string& Value)
{
    Edit->SetFieldValue(Id, Value);
}

void TStDownloadWindow::SetFieldProgress(
    const std::string& Id, std::int32_t Position, std::int32_t Max, int Mode, const std::string& Units)
{
    Edit->SetFieldProgress(Id, Position, Max, static_cast<std::uint8_t>(Mode), Units);
}

void TStDownloadWindow::EndProgress() { Edit->EndProgress(); }

bool TStDownloadWindow::Canceled() { return Edit->Canceled; }

void TStDownloadWindow::Post(std::function<void()> Work)
{
    // The queued call runs in this object's thread, from its event loop, and is dropped if this
    // object is destroyed first.
    QMetaObject::invokeMethod(this, std::move(Work), Qt::QueuedConnection);
}
