/*
 * Unpacks a zip archive into an existing folder, giving each file a name that carries a marker.
 * The work runs in two passes: the first checks all entries and plans their targets without
 * writing, the second creates folders and writes files. TUnpackUndo records what the second pass
 * makes and removes it if a step fails. The caller's list is extended only after full success.
 */
#include "core/StUnpackStaged.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/StringList.h"
#include "core/StUpdateFiles.h"
#include "core/StZipReader.h"

namespace {

struct TPlannedFile {
    // Position in the reader's entry list, handed to Extract in the second pass.
    std::size_t Index = 0;
    // Relative folder of the entry ("" for the program folder itself) and its full staged path.
    std::string RelFolder;
    std::string Target;
    // Zero makes WriteEntry use 0644.
    unsigned Mode = 0;
};

// Empty parts vanish: "a//b/" gives "a" and "b".
std::vector<std::string> SplitPath(std::string_view path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// An empty result means the path could not be resolved; Inside then answers false for it.
std::string RealPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The slash test keeps "/opt/app2" from counting as inside "/opt/app".
bool Inside(const std::string& root, const std::string& path)
{
    return path == root
        || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

// Every folder of the chain that already exists must be a folder that, links resolved, lies
// inside root; the rest will be created below the last existing one.
bool FolderChainInside(const std::string& root, const std::string& relFolder, std::set<std::string>& checked)
{
    std::string path = root;
    for (const std::string& part : SplitPath(relFolder)) {
        path += "/" + part;
        if (checked.count(path))
            continue;
        struct stat info;
        // A missing folder ends the check with success, as nothing can exist below it. Any other
        // error refuses the entry.
        if (lstat(path.c_str(), &info) != 0)
            return errno == ENOENT;
        // lstat describes the link itself; the stat call then refills info with its target, so the
        // folder test below judges the target.
        if (S_ISLNK(info.st_mode) && (stat(path.c_str(), &info) != 0 || !Inside(root, RealPath(path))))
            return false;
        if (!S_ISDIR(info.st_mode))
            return false;
        // Shared by all entries of one call, so a common parent folder is examined once.
        checked.insert(path);
    }
    return true;
}

bool CheckTarget(const std::string& target)
{
    struct stat info;
    // A free name is fine, but a folder there is refused because a file cannot be renamed over it.
    if (lstat(target.c_str(), &info) != 0)
        return errno == ENOENT;
    // A link at the staged name is replaced itself, never written through.
    return !S_ISDIR(info.st_mode);
}

// What one call wrote, removed again when the call fails.
class TUnpackUndo {
public:
    ~TUnpackUndo()
    {
        if (Kept)
            return;
        // Files go first, then folders from last to first, so that inner folders are gone before
        // their parents. rmdir leaves a folder that still has other content.
        for (auto it = Files.rbegin(); it != Files.rend(); ++it)
            unlink(it->c_str());
        for (auto it = Folders.rbegin(); it != Folders.rend(); ++it)
            rmdir(it->c_str());
    }
    void Keep() { Kept = true; }

    std::vector<std::string> Files;
    std::vector<std::string> Folders;

private:
    bool Kept = false;
};

bool ForceFoldersUndoable(const std::string& root, const std::string& relFolder, TUnpackUndo& undo)
{
    std::string path = root;
    for (const std::string& part : SplitPath(relFolder)) {
        path += "/" + part;
        // Only folders made here are recorded; one that already existed is accepted and survives
        // an undo.
        if (mkdir(path.c_str(), 0777) == 0)
            undo.Folders.push_back(path);
        else if (errno != EEXIST)
            return false;
    }
    return true;
}

bool WriteEntry(
    TStZipReader& reader, const TPlannedFile& plan, const std::string& folderPath, TUnpackUndo& undo)
{
    static unsigned counter = 0;
    std::string temp;
    int fd = -1;
    const mode_t mode = plan.Mode ? static_cast<mode_t>(plan.Mode) : 0644;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The temporary file lies in the target's own folder, which keeps the later rename within
        // one file system.
        temp = folderPath + "/.unpack-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        // O_EXCL refuses a name already taken, even by a link. Only that case is retried with the
        // next counter value.
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    // Recorded before extraction, so that a half-written file is removed too.
    undo.Files.push_back(temp);
    const bool extracted = reader.Extract(plan.Index, fd);
    // Closes the descriptor even after a failed extraction; a failed close counts as a failed
    // write.
    const bool closed = close(fd) == 0;
    if (!extracted || !closed || rename(temp.c_str(), plan.Target.c_str()) != 0)
        return false;
    // After the rename the temporary name is gone, so the undo record must point to the final one.
    undo.Files.back() = plan.Target;
    return true;
}

} // namespace

// The marker goes right after the last dot, with no dot added: "bin/app.exe" and "new" give
// "bin/app.newexe". A dot in a folder name does not count, so "lib.d/tool" gives "lib.d/tool.new".
std::string StagedName(std::string_view path, std::string_view marker)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::string(path) + "." + std::string(marker);
    return std::string(path.substr(0, dot + 1)) + std::string(marker) + std::string(path.substr(dot + 1));
}

// Returns the cleaned relative path, or an empty string for a refused name: ".\a\b" gives "a/b",
// while "a/../b" gives nothing.
std::string SafeEntryPath(std::string_view name)
{
    std::string path(name);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    // A zero byte would cut the path short in system calls, which take C strings.
    if (path.empty() || path.front() == '/' || path.back() == '/' || path.find('\0') != std::string::npos)
        return {};
    if (path.size() >= 2 && path[1] == ':')
        return {};
    std::string clean;
    for (const std::string& part : SplitPath(path)) {
        if (part == "..")
            return {};
        if (part == ".")
            continue;
        clean += clean.empty() ? part : "/" + part;
    }
    return clean;
}

bool UnpackStagedBytes(
    std::string_view archive, const std::string& folder, std::string_view marker, TStringList& staged)
{
    // Links are resolved once here so that the later prefix comparisons work on real paths.
    const std::string root = RealPath(folder);
    if (root.empty())
        return false;
    TStZipReader reader(archive);
    if (!reader.Opened())
        return false;

    std::vector<TPlannedFile> plans;
    std::set<std::string> checked;
    for (std::size_t i = 0; i < reader.Entries().size(); ++i) {
        const TZipEntry& entry = reader.Entries()[i];
        if (entry.Kind == TZipEntryKind::zkLink || entry.Kind == TZipEntryKind::zkOther || entry.Encrypted)
            return false;
        if (entry.Kind == TZipEntryKind::zkFolder) {
            // Folder entries are checked but not created; folders arise only from the paths of
            // files. Trailing slashes are cut first because SafeEntryPath refuses them.
            std::string name = entry.Name;
            while (!name.empty() && (name.back() == '/' || name.back() == '\\'))
                name.pop_back();
            if (!name.empty() && SafeEntryPath(name).empty())
                return false;
            continue;
        }
        const std::string rel = SafeEntryPath(entry.Name);
        if (rel.empty())
            return false;
        TPlannedFile plan;
        plan.Index = i;
        const std::size_t slash = rel.find_last_of('/');
        plan.RelFolder = slash == std::string::npos ? std::string() : rel.substr(0, slash);
        plan.Target = StagedName(root + "/" + rel, marker);
        plan.Mode = entry.Mode;
        // Runs for each file before anything is written, so a bad last entry leaves the disk
        // unchanged.
        if (!FolderChainInside(root, plan.RelFolder, checked) || !CheckTarget(plan.Target))
            return false;
        plans.push_back(std::move(plan));
    }

    TUnpackUndo undo;
    for (const TPlannedFile& plan : plans) {
        const std::string folderPath = plan.RelFolder.empty() ? root : root + "/" + plan.RelFolder;
        if (!ForceFoldersUndoable(root, plan.RelFolder, undo) || !WriteEntry(reader, plan, folderPath, undo))
            return false;
    }
    // Must follow the last write; without it the destructor would delete everything just unpacked.
    undo.Keep();
    for (const TPlannedFile& plan : plans)
        staged.Add(plan.Target);
    return true;
}

bool UnpackStaged(
    const std::string& archive, const std::string& folder, std::string_view marker, TStringList& staged)
{
    // The whole archive is held in memory until unpacking ends.
    std::string bytes;
    return ReadArchiveFile(archive, bytes) && UnpackStagedBytes(bytes, folder, marker, staged);
}
