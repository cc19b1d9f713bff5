// The web update without windows: fetch the update information, offer its version, download the
// archive from the chosen server, check its signature, unpack it under staged names and write
// the update applier's list. Questions and the download itself come in through events, so the
// windowed core adds its list choice and progress window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/StringList.h"
#include "core/StUpdateInformation.h"
#include "net/StInternetBase.h"

enum class TUpdateOutcome : std::uint8_t {
    uoNone,
    uoUnreachable, // the information could not be fetched
    uoNoNewVersion,
    uoOffered, // a check only, and a version to offer
    uoCancelled, // no server chosen
    uoDownloadFailed, // nothing arrived (or the information names no archive)
    uoRejected, // an archive without a valid signature
    uoUnpackFailed, // refused or damaged archive, or the list could not be written
    uoStaged // unpacked and listed for the update applier
};

class TStUpdateQuery {
public:
    // The program folder.
    std::string AppDir;
    std::string Title;
    std::string Version;
    std::string RemoteFile;
    // Base64 Ed25519 public key the archives must be signed with.
    std::string PublicKey;
    // Label of the main server when mirrors are offered.
    std::string MainServer = "mainserver";
    std::string Marker = "_";
    // Connection choice copied into every transfer.
    TStInternetBase Connection;

    // One of labels by index, or -1 when the user cancels. Unset: the first.
    std::function<int(const TStringList& Labels)> OnSelectSource;
    // Stores address into folder; Caption is what a progress window shows. Unset: one plain
    // transfer into a file named after the address's last part.
    std::function<void(const std::string& Address, const std::string& Caption, const std::string& Folder)>
        OnDownload;

    // CheckOnly: only fetches the information. True when an archive was unpacked and listed.
    // NewVersion: the version offered, empty when there is none. Failures are results.
    bool Query(bool CheckOnly, std::string& NewVersion);
    TUpdateOutcome Outcome() const { return Last; }

    // Working folder of the downloads, with trailing slash.
    std::string WorkDir() const;

private:
    bool Run(bool CheckOnly, std::string& NewVersion);
    void Download(const std::string& Address, const std::string& Caption);
    bool InstallDownloads(const TUpdateInformation& Info);

    TUpdateOutcome Last = TUpdateOutcome::uoNone;
};

// The last part of an address, without query and fragment; "update.zip" when that is no usable
// file name.
std::string DownloadFileName(const std::string& Address);

// One transfer of Address into Folder + DownloadFileName(Address), with the connection settings
// copied from Connection; nothing stays when it fails.
void PlainDownload(const TStInternetBase& Connection, const std::string& Address, const std::string& Folder);
