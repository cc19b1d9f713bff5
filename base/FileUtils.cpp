/*
 * Wraps POSIX calls to build paths, create folders, pick unused names, list files by mask, and
 * read or append file contents. UniqueFileName tests candidates against the disk and a caller's
 * list; TempFileName runs it inside the private folder, which GetTempFolder creates or checks
 * again on every call. AppendTextToFile makes the parent folders through ForceFolders before it
 * opens the file. No state is kept between calls, so answers reflect the disk at that moment.
 */
#include "base/FileUtils.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/DateTimeUtils.h"
#include "base/StrUtils.h"
#include "base/StringList.h"

namespace {

bool PathTaken(const std::string& path)
{
    struct stat st { };
    // lstat: a dangling link still occupies the name.
    return ::lstat(path.c_str(), &st) == 0;
}

std::string_view WithoutTrailingSlashes(std::string_view path)
{
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

// Closes the descriptor on every way out of ReadFileBytes. The destructor runs after the return
// expression, so errno has already been turned into a reason by then.
struct TFileCloser {
    int Fd;
    ~TFileCloser() { ::close(Fd); }
};

// Keeps the slash, so folder and name join again by plain concatenation; a bare name gives an
// empty folder.
std::string FolderOf(std::string_view path)
{
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

} // namespace

std::string IncludeTrailingSlash(std::string_view path)
{
    std::string result(path);
    if (!result.empty() && result.back() != '/')
        result += '/';
    return result;
}

bool FolderExists(const std::string& path)
{
    struct stat st { };
    // stat follows links, so a link to a folder counts as a folder.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void ForceFolders(std::string_view path)
{
    const std::string folder(WithoutTrailingSlashes(path));
    if (folder.empty() || FolderExists(folder))
        return;
    const auto slash = folder.rfind('/');
    // Parents are made first, since mkdir creates one level only. For "/a/b" the recursion handles
    // "/a", whose only slash is at 0, and stops there instead of asking for an empty path.
    if (slash != std::string::npos && slash > 0)
        ForceFolders(std::string_view(folder).substr(0, slash));
    CreateFolder(folder);
}

void CreateFolder(const std::string& path) { ::mkdir(path.c_str(), 0777); }

std::string GetTempFolder()
{
    const char* tmpdir = std::getenv("TMPDIR");
    std::string base(WithoutTrailingSlashes(tmpdir && *tmpdir ? tmpdir : "/tmp"));
    const uid_t uid = ::getuid();
    const std::string folder = base + "/formsmith-" + std::to_string(uid);
    // Creating first and looking at the error afterwards leaves no gap between a test for the
    // folder and its creation. EEXIST is not a failure: the checks below decide whether the
    // existing folder may be used.
    if (::mkdir(folder.c_str(), 0700) == 0)
        ::chmod(folder.c_str(), 0700); // a restrictive umask must not lock us out
    else if (errno != EEXIST)
        return {};
    // Whatever holds the name now must be our own real folder, closed to everybody else; a link
    // or a folder planted by another user would let them read or replace our files.
    struct stat st { };
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid
        || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return {};
    return folder + "/";
}

std::string UniqueFileName(std::string_view folder, std::string_view name, const TStringList* taken)
{
    const std::string stem = IncludeTrailingSlash(folder) + std::string(name);
    const auto isFree = [&](const std::string& candidate) {
        return !PathTaken(candidate) && !(taken && taken->IndexOf(candidate) >= 0);
    };
    std::string candidate = stem;
    // The number goes after the whole name, extension included: when "a.txt" and "a.txt_1" are
    // taken, the result is "a.txt_2".
    for (long long n = 1; !isFree(candidate); ++n)
        candidate = stem + "_" + std::to_string(n);
    return candidate;
}

std::string TempFileName(std::string_view name, const TStringList* taken)
{
    // Without a temporary folder the bare name would land in the working folder.
    const std::string folder = GetTempFolder();
    return folder.empty() ? std::string() : UniqueFileName(folder, name, taken);
}

void FindFiles(std::string_view mask, TStringList& list, bool clear)
{
    if (clear)
        list.Clear();
    const std::string folder = FolderOf(mask);
    const std::string pattern(mask.substr(folder.size()));
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(
        ::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        // Case-insensitive like the folder searches the files were made with: "GATE.DEF" is a
        // definition too.
        if (name == "." || name == ".." || ::fnmatch(pattern.c_str(), entry->d_name, FNM_CASEFOLD) != 0)
            continue;
        const std::string path = folder + std::string(name);
        // A link to a folder is left out as well, while a dangling link is listed, because
        // FolderExists follows links.
        if (!FolderExists(path))
            list.Add(path);
    }
}

double FileModifiedTime(const std::string& path)
{
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    return UnixToDateTime(
        static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9);
}

std::string RemoveFileExt(std::string_view path)
{
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    // A dot before the last slash belongs to a folder name, so "/a.b/c" comes back unchanged.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::string(path);
    return std::string(path.substr(0, dot));
}

std::string SafeFileName(std::string_view name)
{
    static constexpr std::string_view unsafe = "\"*/:<>?\\|";
    std::string result(name);
    for (char& c : result)
        if (unsafe.find(c) != std::string_view::npos)
            c = '_';
    return StripDiacritics(result);
}

void AppendTextToFile(const std::string& path, std::string_view text)
{
    ForceFolders(FolderOf(path));
    // Reads errno when called, so it must run before any other call that could overwrite it.
    const auto fail = [&](const char* what) {
        return EStFileError(std::string(what) + " \"" + path + "\": " + std::strerror(errno));
    };
    // O_APPEND moves each write to the current end of the file, even when another process has
    // appended since the open.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throw fail("Cannot open");
    std::string data(text);
    data += "\r\n";
    std::size_t done = 0;
    // write may accept only part of the data; done counts what went out and the next round
    // continues from there.
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so one is supplied for the message; leaving the
            // loop here also avoids retrying forever.
            if (n == 0)
                errno = EIO;
            // Built before the close, which may change errno.
            const EStFileError error = fail("Cannot write to");
            ::close(fd);
            throw error;
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(fd) != 0)
        throw fail("Cannot write to");
}

std::string TrimTrailingLineBreak(std::string_view text)
{
    if (text.ends_with("\r\n"))
        text.remove_suffix(2);
    return std::string(text);
}

void ClearFileAttributes(const std::string& path)
{
    struct stat st { };
    // The mask drops the file type bits and keeps the permissions, to which the owner's write bit
    // is added: 0444 becomes 0644.
    if (::stat(path.c_str(), &st) == 0)
        ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

bool ReadFileBytes(const std::string& path, std::string& data, std::string* reason)
{
    const auto fail = [&](const char* why) {
        if (reason != nullptr)
            *reason = why;
        return false;
    };
    // Non-blocking, so that a named pipe cannot stall the open; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(std::strerror(errno));
    const TFileCloser closer { fd };
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        return fail(std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        return fail(std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode))
        return fail("Not a regular file");
    std::string content;
    // The size is only a hint for the allocation. The loop reads until end of file, so a file that
    // grows meanwhile, or reports size 0 as those in /proc do, is still read in full.
    content.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(std::strerror(errno));
        if (n == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    // Handed over only after the last read succeeded, which keeps the caller's data intact when an
    // error comes midway.
    data = std::move(content);
    return true;
}
