// The settings store on any text: load, save and load the saved text again; every section reads
// the same before and after. The first byte chooses a password; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/StIniFiles.h"
#include "base/SysUtils.h"

namespace {

// Every name a header line of the text opens, as the store reads headers.
std::vector<std::string> SectionNames(const TStMemIniFile& ini)
{
    std::vector<std::string> names;
    for (const std::string& raw : ini.Lines()) {
        std::string_view line = raw;
        if (line.starts_with("\xEF\xBB\xBF"))
            line.remove_prefix(3);
        const std::string trimmed = Trim(line);
        if (trimmed.size() > 2 && trimmed.front() == '[' && trimmed.back() == ']')
            names.push_back(trimmed.substr(1, trimmed.size() - 2));
    }
    return names;
}

// Names, values and single reads of every section, in order.
std::string Snapshot(TStMemIniFile& ini, const std::vector<std::string>& sections)
{
    std::string seen;
    for (const std::string& section : sections) {
        TStringList names, values;
        ini.ReadSection(section, names);
        ini.ReadValues(section, values);
        seen += "[" + section + "]\n" + names.Text() + values.Text();
        for (const std::string& name : names)
            seen += ini.ReadString(section, name, "<none>") + (ini.ValueExists(section, name) ? "+" : "-");
    }
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string password = data[0] & 1 ? "heslo" : "";
    TStMemIniFile before;
    before.Password = password;
    before.SetText(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    try {
        before.EnsureLoaded();
    } catch (const EStBadPassword&) {
        return 0;
    }
    const std::vector<std::string> sections = SectionNames(before);
    const std::string first = Snapshot(before, sections);

    TStMemIniFile after;
    after.Password = password;
    after.SetText(before.SaveText());
    if (Snapshot(after, sections) != first)
        std::abort();
    return 0;
}
