/*
 * Checks the system information library from outside, as a loaded shared object writing one XML
 * text into a fixed-size buffer. Most tests fill a scratch program folder and start a copy of the
 * runner there as a child process, so that "the calling program's folder" is one the test
 * controls. The runner dumps its whole buffer to a file, which is read back, checked for intact
 * guard bytes and cut at the first NUL. Small string searches then pick sections, elements and
 * attributes out of the text, with no XML parser involved. Two tests load the library into the
 * test process itself, to look at its symbols and at the module argument.
 */
#include "sysinfo/probelib.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

extern char** environ;

namespace {

// Both guard constants must equal those in the runner, which fills its buffer with them before the
// call. A non-zero guard byte keeps the guard area distinguishable from a terminating NUL.
constexpr std::size_t GuardSize = 4096; // as the runner lays out its buffer
constexpr char GuardByte = static_cast<char>(0xA5);

using TAttributeList = std::vector<std::pair<std::string, std::string>>;

// The attributes of the empty element that starts at document[at] ("<name a="1" b="2"/>"), in order.
TAttributeList ElementAttributes(const std::string& document, std::size_t at)
{
    TAttributeList attributes;
    const auto end = document.find("/>", at);
    // Only the first space is searched for; later rounds start right behind a closing quote.
    // Spaces inside values therefore do no harm: in <a b="1 2" c="3"/> the first round takes "1 2"
    // between its quotes and leaves pos on the space before c. After the last attribute pos equals
    // end and the loop stops.
    std::size_t pos = document.find(' ', at);
    while (pos < end) {
        const auto eq = document.find("=\"", pos);
        const auto close = document.find('"', eq + 2);
        if (eq == std::string::npos || close == std::string::npos || close > end)
            break;
        attributes.emplace_back(
            document.substr(pos + 1, eq - pos - 1), document.substr(eq + 2, close - eq - 2));
        pos = close + 1;
    }
    return attributes;
}

std::vector<std::string> NamesOf(const TAttributeList& attributes)
{
    std::vector<std::string> names;
    for (const auto& attribute : attributes)
        names.push_back(attribute.first);
    return names;
}

struct TFileRow {
    std::string Title;
    std::string Dir;
    std::string Size;
    std::string Crc;
    std::string Attrib;
};

// The "file" elements in document order; every one must have the exact attribute layout.
std::vector<TFileRow> FileRows(const std::string& document)
{
    // Uses EXPECT rather than ASSERT because the fatal macros need a function returning void. A
    // wrong row is reported and still returned.
    std::vector<TFileRow> rows;
    const auto end = document.find("</files>");
    // The space in the search text keeps "<files>" from matching. When no element is left, find
    // gives npos, which is not below end, so the loop ends.
    for (auto at = document.find("<file "); at < end; at = document.find("<file ", at + 1)) {
        const TAttributeList attributes = ElementAttributes(document, at);
        std::map<std::string, std::string> values(attributes.begin(), attributes.end());
        // This must look at the map before values["dir"] is read below, since operator[] inserts
        // an empty entry for an absent key. Files directly in the listed folder carry no dir
        // attribute and end up with an empty Dir.
        const std::vector<std::string> expected = values.contains("dir")
            ? std::vector<std::string> { "title", "dir", "size", "crc", "attrib" }
            : std::vector<std::string> { "title", "size", "crc", "attrib" };
        EXPECT_EQ(NamesOf(attributes), expected) << document.substr(at, 200);
        EXPECT_EQ(values["crc"].find_first_not_of("0123456789ABCDEF"), std::string::npos);
        EXPECT_EQ(values["crc"].size(), 8u);
        rows.push_back({ values["title"], values["dir"], values["size"], values["crc"], values["attrib"] });
    }
    return rows;
}

// Creates parent folders as needed, so one call can set up a nested file. Binary mode keeps the
// byte count, and with it the expected size and checksum, exact.
void Write(const fs::path& path, std::string_view content = "")
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Returns the section with both its tags, or an empty string if either tag is absent. The 3 stands
// for the "</" and ">" around the name in the closing tag.
std::string Section(const std::string& document, const std::string& name)
{
    const auto begin = document.find("<" + name + ">");
    const auto end = document.find("</" + name + ">");
    if (begin == std::string::npos || end == std::string::npos)
        return {};
    return document.substr(begin, end + name.size() + 3 - begin);
}

} // namespace

