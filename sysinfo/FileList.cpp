/*
 * Walks a program folder recursively and writes one element per entry that is not a folder.
 * FilesSection opens the section and hands the same output string down through ListFolder, whose
 * length doubles as the measure for the limit. ReadContent supplies size and checksum for each
 * entry, FileAttributeText its flags. An unreadable regular file ends the whole walk with an
 * exception, while a folder that cannot be opened is skipped.
 */
#include "sysinfo/FileList.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/CodePage.h"
#include "base/FileUtils.h"
#include "base/MarkupWriter.h"
#include "base/MathUtils.h"
#include "base/StringList.h"
#include "base/SysUtils.h"
#include "sysinfo/Crc32.h"

namespace {

// Closes the descriptor on every way out of ReadContent, exceptions included. Create it only after
// open has succeeded.
struct TFileCloser {
    int Fd;
    ~TFileCloser() { ::close(Fd); }
};

struct TFileContent {
    long long Size = 0;
    std::uint32_t Crc = 0;
};

[[noreturn]] void FailToRead(const std::string& path)
{
    throw EStFileError("Cannot read \"" + path + "\": " + std::strerror(errno));
}

// Only regular files are read: a pipe, a device or a link into a folder has no content to sum.
TFileContent ReadContent(const std::string& path)
{
    struct stat st { };
    // stat follows links, so a link to a regular file reports its target's size and checksum; a
    // dangling link gives 0 for both.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    // O_NONBLOCK keeps open from waiting for a writer should a pipe have taken the file's place
    // since the check above.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        FailToRead(path);
    const TFileCloser closer { fd };
    // Examines what was really opened, as the path may name something else by now.
    if (::fstat(fd, &st) != 0)
        FailToRead(path);
    if (!S_ISREG(st.st_mode))
        return {};
    TFileContent content;
    std::vector<char> block(64 * 1024);
    for (;;) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            FailToRead(path);
        if (n == 0)
            break;
        content.Crc = UpdateCrc32(content.Crc, block.data(), static_cast<std::size_t>(n));
        content.Size += n;
    }
    return content;
}

// Stops adding files once out holds limit bytes: whatever follows could not be shown.
void ListFolder(const std::string& root, const std::string& relative, std::size_t limit, std::string& out)
{
    const std::string folder = root + relative;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return;
    // Collected first and entered after the loop, so a folder's own files precede those of its
    // subfolders.
    std::vector<std::string> subfolders;
    while (const dirent* entry = ::readdir(dir.get())) {
        // Tested before each entry, so the section can pass the limit by part of one element but
        // no further file is read.
        if (out.size() >= limit)
            return;
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + name;
        struct stat st { };
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            subfolders.push_back(name);
            continue;
        }
        const TFileContent content = ReadContent(path);
        // File names are UTF-8 here; the document is Windows-1250 text.
        TStringList attributes;
        attributes.SetValue("title", Utf8ToCp1250(name));
        // relative is empty at the top or ends in a slash, which is cut here: "a/b/" becomes
        // "a/b".
        attributes.SetValue(
            "dir", relative.empty() ? std::string() : Utf8ToCp1250(relative.substr(0, relative.size() - 1)));
        attributes.SetValue("size", IntToStr(content.Size));
        attributes.SetValue("crc", HexRight(content.Crc, 8));
        attributes.SetValue("attrib", FileAttributeText(path, name));
        out += EmptyTag("file", &attributes);
    }
    // Compares the converted names, as they appear in the document; names that compare equal keep
    // the order the folder gave.
    std::stable_sort(subfolders.begin(), subfolders.end(), [](const std::string& a, const std::string& b) {
        return AnsiCompareText(Utf8ToCp1250(a), Utf8ToCp1250(b)) < 0;
    });
    for (const std::string& name : subfolders)
        ListFolder(root, relative + name + "/", limit, out);
}

} // namespace

std::string FileAttributeText(const std::string& path, const std::string& name)
{
    struct stat st { };
    if (::lstat(path.c_str(), &st) != 0)
        return "----";
    // Each position has a fixed meaning and stays "-" when it does not apply: a regular file
    // ".lock" with mode 0444 gives "r-h-".
    std::string text = "----";
    if (!(st.st_mode & S_IWUSR))
        text[0] = 'r';
    if (!name.empty() && name[0] == '.')
        text[2] = 'h';
    if (!S_ISREG(st.st_mode))
        text[3] = 's';
    return text;
}

std::string FilesSection(const std::string& programFolder, std::size_t limit)
{
    std::string section = OpenTag("files");
    ListFolder(IncludeTrailingSlash(programFolder), "", limit, section);
    section += CloseTag("files");
    return section;
}
