/*
 * Turns the server's settings text into a TUpdateInformation and derives from it the version to
 * offer and the parallel lists of download labels and addresses.
 */
#include "core/StUpdateInformation.h"

#include "base/StIniFiles.h"

TUpdateInformation ParseUpdateInformation(std::string_view text)
{
    TStMemIniFile ini;
    ini.SetText(text);
    TUpdateInformation info;
    info.Version = ini.ReadString("Main", "Version");
    info.File = ini.ReadString("Main", "File");
    info.Signature = ini.ReadString("Main", "Signature");
    ini.ReadSection("Mirrors", info.Labels);
    ini.ReadValues("Mirrors", info.Addresses);
    return info;
}

std::string OfferedVersion(const TUpdateInformation& info, const std::string& runningVersion)
{
    // Without File the version is offered whatever it says; the download then fails.
    if (info.File.empty() || info.Version != runningVersion)
        return info.Version;
    return {};
}

void DownloadSources(const TUpdateInformation& info, const std::string& mainServer, TStringList& labels,
    TStringList& addresses)
{
    labels.Clear();
    addresses.Clear();
    // With two mirrors both lists get three items and index 0 is the main server. Without mirrors
    // labels stays empty, which tells the caller to skip the choice, while addresses still holds
    // one item.
    if (!info.Labels.Empty())
        labels.Add(mainServer);
    addresses.Add(info.File);
    for (const std::string& label : info.Labels)
        labels.Add(label);
    for (const std::string& address : info.Addresses)
        addresses.Add(address);
}