// A scratch program folder holding a copy of the runner, which calls the library from there.
class ProbelibTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/probelib-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        Scratch = pattern;
        Program = Scratch / "program";
        fs::create_directories(Program);
        fs::copy_file(PROBE_RUNNER_PATH, Program / "runner");
        fs::permissions(Program / "runner", fs::perms::owner_all);
    }
    // remove_all deletes symbolic links themselves and does not follow them, so the links to
    // /proc/self/mem that some tests create are harmless here.
    void TearDown() override { fs::remove_all(Scratch); }

    // The whole buffer the runner passed, guard bytes included.
    std::string RunBuffer(const std::string& data, bool nullModule = false)
    {
        const std::string runner = (Program / "runner").string();
        // The dump lies beside the program folder, not in it, so it cannot show up in the file
        // list under test.
        const std::string output = (Scratch / "buffer").string();
        std::vector<std::string> args = { runner, PROBELIB_PATH, data, output };
        if (nullModule)
            args.push_back("null");
        // argv points into the strings of args, so args must be complete before this loop; growing
        // it later could move the strings. posix_spawn needs the closing null pointer.
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        EXPECT_EQ(::posix_spawn(&pid, runner.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        int status = 0;
        // The child must have ended before its output file is read. A crash in the library shows
        // up here as a signal status instead of exit code 0.
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        std::ifstream in(output, std::ios::binary);
        std::string buffer((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(buffer.size(), GetSystemInfoXmlBufferSize + GuardSize);
        return buffer;
    }

    // The text up to the terminating NUL, after checking that the library wrote nothing behind its
    // buffer. Tests that care about where the terminator lies use RunBuffer instead.
    std::string Run(const std::string& data, bool nullModule = false)
    {
        const std::string buffer = RunBuffer(data, nullModule);
        EXPECT_EQ(buffer.substr(GetSystemInfoXmlBufferSize), std::string(GuardSize, GuardByte));
        return buffer.substr(0, buffer.find('\0'));
    }

    fs::path Scratch;
    fs::path Program;
};

TEST_F(ProbelibTest, DocumentHasSectionsInOrderAndDataLast)
{
    // The bare ampersand shows that the data is copied into the document as it stands, without
    // escaping.
    const std::string data = "<app name=\"Sms & more\"><version major=\"1\"/></app>";
    const std::string document = Run(data);
    ASSERT_TRUE(document.starts_with("<?xml version=\"1.0\"?><info><system><title main=\"Linux\""));
    ASSERT_TRUE(document.ends_with("</files>" + data + "</info>"));
    EXPECT_EQ(document.find_first_of("\r\n"), std::string::npos);

    // Each search starts where the previous section was found, so a section in the wrong order is
    // not found at all.
    std::size_t at = 0;
    for (const char* section :
        { "<system>", "<hardware>", "<resources>", "<internet>", "<locale>", "<multimedia>", "<files>" }) {
        const auto found = document.find(section, at);
        ASSERT_NE(found, std::string::npos) << section;
        at = found;
    }
    struct TElementRow {
        std::string Within;
        std::string Tag;
        std::vector<std::string> Names;
        bool Numbers;
    };
    for (const TElementRow& row :
        std::vector<TElementRow> { { "<system>", "<version ", { "major", "minor", "build" }, true },
            { "<cpu>", "<flags ", { "mmx", "instruction", "divok" }, true },
            { "<cpu>", "<frequency ", { "freq", "rawfreq", "cycles", "ticks" }, true },
            { "<memory>", "<physical ", { "free", "total", "load" }, true },
            { "<memory>", "<virtual ", { "free", "total" }, true },
            { "<memory>", "<swap ", { "free", "total" }, true },
            { "<winsock>", "<version ", { "major", "minor" }, true },
            { "<locale>", "<number ", { "separator" }, false },
            { "<multimedia>", "<screen ", { "width", "height" }, true } }) {
        // Starting from the enclosing section picks the right one of several equal tags: "<version
        // " occurs in the system section, in the winsock section and in the appended data. An
        // absent section gives npos as the start, which makes the outer search fail too.
        const auto at = document.find(row.Tag, document.find(row.Within));
        ASSERT_NE(at, std::string::npos) << row.Within << row.Tag;
        const TAttributeList attributes = ElementAttributes(document, at);
        EXPECT_EQ(NamesOf(attributes), row.Names) << row.Within << row.Tag;
        for (const auto& [name, value] : attributes) {
            if (row.Numbers) {
                EXPECT_TRUE(!value.empty() && value.find_first_not_of("0123456789") == std::string::npos)
                    << name << "=" << value;
            }
        }
    }
#if defined(__x86_64__)
    EXPECT_NE(document.find("<flags mmx=\"1\" instruction=\"1\" divok=\"1\"/>"), std::string::npos);
#endif
    EXPECT_NE(document.find("<winsock><version major=\"2\""), std::string::npos);
}

TEST_F(ProbelibTest, ListsFilesFirstThenSubfoldersSortedIgnoringCaseDepthFirst)
{
    Write(Program / "empty.txt");
    Write(Program / "nine", "123456789");
    Write(Program / "R&D notes.txt", "x");
    Write(Program / ".hidden");
    Write(Program / "readonly");
    fs::permissions(Program / "readonly", fs::perms::owner_read | fs::perms::group_read);
    fs::create_symlink("missing", Program / "dangling");
    Write(Program / "System" / "probelib.so", "so");
    Write(Program / "Language" / "cs.lng", "lng");
    Write(Program / "Language" / "Deep" / "inner.txt");
    Write(Program / "lower" / "l.txt");
    fs::create_directories(Program / "Empty");

    const std::vector<TFileRow> rows = FileRows(Run(""));
    std::vector<std::string> dirs;
    std::map<std::string, TFileRow> root;
    // A folder is added whenever Dir changes from one row to the next. If the rows of a folder
    // were not contiguous, it would appear twice and the comparison would fail.
    for (const TFileRow& row : rows) {
        if (dirs.empty() || dirs.back() != row.Dir)
            dirs.push_back(row.Dir);
        if (row.Dir.empty())
            root[row.Title] = row;
    }
    // "lower" before "System" proves that case is ignored, as plain byte order would put the
    // capital S first. The folder "Empty" yields no row and so does not appear.
    EXPECT_EQ(dirs, (std::vector<std::string> { "", "Language", "Language/Deep", "lower", "System" }));
    // Seven files lie in the root: the runner and the six written or linked above. The other four
    // are cs.lng, inner.txt, l.txt and probelib.so.
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(root.size(), 7u);

    struct TExpected {
        std::string Title, Size, Crc, Attrib;
    };
    // CBF43926 is the standard CRC-32 check value for the text "123456789". In the attribute
    // column, r marks a file without write permission, h a name starting with a dot and s a
    // symbolic link; a link whose target does not exist is listed with size and checksum zero.
    for (const TExpected& expected : std::vector<TExpected> { { "empty.txt", "0", "00000000", "----" },
             { "nine", "9", "CBF43926", "----" }, { "R&D notes.txt", "1", "8CDC1683", "----" },
             { ".hidden", "0", "00000000", "--h-" }, { "readonly", "0", "00000000", "r---" },
             { "dangling", "0", "00000000", "---s" } }) {
        ASSERT_TRUE(root.contains(expected.Title)) << expected.Title;
        const TFileRow& row = root[expected.Title];
        EXPECT_EQ(row.Size, expected.Size) << expected.Title;
        EXPECT_EQ(row.Crc, expected.Crc) << expected.Title;
        EXPECT_EQ(row.Attrib, expected.Attrib) << expected.Title;
    }
    EXPECT_EQ(rows.back().Title, "probelib.so");
    EXPECT_EQ(rows.back().Crc, "98C64403");
}

TEST_F(ProbelibTest, NullModuleListsTheCallingProgramsFolder)
{
    Write(Program / "Language" / "cs.lng", "lng");
    EXPECT_EQ(Section(Run("", true), "files"), Section(Run(""), "files"));
    // Section returns an empty string for a document without a list, and two of those would
    // compare equal. The count of two, the runner and cs.lng, rules that out.
    EXPECT_EQ(FileRows(Run("", true)).size(), 2u);
}

TEST_F(ProbelibTest, ModuleOfAnotherLibraryListsThatLibrarysFolder)
{
    const fs::path folder = Scratch / "elsewhere";
    fs::create_directories(folder);
    fs::copy_file(PROBELIB_PATH, folder / "probelib.so");
    Write(folder / "data.bin", "123456789");
    // A copy under another path loads as a library of its own, and its handle serves as the module
    // argument. The list must then show the folder of that file and not the one of the running
    // test program.
    void* library = ::dlopen((folder / "probelib.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    const auto getInfo = reinterpret_cast<TGetSystemInfoXml>(::dlsym(library, "GetSystemInfoXml"));
    ASSERT_NE(getInfo, nullptr);
    std::vector<char> buffer(GetSystemInfoXmlBufferSize);
    getInfo(nullptr, buffer.data(), library);
    const std::vector<TFileRow> rows = FileRows(buffer.data());
    ::dlclose(library);
    ASSERT_EQ(rows.size(), 2u);
    const auto data
        = std::find_if(rows.begin(), rows.end(), [](const TFileRow& row) { return row.Title == "data.bin"; });
    ASSERT_NE(data, rows.end());
    EXPECT_EQ(data->Crc, "CBF43926");
}

TEST_F(ProbelibTest, OnlyTheExportLeavesTheLibrary)
{
    // Our own functions inside the library, by their x86-64 names.
    void* library = ::dlopen(PROBELIB_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    // Finding the export first proves that the lookup works, so the null results below mean hidden
    // symbols. The mangled names encode the parameter types and have to follow any change to those
    // signatures.
    EXPECT_NE(::dlsym(library, "GetSystemInfoXml"), nullptr);
    EXPECT_EQ(::dlsym(library, "_Z11UpdateCrc32jPKvm"), nullptr);
    EXPECT_EQ(::dlsym(library, "_Z7OpenTagB5cxx11St17basic_string_viewIcSt11char_traitsIcEEPK11TStringList"),
        nullptr);
    ::dlclose(library);
}

TEST_F(ProbelibTest, HugeFolderIsCutAtTheBufferEnd)
{
    const std::string padding(150, 'n');
    for (int i = 0; i < 1000; ++i)
        Write(Program / (padding + std::to_string(i)));
    const std::string buffer = RunBuffer("<app/>");
    EXPECT_EQ(buffer.substr(GetSystemInfoXmlBufferSize), std::string(GuardSize, GuardByte));
    // The names alone come to more than 150,000 characters. The first NUL in the very last byte of
    // the buffer shows that the text was cut there and still terminated.
    EXPECT_EQ(buffer.find('\0'), GetSystemInfoXmlBufferSize - 1u);
    EXPECT_TRUE(buffer.starts_with("<?xml version=\"1.0\"?><info>"));
}

// Nothing past the buffer's end is read: an unreadable file that could not be shown anyway does
// not fail the call.
TEST_F(ProbelibTest, WalkEndsOnceTheBufferIsFull)
{
    // Folder "a" sorts before "z" and fills the buffer by itself. If the walk went on to the
    // unreadable link, the whole text would be empty, as UnreadableFileLeavesEmptyText shows, and
    // the check of the beginning would fail.
    const std::string padding(150, 'n');
    for (int i = 0; i < 1000; ++i)
        Write(Program / "a" / (padding + std::to_string(i)));
    fs::create_directories(Program / "z");
    fs::create_symlink("/proc/self/mem", Program / "z" / "unreadable");
    const std::string buffer = RunBuffer("<app/>");
    EXPECT_EQ(buffer.substr(GetSystemInfoXmlBufferSize), std::string(GuardSize, GuardByte));
    EXPECT_EQ(buffer.find('\0'), GetSystemInfoXmlBufferSize - 1u);
    EXPECT_TRUE(buffer.starts_with("<?xml version=\"1.0\"?><info>"));
}

// File names on disk are UTF-8; the document is Windows-1250 like every text of the program.
TEST_F(ProbelibTest, FileNamesAreWrittenInWindows1250)
{
    Write(Program / "p\xC5\x99.txt", "x");
    Write(Program / "\xE6\x97\xA5.txt", "x");
    // The literal is split before the "e" because a hexadecimal escape takes in every hex digit
    // that follows, and "e" is one.
    Write(Program / "\xC4\x8C" "e\xC5\xA1tina" / "\xC3\xA1.lng", "x");
    std::map<std::string, std::string> dirOf;
    for (const TFileRow& row : FileRows(Run("")))
        dirOf[row.Title] = row.Dir;
    // The two UTF-8 bytes C5 99 become the single byte F8. The Japanese character has no place in
    // Windows-1250 and turns into a question mark. Folder names are converted in the same way as
    // file names.
    const std::map<std::string, std::string> expected = { { "runner", "" }, { "p\xF8.txt", "" },
        { "?.txt", "" }, { "\xE1.lng", "\xC8" "e\x9Atina" } };
    EXPECT_EQ(dirOf, expected);
}

TEST_F(ProbelibTest, UnreadableFileLeavesEmptyText)
{
    // Reading a process's memory from address 0 fails, whoever reads it.
    fs::create_symlink("/proc/self/mem", Program / "unreadable");
    const std::string buffer = RunBuffer("<app/>");
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer.substr(GetSystemInfoXmlBufferSize), std::string(GuardSize, GuardByte));
}
