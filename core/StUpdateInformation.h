// The update information the update server answers with: a settings text naming the newest
// version, the archive on the main server, mirrors of it, and the archive's signature.
#pragma once

#include <string>
#include <string_view>

#include "base/StringList.h"

struct TUpdateInformation {
    std::string Version;
    std::string File;
    // Base64 Ed25519 signature of the archive's bytes.
    std::string Signature;
    // Key names of [Mirrors] and their values, in file order.
    TStringList Labels;
    TStringList Addresses;
};

TUpdateInformation ParseUpdateInformation(std::string_view text);

// The version to offer: empty when the information names none, or names exactly the running one
// (letter case counts; an older version counts as new).
std::string OfferedVersion(const TUpdateInformation& info, const std::string& runningVersion);

// Without mirrors, nothing to choose: File alone. Otherwise mainServer first, then the mirror
// labels, with the matching addresses.
void DownloadSources(const TUpdateInformation& info, const std::string& mainServer, TStringList& labels,
    TStringList& addresses);
