/*
 * Reads the update address and the public key from the installation file, by way of a
 * TStMemIniFile that is left empty when the file cannot be loaded.
 */
#include "core/StUpdateSettings.h"

#include "base/FileUtils.h"
#include "base/StIniFiles.h"
#include "base/StringList.h"
#include "core/StUpdateSignature.h"

TUpdateSettings LoadUpdateSettings(const std::string& appDir)
{
    TStMemIniFile ini;
    TStringList lines;
    if (lines.LoadFromFile(IncludeTrailingSlash(appDir) + "System/install.dat"))
        ini.SetLines(lines);
    TUpdateSettings settings;
    settings.RemoteFile = ini.ReadString("WebUpdate", "RemoteFile", DefaultUpdateAddress);
    settings.PublicKey = ini.ReadString("WebUpdate", "PublicKey", DefaultUpdatePublicKey);
    // The default given to ReadString stands in for a missing key; this catches one that is
    // present without a value, as in "RemoteFile=".
    if (settings.RemoteFile.empty())
        settings.RemoteFile = DefaultUpdateAddress;
    if (settings.PublicKey.empty())
        settings.PublicKey = DefaultUpdatePublicKey;
    return settings;
}
