/*
 * Sets up a downloader for a single file, with a progress window, and runs it; without AppCore no
 * connection settings are assigned and the window has no owner.
 */
#include "dialogs/StUpdateDownload.h"

#include "core/StAppCore.h"
#include "core/StWebUpdate.h"
#include "dialogs/StDownloadWindow.h"
#include "net/StDownloader.h"

void DownloadUpdate(const std::string& Address, const std::string& Caption, const std::string& Folder)
{
    TStDownloader downloader;
    if (AppCore)
        AppCore->AssignConnection(downloader);
    downloader.HideSaveAs = true;
    downloader.AllowCancel = true;
    downloader.DownloadDir = Folder;
    // Address and caption share one entry, separated by a bar.
    downloader.DownloadFiles.Add(Address + "|" + Caption);
    TStDownloadWindow window(AppCore ? AppCore->parent() : nullptr);
    downloader.Progress = &window;
    downloader.Execute();
}

void InstallUpdateDownload() { UpdateDownloader() = DownloadUpdate; }
