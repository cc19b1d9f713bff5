#include "patcher/Patcher.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include <unistd.h>

#include "patcher/CommandLine.h"
#include "patcher/PatcherFiles.h"

namespace fs = std::filesystem;

namespace {

// The main program may still hold its files for a while after starting us: about 10 s of retries.
constexpr int DeleteRetries = 101;
constexpr auto RetryDelay = std::chrono::milliseconds(100);
constexpr std::size_t MaxListSize = 16 * 1024 * 1024;

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

bool Inside(const fs::path& entryFolder, fs::path folder)
{
    if (!folder.has_filename() && folder != folder.root_path())
        folder = folder.parent_path();
    const auto [stop, unused]
        = std::mismatch(folder.begin(), folder.end(), entryFolder.begin(), entryFolder.end());
    return stop == folder.end();
}

// Deletes target and waits until it is gone; false when it is still there after the retries. A
// folder at the target's name is no file to replace, and waiting would not change it.
bool DeleteTarget(const std::string& target)
{
    if (FolderStands(target))
        return false;
    MakeWritable(target);
    RemovePath(target);
    for (int i = 0; i < DeleteRetries && PathExists(target); ++i) {
        std::this_thread::sleep_for(RetryDelay);
        RemovePath(target);
    }
    return !PathExists(target);
}

} // namespace

std::string FinalPath(std::string_view staged)
{
    const auto slash = staged.rfind('/');
    const auto dot = staged.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)
        || dot + 1 == staged.size())
        return std::string(staged);
    std::string final(staged.substr(0, dot));
    if (dot + 2 < staged.size()) {
        final += '.';
        final += staged.substr(dot + 2);
    }
    return final;
}

std::optional<std::string> PathInsideFolder(std::string_view line, const std::string& folder)
{
    fs::path path = fs::path(std::string(line));
    if (!path.is_absolute())
        return std::nullopt;
    path = path.lexically_normal();
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    std::error_code error;
    const fs::path entryFolder = fs::weakly_canonical(path.parent_path(), error);
    if (error || !Inside(entryFolder, fs::path(folder).lexically_normal()))
        return std::nullopt;
    return (entryFolder / name).string();
}

bool ApplyPatchList(const std::string& folder)
{
    const std::string list = folder + "/patcher.dat";
    if (!PathExists(list))
        return true;
    const auto content = ReadWholeFile(list, MaxListSize);
    if (!content)
        return false;
    bool failed = false;
    for (std::string_view line : SplitLines(*content)) {
        // A zero byte would cut the path the system sees, so that the staged name and its final
        // name could both stand for the same existing file; no file has such a name.
        if (line.empty() || line.find('\0') != std::string_view::npos)
            continue;
        const auto staged = PathInsideFolder(line, folder);
        if (!staged) {
            failed = true;
            continue;
        }
        if (!FileExists(*staged))
            continue;
        const std::string target = FinalPath(*staged);
        if (target == *staged)
            continue;
        if (PathExists(target) && !DeleteTarget(target))
            failed = true;
        if (!MoveFile(*staged, target))
            failed = true;
    }
    if (!failed)
        unlink(list.c_str());
    return !failed;
}

void RunPatcher(int argc, char** argv)
{
    // Whatever goes wrong while applying, the list stays for the next run and the command line
    // is still started.
    try {
        if (const std::string folder = OwnFolder(); !folder.empty())
            ApplyPatchList(folder);
    } catch (...) {
    }
    if (argc < 2)
        return;
    if (const auto words = SplitCommandLine(argv[1]); words && !words->empty())
        StartDetached(*words);
}
