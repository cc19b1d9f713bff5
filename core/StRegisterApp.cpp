/*
 * Writes this program's record to the per-user registry file and defines the file name, key and
 * date format that readers of the records share. RegisterApplication builds on the other
 * functions; DecodeLastRun reverses EncodeLastRun.
 */
#include "core/StRegisterApp.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/DateTimeUtils.h"
#include "base/FileUtils.h"
#include "base/StIniFiles.h"
#include "base/StrUtils.h"

std::string RegistryFileName()
{
    // An empty XDG_CONFIG_HOME counts as unset; with HOME missing or empty too, the result is
    // empty and RegisterApplication writes nothing.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (config && *config)
        folder = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = std::string(home) + "/.config";
    else
        return {};
    return IncludeTrailingSlash(folder) + "Quillworks/registry.dat";
}

std::string RegistryKey(std::string_view title)
{
    std::string key = "Software\\Quillworks";
    if (!title.empty())
        key += "\\" + std::string(title);
    return key;
}

std::string EncodeLastRun(double moment)
{
    unsigned char bytes[sizeof(double)];
    std::memcpy(bytes, &moment, sizeof bytes);
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    // The bytes are taken in memory order, high digit first within each: on a little-endian
    // machine 1.0 (3FF0000000000000) becomes "000000000000F03F".
    for (unsigned char byte : bytes) {
        text += Digits[byte >> 4];
        text += Digits[byte & 15];
    }
    return text;
}

std::optional<double> DecodeLastRun(std::string_view text)
{
    // Only exactly 16 characters are accepted, so an absent value, read as an empty text, gives no
    // date.
    if (text.size() != 2 * sizeof(double))
        return std::nullopt;
    unsigned char bytes[sizeof(double)];
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
        const int value = HexToInt(text.substr(2 * i, 2));
        if (value < 0)
            return std::nullopt;
        bytes[i] = static_cast<unsigned char>(value);
    }
    double moment = 0;
    std::memcpy(&moment, bytes, sizeof moment);
    return moment;
}

void RegisterApplication(std::string_view title, std::string_view version, std::string_view path)
{
    if (title.empty() || version.empty() || path.empty())
        return;
    const std::string fileName = RegistryFileName();
    if (fileName.empty())
        return;
    // The name ends in "Quillworks/registry.dat", so a slash is always found and the cut leaves
    // the folder to create.
    ForceFolders(fileName.substr(0, fileName.rfind('/')));
    TStIniFile registry(fileName);
    registry.AutoSave = false;
    const std::string key = RegistryKey(title);
    registry.WriteString(key, "Path", path);
    registry.WriteString(key, "Version", version);
    registry.WriteString(key, "LastRun", EncodeLastRun(NowDateTime()));
    registry.Save();
}
