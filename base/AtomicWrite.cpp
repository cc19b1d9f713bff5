#include "base/AtomicWrite.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TStFileStamp StampOf(const struct stat& st)
{
    TStFileStamp stamp;
    stamp.Time.Seconds = st.st_mtim.tv_sec;
    stamp.Time.Nanoseconds = st.st_mtim.tv_nsec;
    stamp.Size = static_cast<std::uint64_t>(st.st_size);
    stamp.Inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.Device = static_cast<std::uint64_t>(st.st_dev);
    return stamp;
}

// The file a rename must replace: the destination of a symbolic link, else path itself.
std::string RealTarget(const std::string& path)
{
    struct stat st { };
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr)
        return path;
    return resolved;
}

bool WriteAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Temporary files are named ".fs-" + a hash of the target's name + "-" + the writer's process id +
// "-" + a random number: short whatever the target's length, so a name near the file system's
// limit still has a sibling, and telling whose they are.
std::string TemporaryPrefix(std::string_view name)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[40];
    std::snprintf(text, sizeof text, ".fs-%016llx-", static_cast<unsigned long long>(hash));
    return text;
}

bool ProcessRuns(long pid) { return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// A writer killed between creating its temporary file and the rename leaves the file behind; the
// next save of the same target removes those of ours whose process no longer runs.
void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix))
            continue;
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name + prefix.size(), &end, 10);
        struct stat st { };
        if (pid <= 0 || *end != '-' || ProcessRuns(pid)
            || fstatat(dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != geteuid())
            continue;
        unlinkat(dirfd(dir.get()), entry->d_name, 0);
    }
}

// Creates a new, unused file beside the target. Created with 0666 it gets the umask, as any new
// file of the user would.
int CreateTemporary(const std::string& prefix, mode_t bits, std::string& temp)
{
    thread_local std::mt19937_64 random(std::random_device {}());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = prefix + std::to_string(getpid()) + "-" + std::to_string(random() % 1000000000u);
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, bits);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The replacement keeps the owner and group of the file it replaces (a save run as root must not
// hand a user's file to root). Where the system does not allow that, the writer's own stay.
void KeepOwner(int fd, const struct stat& old)
{
    struct stat now { };
    if (fstat(fd, &now) != 0 || (now.st_uid == old.st_uid && now.st_gid == old.st_gid))
        return;
    if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
        return;
}

} // namespace

std::optional<TStFileStamp> FileStamp(const std::string& path)
{
    struct stat st { };
    if (stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return StampOf(st);
}

bool WriteFileAtomic(const std::string& path, std::string_view content, TStFileMode mode, TStFileStamp* stamp)
{
    const std::string target = RealTarget(path);
    // A file its user may not write stays as it is, as it would for a write in place.
    if (faccessat(AT_FDCWD, target.c_str(), F_OK, AT_EACCESS) == 0
        && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return false;
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

    const bool isPrivate = mode == TStFileMode::fmPrivate;
    struct stat old { };
    const bool exists = stat(target.c_str(), &old) == 0;

    const std::string prefix = TemporaryPrefix(name);
    RemoveStaleTemporaries(folder, prefix);
    std::string temp;
    const int fd = CreateTemporary(folder + prefix, isPrivate ? 0600 : 0666, temp);
    if (fd < 0)
        return false;
    if (exists)
        KeepOwner(fd, old);
    // The mode is set after the owner, since a change of owner clears the set-id bits.
    struct stat written { };
    const bool ok = (!exists || isPrivate || fchmod(fd, old.st_mode & 07777) == 0)
        && (!isPrivate || fchmod(fd, 0600) == 0) && WriteAll(fd, content) && fsync(fd) == 0
        && fstat(fd, &written) == 0;
    if (close(fd) != 0 || !ok || rename(temp.c_str(), target.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    if (stamp != nullptr)
        *stamp = StampOf(written);
    return true;
}
