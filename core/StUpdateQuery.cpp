/*
 * Runs an update from the information text to the list of staged files and records in Last how it
 * ended. Query wraps Run, which fetches and parses the information, has a server picked, empties
 * the working folder and starts the download. The download hands back no result: the regular files
 * found in the working folder afterwards are what InstallDownloads verifies, unpacks and lists.
 */
#include "core/StUpdateQuery.h"

#include <unistd.h>

#include "base/FileUtils.h"
#include "core/StUnpackStaged.h"
#include "core/StUpdateFiles.h"
#include "core/StUpdateSignature.h"
#include "net/StHttpRequest.h"

namespace {

void RemoveFiles(const TStringList& files)
{
    for (const std::string& file : files)
        unlink(file.c_str());
}

} // namespace

std::string DownloadFileName(const std::string& Address)
{
    // The query goes first because it may contain slashes itself: "files/kit.zip?from=a/b" becomes
    // "files/kit.zip" and then "kit.zip". Without "?" or "#" the whole address is kept.
    std::string path = Address.substr(0, Address.find_first_of("?#"));
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // An address ending in a slash leaves an empty name, and "." or ".." would name a folder.
    if (name.empty() || name == "." || name == ".." || name.find(':') != std::string::npos)
        return "update.zip";
    return name;
}

std::string TStUpdateQuery::WorkDir() const { return IncludeTrailingSlash(AppDir) + "WebUpdate/"; }

bool TStUpdateQuery::Query(bool CheckOnly, std::string& NewVersion)
{
    NewVersion.clear();
    Last = TUpdateOutcome::uoNone;
    // Exceptions, including those from the two event handlers, end here as a false result.
    try {
        return Run(CheckOnly, NewVersion);
    } catch (...) {
        if (Last == TUpdateOutcome::uoNone)
            Last = TUpdateOutcome::uoDownloadFailed;
        return false;
    }
}

bool TStUpdateQuery::Run(bool CheckOnly, std::string& NewVersion)
{
    std::string text;
    {
        // On the request's worker, so that a waiting windowed caller keeps processing messages.
        TStHttpRequest request;
        request.AssignSettings(Connection);
        text = RemoteFile.empty() ? std::string() : request.DownloadContent(RemoteFile);
        // An empty answer counts as unreachable only when the request reports an error; otherwise
        // it is parsed like any other text.
        if (RemoteFile.empty() || (text.empty() && !request.LastError().empty())) {
            Last = TUpdateOutcome::uoUnreachable;
            return false;
        }
    }
    const TUpdateInformation info = ParseUpdateInformation(text);
    NewVersion = OfferedVersion(info, Version);
    if (NewVersion.empty()) {
        Last = TUpdateOutcome::uoNoNewVersion;
        return false;
    }
    // False although there is a version to offer, since true is kept for a staged update. Callers
    // of a check look at NewVersion or the outcome.
    if (CheckOnly) {
        Last = TUpdateOutcome::uoOffered;
        return false;
    }
    if (info.File.empty()) {
        Last = TUpdateOutcome::uoDownloadFailed;
        return false;
    }

    TStringList labels;
    TStringList addresses;
    DownloadSources(info, MainServer, labels, addresses);
    std::string address = addresses[0];
    if (!labels.Empty()) {
        const int picked = OnSelectSource ? OnSelectSource(labels) : 0;
        // The handler's -1, or an index past the end, gives an empty address and so ends as
        // cancelled.
        address = picked >= 0 && picked < addresses.Count() ? addresses[picked] : std::string();
    }
    if (address.empty()) {
        Last = TUpdateOutcome::uoCancelled;
        return false;
    }

    CreateFolder(WorkDir());
    // Leftovers of an interrupted run are not the archive the information signs.
    RemoveFiles(FilesInFolder(WorkDir()));
    Download(address, Title + " " + NewVersion);
    return InstallDownloads(info);
}

void TStUpdateQuery::Download(const std::string& Address, const std::string& Caption)
{
    if (OnDownload) {
        OnDownload(Address, Caption, WorkDir());
        return;
    }
    PlainDownload(Connection, Address, WorkDir());
}

void PlainDownload(const TStInternetBase& Connection, const std::string& Address, const std::string& Folder)
{
    TStHttpRequest request;
    request.AssignSettings(Connection);
    const std::string file = IncludeTrailingSlash(Folder) + DownloadFileName(Address);
    // A partial file must not stay, because InstallDownloads takes every regular file in the
    // folder for an archive.
    if (!request.DownloadToFile(Address, file))
        unlink(file.c_str());
}

bool TStUpdateQuery::InstallDownloads(const TUpdateInformation& Info)
{
    const TStringList files = FilesInFolder(WorkDir());
    bool result = !files.Empty();
    // uoStaged is provisional here; the failures below overwrite it.
    Last = result ? TUpdateOutcome::uoStaged : TUpdateOutcome::uoDownloadFailed;
    const std::string list = IncludeTrailingSlash(AppDir) + "patcher.dat";
    // The old list goes before anything is unpacked, so that it cannot go on naming the files of
    // an earlier run.
    unlink(list.c_str());
    TStringList staged;
    for (const std::string& file : files) {
        // After the first failure the remaining files are no longer read, but they are still
        // deleted.
        if (result) {
            std::string bytes;
            // The signature is checked before unpacking, so unverified bytes never reach the
            // program folder.
            if (!ReadArchiveFile(file, bytes) || !VerifyUpdateSignature(bytes, Info.Signature, PublicKey)) {
                Last = TUpdateOutcome::uoRejected;
                result = false;
            } else if (!UnpackStagedBytes(bytes, AppDir, Marker, staged)) {
                Last = TUpdateOutcome::uoUnpackFailed;
                result = false;
            }
        }
        unlink(file.c_str());
    }
    // Without a list nothing would name the staged files, so they are removed again. An earlier
    // failure keeps its own outcome.
    if (!WritePatchList(list, staged)) {
        RemoveFiles(staged);
        if (result)
            Last = TUpdateOutcome::uoUnpackFailed;
        result = false;
    }
    return result;
}
