/*
 * Reads, lists and records update files with plain POSIX calls and reports trouble through a false
 * result or a shorter list, without keeping any state. The update query lists its working folder
 * here, reads each archive whole, so that the bytes it verifies are the bytes it unpacks, and
 * writes the list of staged paths last.
 */
#include "core/StUpdateFiles.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/AtomicWrite.h"
#include "base/StringList.h"

bool ReadArchiveFile(const std::string& path, std::string& bytes)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat info;
    // Type and size come from the opened descriptor, not from the path, so they describe the file
    // that is read even if the path is replaced meanwhile.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0
        && static_cast<std::size_t>(info.st_size) <= MaxArchiveSize;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        // read may deliver less than asked for. End of file or an error leaves done short of the
        // size, and the comparison below turns that into a failure.
        while (done < bytes.size()) {
            const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        // A file that shrank while it was read is not the file that was signed.
        ok = done == bytes.size();
    }
    close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}

TStringList FilesInFolder(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            struct stat info;
            // lstat does not follow links, so a symbolic link to a regular file is left out, as
            // are subfolders.
            if (name != "." && name != ".." && lstat((folder + "/" + name).c_str(), &info) == 0
                && S_ISREG(info.st_mode))
                names.push_back(folder + "/" + name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    TStringList list;
    for (const std::string& name : names)
        list.Add(name);
    return list;
}

bool WritePatchList(const std::string& path, const TStringList& staged)
{
    if (!staged.Empty()) {
        const std::size_t slash = path.find_last_of('/');
        // The slash is kept so that "/patcher.dat" gives "/" instead of an empty name.
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            // Flushes the whole file system holding the folder, which also covers staged files in
            // its subfolders there.
            syncfs(fd);
            close(fd);
        }
    }
    return WriteFileAtomic(path, staged.Text());
}
