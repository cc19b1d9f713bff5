/*
 * Wraps POSIX calls for locating the program, testing paths and reading, unlocking, deleting and
 * renaming files. The functions share no state and report failure through their results, or not at
 * all, instead of throwing. Paths are examined with lstat, so a link is judged as itself and not
 * by its target.
 */
#include "patcher/PatcherFiles.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string OwnFolder()
{
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long path silently and adds no terminator, so a completely filled buffer
    // counts as a failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
        return {};
    std::string path(buffer.data(), static_cast<std::size_t>(length));
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool FileExists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool PathExists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

bool FolderStands(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxSize)
{
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return std::nullopt;
    std::string content;
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(file, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        // Checked before appending, so content never grows past maxSize; a file of exactly maxSize
        // bytes is still accepted.
        if (got < 0 || content.size() + static_cast<std::size_t>(got) > maxSize) {
            close(file);
            return std::nullopt;
        }
        if (got == 0)
            break;
        content.append(chunk, static_cast<std::size_t>(got));
    }
    close(file);
    return content;
}

void MakeWritable(const std::string& path)
{
    struct stat status;
    // chmod follows links, so the regular-file test keeps a link's target unchanged. The mask
    // drops the file type bits: 0444 becomes 0644.
    if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        chmod(path.c_str(), (status.st_mode & 07777) | S_IWUSR);
}

void RemovePath(const std::string& path) { unlink(path.c_str()); }

bool MoveFile(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system without the no-replace flag: check first, then rename.
    if (errno != EINVAL || PathExists(to))
        return false;
    return rename(from.c_str(), to.c_str()) == 0;
}
