/*
 * Lists the programs recorded in the registry file and cleans that file on the way. The lines are
 * loaded once and used twice: parsed as an ini file for the values, and raw for finding section
 * names and for rewriting. Records whose program file is gone are collected during listing and cut
 * out afterwards in a single write.
 */
#include "core/StOtherPrograms.h"

#include <sys/stat.h>

#include "base/AtomicWrite.h"
#include "base/CodePage.h"
#include "base/StIniFiles.h"
#include "base/StringList.h"
#include "base/SysUtils.h"
#include "core/StRegisterApp.h"

namespace {

bool ProgramExists(const std::string& path)
{
    // stat follows symbolic links, so a link whose target is gone counts as missing; a directory
    // does not count as a program.
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// "[name]" lines give the section name; others nothing.
bool SectionName(const std::string& line, std::string& name)
{
    const std::string trimmed = Trim(line);
    if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']')
        return false;
    name = trimmed.substr(1, trimmed.size() - 2);
    return true;
}

} // namespace

std::vector<TOtherProgram> ListOtherPrograms(const std::string& registryFile, const std::string& ownTitle)
{
    std::vector<TOtherProgram> programs;
    TStringList lines;
    if (!lines.LoadFromFile(registryFile))
        return programs;
    TStMemIniFile registry;
    registry.SetLines(lines);

    const std::string prefix = RegistryKey() + "\\";
    TStringList titles;
    titles.SetSorted(true);
    std::string name;
    // Takes direct sub-keys only: "[Software\Quillworks\Foo]" gives "Foo", while
    // "[Software\Quillworks]" and "[Software\Quillworks\Foo\Bar]" give nothing.
    for (const std::string& line : lines)
        if (SectionName(line, name) && name.size() > prefix.size()
            && AnsiSameText(name.substr(0, prefix.size()), prefix)
            && name.find('\\', prefix.size()) == std::string::npos)
            titles.Add(name.substr(prefix.size()));

    std::vector<std::string> stale;
    for (const std::string& title : titles) {
        const std::string key = prefix + title;
        TOtherProgram program { title, registry.ReadString(key, "Path"),
            registry.ReadString(key, "Version") };
        // Tested before the own title is skipped, so a stale record of the calling program is
        // removed too.
        if (!ProgramExists(program.Path)) {
            stale.push_back(key);
            continue;
        }
        if (AnsiSameText(title, ownTitle))
            continue;
        program.LastRun = DecodeLastRun(registry.ReadString(key, "LastRun")).value_or(0);
        programs.push_back(std::move(program));
    }

    if (!stale.empty()) {
        // A stale header switches dropping on until the next section header, so its values go with
        // it; lines before the first section stay.
        TStringList kept;
        bool dropping = false;
        for (const std::string& line : lines) {
            if (SectionName(line, name)) {
                dropping = false;
                for (const std::string& key : stale)
                    dropping = dropping || AnsiSameText(name, key);
            }
            if (!dropping)
                kept.Add(line);
        }
        WriteFileAtomic(registryFile, kept.Text());
    }
    return programs;
}
