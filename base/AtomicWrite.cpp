#include "base/AtomicWrite.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>
#include <string>

#include <fcntl.h>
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
    const bool keepOld = !isPrivate && stat(target.c_str(), &old) == 0;

    std::string temp;
    const int fd = CreateTemporary(folder + "." + name + ".", isPrivate ? 0600 : 0666, temp);
    if (fd < 0)
        return false;
    struct stat written { };
    const bool ok = (!keepOld || fchmod(fd, old.st_mode & 07777) == 0)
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
