/*
 * Exercises INI text in memory through TStMemIniFile, the scrambling used for protected text, and
 * then files on disk through TStIniFile. The memory tests load text with SetText, read or change
 * it, and compare SaveText byte for byte, which pins down name matching, line order and line ends.
 * The file tests let a write save by itself and look at the file from outside, including failed
 * saves, unreadable files, links and changes made by a second object. Names and values are
 * Windows-1250 bytes, written as escapes where they are not ASCII. A password has to be set before
 * the first read of protected text.
 */
#include "base/StIniFiles.h"
#include "base/SysUtils.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Rewrites the file in place, unlike a save through TStIniFile, so tests can use it to act as
// another program.
void WriteAll(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

unsigned ModeOf(const fs::path& path)
{
    struct stat st { };
    EXPECT_EQ(stat(path.c_str(), &st), 0);
    return st.st_mode & 0777;
}

// Owns a scratch folder for as long as the object lives.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "stini-XXXXXX").string();
        Path = mkdtemp(pattern.data());
    }
    ~TempFolder()
    {
        std::error_code ignored;
        // A test may end while the folder is still read-only, and its entries could not be removed
        // then. Errors are ignored because a destructor must not throw.
        fs::permissions(Path, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(Path, ignored);
    }
    fs::path Path;
};

// Returns the same object, so that loading and reading fit in one expression.
TStMemIniFile& WithText(TStMemIniFile& ini, const std::string& text)
{
    ini.SetText(text);
    return ini;
}

// One lookup: Text is loaded, then Key is read from Section.
struct ReadRow {
    const char* Name;
    std::string Text;
    std::string Section;
    std::string Key;
    std::string Expected;
};

TEST(StMemIniFile, ReadStringFindsTheFirstMatchingTrimmedValue)
{
    // "<default>" means the key was not found, which differs from an empty value that was found.
    // Blanks around a value are dropped, but one before the equals sign stays part of the name, so
    // "k =1" is not found as "k". Later sections of the same name are not merged into the first: B
    // stands in the second [s] and is missed. The last two rows show that the protected header
    // counts as such only in its exact spelling and at the very start of the text.
    const std::vector<ReadRow> rows = {
        { "line ending right after the equals sign", "[S]\r\nk=\r\n", "S", "k", "" },
        { "value written blank", "[S]\r\nk= \r\n", "S", "k", "" },
        { "blank before the equals sign hides the key", "[S]\r\nk =1\r\n", "S", "k", "<default>" },
        { "key case is ignored", "[S]\r\nURL=x\r\n", "S", "url", "x" },
        { "section case is ignored, Czech letters too", "[\xC8\x61s]\r\nA=1\r\n", "\xE8\x61S", "a", "1" },
        { "key case is ignored, Czech letters too", "[S]\r\n\xC8=1\r\n", "S", "\xE8", "1" },
        { "first section of a name wins", "[S]\r\nA=1\r\n[s]\r\nA=2\r\nB=3\r\n", "S", "B", "<default>" },
        { "first line of a name wins", "[S]\r\nA=1\r\na=2\r\n", "S", "A", "1" },
        { "value is trimmed", "[S]\r\nA=  x y \t\r\n", "S", "A", "x y" },
        { "value may hold an equals sign", "[S]\r\nA=b=c\r\n", "S", "A", "b=c" },
        { "lines before the first section are dropped", "A=1\r\n[S]\r\nB=2\r\n", "", "A", "<default>" },
        { "blanks inside the brackets belong to the name", "[ S ]\r\nA=1\r\n", " S ", "A", "1" },
        { "trimmed name does not find a blank-padded section", "[ S ]\r\nA=1\r\n", "S", "A", "<default>" },
        { "empty brackets are an ordinary line", "[S]\r\n[]\r\nA=1\r\n", "S", "A", "1" },
        { "indented header and lines", "  [S]  \r\n   A=1\r\n", "S", "A", "1" },
        { "LF and CR line ends", "[S]\nA=1\rB=2\n", "S", "B", "2" },
        { "missing section", "[S]\r\nA=1\r\n", "T", "A", "<default>" },
        { "[StIniFile1.1] is case-sensitive", "[stinifile1.1]\r\nA=1\r\n", "StIniFile1.1", "A", "1" },
        { "[StIniFile1.1] only at the start", " [StIniFile1.1]\r\nA=1\r\n", "StIniFile1.1", "A", "1" },
    };
    for (const ReadRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // A new object per row, so nothing loaded earlier can answer the lookup.
        TStMemIniFile ini;
        EXPECT_EQ(WithText(ini, row.Text).ReadString(row.Section, row.Key, "<default>"), row.Expected);
    }
}

TEST(StMemIniFile, TypedReadsConvertOrFallBack)
{
    // One stored value with the result expected from the three typed reads.
    struct Row {
        const char* Value;
        int Integer;
        bool Bool;
        double Float;
    };
    // Defaults: 7, true, -1.
    const std::vector<Row> rows = {
        { "", 7, true, -1 },
        { "1", 1, true, 1 },
        { "0", 0, false, 0 },
        { " -12 ", -12, false, -12 },
        { "1,5", 7, false, 1.5 },
        { "1.5", 7, false, 1.5 },
        { "1 000,25", 7, false, 1000.25 },
        { "+2e3", 7, false, 2000 },
        { "yes", 7, false, -1 },
        { "0x10", 7, false, -1 },
        { "inf", 7, false, -1 },
        { "99999999999", 7, false, 99999999999.0 },
        { "2024-01-02", 7, false, 45293 },
        { "2024-01-02 12:00", 7, false, 45293.5 },
        { "2023-02-29", 7, false, -1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Value);
        TStMemIniFile ini;
        ini.SetText(std::string("[S]\r\nv=") + row.Value + "\r\n");
        // The default 7 appears when the text is not a whole number or does not fit: 99999999999
        // is too large for an int.
        EXPECT_EQ(ini.ReadInteger("S", "v", 7), row.Integer);
        // The default true comes back for an empty value alone. Other text that is not 1, even
        // "yes", reads as false in these rows.
        EXPECT_EQ(ini.ReadBool("S", "v", true), row.Bool);
        // Comma and dot both work as decimal separator and a blank may group digits, so "1 000,25"
        // is 1000.25. A calendar date becomes its day number, with noon adding 0.5; a day that
        // does not exist falls back to the default.
        EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "v", -1), row.Float);
    }
}

TEST(StMemIniFile, WritesStoreExactLines)
{
    TStMemIniFile ini;
    ini.SetText("[S]\r\nURL=old\r\nother=1\r\n\xC8=1\r\n");
    // The key is trimmed and matches URL without regard to case, so the first line is replaced and
    // takes the new spelling.
    ini.WriteString("S", " url ", "new");
    // 0xE8 is the small form of 0xC8 in Windows-1250, so this replaces the existing line and adds
    // none.
    ini.WriteString("S", "\xE8", "2");
    // An empty value is stored as one blank, "empty= ", and reads back as empty because reads
    // trim.
    ini.WriteString("S", "empty", "");
    ini.WriteBool("T", "on", true);
    ini.WriteBool("T", "off", false);
    ini.WriteInteger("T", "n", -5);
    ini.WriteFloat("T", "f", 0.1);
    // CR and LF each turn into a blank, which gives "a  [X]  b". Kept as they are, they would open
    // a section X on the next load.
    ini.WriteString("T", "broken", "a\r\n[X]\r\nb");
    // Replaced in place under the written spelling; new sections and lines go to the end.
    EXPECT_EQ(ini.SaveText(),
        "[S]\r\nurl=new\r\nother=1\r\n\xE8=2\r\nempty= \r\n\r\n"
        "[T]\r\non=1\r\noff=0\r\nn=-5\r\nf=0.1\r\nbroken=a  [X]  b\r\n\r\n");
    EXPECT_EQ(ini.ReadString("S", "empty", "x"), "");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "f", 0), 0.1);
    // Confirms that the line breaks in the value above did not create a section.
    EXPECT_EQ(ini.ReadString("X", "b", "none"), "none");
}

TEST(StMemIniFile, SortOnSaveOrdersSectionsAndLinesAndDropsBlankLines)
{
    TStMemIniFile ini;
    ini.SortOnSave = true;
    ini.SetText("lost=1\r\n[main]\r\nb=2\r\n\r\n   \r\nA=1\r\n[Capabilities]\r\nZ=0\r\n\xE8=1\r\nc=2\r\n");
    // Letter case does not affect the order, so c comes before Z. The 0xE8 line follows Z, so the
    // order is not that of the Czech alphabet, which has this letter right after c. The line
    // before the first section is gone as well.
    EXPECT_EQ(ini.SaveText(), "[Capabilities]\r\nc=2\r\nZ=0\r\n\xE8=1\r\n\r\n[main]\r\nA=1\r\nb=2\r\n\r\n");
}

TEST(StMemIniFile, SectionListsSkipUnnamedLines)
{
    TStMemIniFile ini;
    // Three lines have a usable name. "no name" lacks an equals sign, and the names in "=5" and "
    // =6" are empty once trimmed.
    ini.SetText("[S]\r\na =1\r\nb=2\r\nno name\r\n=5\r\n  =6\r\nB=3\r\n");
    TStringList names, values;
    ini.ReadSection("S", names);
    ini.ReadValues("S", values);
    EXPECT_EQ(names.Text(), "a\r\nb\r\nB\r\n");
    // "a" misses the line named "a ", and "B" finds the first line named b.
    EXPECT_EQ(values.Text(), "\r\n2\r\n2\r\n");
    // The list still holds three names here, so this also shows that a missing section clears it.
    ini.ReadSection("missing", names);
    EXPECT_TRUE(names.Empty());
}

TEST(StMemIniFile, DeleteKeyAndValueExists)
{
    TStMemIniFile ini;
    ini.SetText("[S]\r\nA=1\r\na=2\r\nb =3\r\n\xC8=4\r\n");
    EXPECT_TRUE(ini.ValueExists("s", "A"));
    // The stored name is "b " with its blank, which the lookup of "b" does not match.
    EXPECT_FALSE(ini.ValueExists("S", "b"));
    EXPECT_TRUE(ini.ValueExists("S", "\xE8"));
    ini.DeleteKey("S", "\xE8");
    EXPECT_FALSE(ini.ValueExists("S", "\xC8"));
    // The given key is trimmed, and one call removes one line: A=1 goes and a=2 becomes the first
    // match.
    ini.DeleteKey("S", " a ");
    EXPECT_EQ(ini.ReadString("S", "a"), "2");
    ini.DeleteKey("S", "a");
    EXPECT_FALSE(ini.ValueExists("S", "a"));
}

// Reads, writes, deletes and the section lists all match names by the same Windows-1250 rule.
TEST(StMemIniFile, OneCaseRuleForSectionsAndKeys)
{
    struct Row {
        const char* Name;
        std::string Capital, Small;
    };
    // Most pairs lie 0x20 apart like ASCII letters, but S, Z and T caron lie 0x10 apart, for
    // instance 0x8A and 0x9A. A rule that just adds 0x20 would miss those three.
    const std::vector<Row> rows = { { "C caron", "\xC8", "\xE8" }, { "S caron", "\x8A", "\x9A" },
        { "R caron", "\xD8", "\xF8" }, { "Z caron", "\x8E", "\x9E" }, { "U ring", "\xD9", "\xF9" },
        { "E caron", "\xCC", "\xEC" }, { "D caron", "\xCF", "\xEF" }, { "T caron", "\x8D", "\x9D" },
        { "N caron", "\xD2", "\xF2" }, { "A acute", "\xC1", "\xE1" } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const std::string upper = "K" + row.Capital, lower = "k" + row.Small;
        const std::string upperSection = "S" + row.Capital, lowerSection = "s" + row.Small;
        TStMemIniFile ini;
        // Both lines carry the same name under the case rule, so the first one has to answer for
        // either spelling.
        ini.SetText("[" + upperSection + "]\r\n" + upper + "=1\r\n" + lower + "=2\r\n");
        EXPECT_EQ(ini.ReadString(lowerSection, lower), "1");
        EXPECT_EQ(ini.ReadString(lowerSection, upper), "1");
        EXPECT_TRUE(ini.ValueExists(lowerSection, lower));
        TStringList values;
        ini.ReadValues(lowerSection, values);
        // The section lists two names, and looking up each of them ends at the first line, hence 1
        // twice.
        EXPECT_EQ(values.Text(), "1\r\n1\r\n");
        ini.WriteString(lowerSection, lower, "3");
        EXPECT_EQ(ini.ReadString(upperSection, upper), "3");
        // Each call removes one line: first the one now holding 3, then the one holding 2,
        // whichever spelling is used.
        ini.DeleteKey(lowerSection, upper);
        ini.DeleteKey(upperSection, lower);
        EXPECT_FALSE(ini.ValueExists(upperSection, upper));
        // The header stays when the last line of its section has been deleted.
        EXPECT_EQ(ini.SaveText(), "[" + upperSection + "]\r\n\r\n");
    }
}

// Every accepted write reads back the same after a reload; a name that would not is refused and
// nothing stored changes.
TEST(StMemIniFile, NamesThatWouldNotReadBackAreRefused)
{
    // One write and whether it has to be refused.
    struct Row {
        const char* Name;
        std::string Section, Key, Value;
        bool Refused;
    };
    // A refused name would change its meaning on reload. Key "[X" with value "Y]" gives the line
    // "[X=Y]", which is a section header, while "[X=Y" is not. Key "a=b" with value 1 would come
    // back as key "a" with value "b=1". The protected header is refused as a section name even
    // though [S] already stands before it.
    const std::vector<Row> rows = {
        { "key and value that form a section header", "S", "[X", "Y]", true },
        { "same, with blanks after the bracket", "S", "[X", "Y] ", true },
        { "empty section name", "", "A", "1", true },
        { "key holding an equals sign", "S", "a=b", "1", true },
        { "section named like the protected header", "StIniFile1.1", "A", "1", true },
        { "section line starting like the protected header", "StIniFile1.1]x", "A", "1", true },
        { "key starting with a bracket", "S", "[X", "Y", false },
        { "header name in other letter case", "stinifile1.1", "A", "1", false },
        { "section named by a bracket", "]", "A", "1", false },
        { "value holding an equals sign", "S", "B", "b=c]", false },
    };
    // Written exactly as SaveText puts it out, so a refused write can be checked by plain
    // comparison.
    const std::string stored = "[S]\r\nA=old\r\n\r\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TStMemIniFile ini;
        ini.SetText(stored);
        if (row.Refused) {
            EXPECT_THROW(ini.WriteString(row.Section, row.Key, row.Value), EStBadName);
            EXPECT_EQ(ini.SaveText(), stored);
            continue;
        }
        ini.WriteString(row.Section, row.Key, row.Value);
        // A further write shows that lines stored after the accepted one still belong to their own
        // section.
        ini.WriteString("S", "after", "1");
        TStMemIniFile reloaded;
        reloaded.SetText(ini.SaveText());
        // Compared with the trimmed value because reads trim.
        EXPECT_EQ(reloaded.ReadString(row.Section, row.Key), Trim(row.Value));
        EXPECT_EQ(reloaded.ReadString("S", "A"), "old");
        EXPECT_EQ(reloaded.ReadString("S", "after"), "1");
    }
}

// A hand-written file may hold such a section; saving it must not make the file unreadable.
TEST(StMemIniFile, SectionNamedLikeTheProtectedHeaderStaysReadable)
{
    // The line "x" keeps the header away from the start of the text. Saving drops lines before the
    // first section, so the header would move to the front and the file would be taken for
    // protected. The second text adds a byte-order mark, which is skipped when loading.
    for (const std::string& text : { std::string("x\r\n[StIniFile1.1]\r\nA=1\r\n"),
             std::string("\xEF\xBB\xBFx\r\n[StIniFile1.1]\r\nA=1\r\n") }) {
        TStMemIniFile ini;
        ini.SetText(text);
        const std::string saved = ini.SaveText();
        TStMemIniFile reloaded;
        reloaded.SetText(saved);
        EXPECT_EQ(reloaded.ReadString("StIniFile1.1", "A"), "1") << saved;
    }
}

TEST(StMemIniFile, LookupsStayRightAfterDeletesAndSorts)
{
    TStMemIniFile ini;
    ini.SortOnSave = true;
    ini.SetText("[S]\r\nc=3\r\nb=2\r\na=1\r\n");
    // Reading between the changes matters: a line position remembered here would be wrong after
    // the delete and the sort that follow.
    EXPECT_EQ(ini.ReadString("S", "A"), "1");
    ini.DeleteKey("S", "c");
    EXPECT_EQ(ini.ReadString("S", "B"), "2");
    EXPECT_EQ(ini.SaveText(), "[S]\r\na=1\r\nb=2\r\n\r\n");
    ini.WriteString("S", "B", "two");
    ini.WriteString("S", "d", "4");
    // "d" and "D" are one key, so this replaces the line just added and the last spelling is
    // saved.
    ini.WriteString("S", "D", "four");
    EXPECT_EQ(ini.SaveText(), "[S]\r\na=1\r\nB=two\r\nD=four\r\n\r\n");

    // Reads in line order still find the first line of a name.
    ini.SetText("[S]\r\nb=0\r\na=1\r\nB=2\r\nc=3\r\n");
    EXPECT_EQ(ini.ReadString("S", "a"), "1");
    // Asked after a line further down, so a search that went on from the last hit would wrongly
    // end at B=2.
    EXPECT_EQ(ini.ReadString("S", "b"), "0");
    EXPECT_EQ(ini.ReadString("S", "a"), "1");
    EXPECT_EQ(ini.ReadString("S", "B"), "0");
    EXPECT_EQ(ini.ReadString("S", "c"), "3");
}

TEST(StMemIniFile, ManyKeysStayReachableWhileTheSectionGrows)
{
    TStMemIniFile ini;
    ini.SetText("[S]\r\nk0=parsed\r\n");
    // A lookup before the section grows, so that the keys added below must be found by a section
    // that has already been searched.
    EXPECT_EQ(ini.ReadString("S", "K0"), "parsed");
    for (int i = 1; i < 5000; ++i)
        ini.WriteString("S", "k" + std::to_string(i), std::to_string(i));
    ini.WriteString("S", "K17", "seventeen");
    ini.DeleteKey("S", "k18");
    // Reads from the last key to the first, against the order of the lines.
    for (int i = 4999; i > 0; --i) {
        const std::string expected = i == 17 ? "seventeen" : i == 18 ? "<none>" : std::to_string(i);
        ASSERT_EQ(ini.ReadString("S", "K" + std::to_string(i), "<none>"), expected) << i;
    }
    TStringList names;
    ini.ReadSection("S", names);
    // k0 from the text plus 4999 written keys, less the deleted k18.
    EXPECT_EQ(names.Count(), 4999);
}

TEST(StMemIniFile, ProtectedTextWithoutPasswordNamesNoFile)
{
    TStMemIniFile ini;
    // Loading does not throw; the password is checked on the first access.
    ini.SetText("[StIniFile1.1]00");
    try {
        ini.ReadString("S", "A");
        FAIL() << "no exception";
    } catch (const EStBadPassword& e) {
        // The message ends with line breaks, and for an object with a file the path follows them.
        // There is none here, so nothing does.
        EXPECT_STREQ(e.what(), "Bad password!\r\n\r\n");
    }
    // After a refused password the object must not count as loaded.
    EXPECT_FALSE(ini.Loaded());
}

TEST(StMemIniFile, ProtectedTextScramblesTheTrimmedLinesBehindTheCheck)
{
    TStMemIniFile ini;
    // Plain text is still accepted with a password set; only the saved form is protected.
    ini.Password = "ab";
    ini.SetText("[Main]\r\nA=1\r\n");
    // The check text, then "[Main]\r\nA=1\r\n" without the empty line that ends the section.
    const std::string stored = ini.SaveText();
    // The header stays readable and the rest is hexadecimal: 5 check characters and 13 of text
    // make 18 bytes, so 36 digits follow it.
    EXPECT_EQ(stored, "[StIniFile1.1]46DC94B9136B4D5896B9D5A10A50D3C4D041\r\n");

    TStMemIniFile reader;
    // Set before the read, which is where the stored text is unscrambled.
    reader.Password = "ab";
    EXPECT_EQ(WithText(reader, stored).ReadString("Main", "A"), "1");
}

TEST(ScrambleText, RoundTripsForKeysOfOneToTenCharacters)
{
    // Covers all 256 byte values, so zero bytes, line ends and letters above ASCII must survive
    // the round trip.
    std::string text;
    for (int c = 0; c < 256; ++c)
        text.push_back(static_cast<char>(c));
    // "c" (99) is divisible by 3, so a short key grows at its end; "k" (107) grows at its front.
    for (const char* base : { "cdefghijkl", "klmnopqrst", "\xE8\x9A\xF8\x9E\xFD\xE1\xED\xE9\xF9\xFA" }) {
        for (std::size_t length = 1; length <= 10; ++length) {
            // Takes the first characters of the base, which gives keys of 1 to 10 bytes.
            const std::string key(base, length);
            SCOPED_TRACE(key);
            // The third argument chooses scrambling or its reverse, the fourth hexadecimal or raw
            // bytes. Hexadecimal output takes two digits per byte.
            const std::string hex = ScrambleText(text, key, true, true);
            EXPECT_EQ(hex.size(), text.size() * 2);
            EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
            EXPECT_EQ(ScrambleText(hex, key, false, true), text);
            // The raw form has the same length as the text, so no length or check value is added.
            const std::string raw = ScrambleText(text, key, true, false);
            EXPECT_EQ(raw.size(), text.size());
            EXPECT_NE(raw, text);
            EXPECT_EQ(ScrambleText(raw, key, false, false), text);
        }
    }
}

TEST(ScrambleText, KnownValues)
{
    struct Row {
        std::string Text, Key, Hex;
    };
    // Fixed results guard the stored format: a change that still round-trips would pass the test
    // above but make existing files unreadable. The last row is the text behind the protected
    // header in the previous memory test.
    const std::vector<Row> rows = {
        { "Hello, world", "k", "422B36367B1601BBB7396332" },
        { "Hello, world", "c", "42CA8D8DDE5801EEED4ED8C8" },
        { "Zpr\xE1va", "heslo123", "2D1C273C7685" },
        { "FsIn1[Main]\r\nA=1\r\n", "ab", "46DC94B9136B4D5896B9D5A10A50D3C4D041" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Key);
        EXPECT_EQ(ScrambleText(row.Text, row.Key, true, true), row.Hex);
        // The same row is checked in the other direction.
        EXPECT_EQ(ScrambleText(row.Hex, row.Key, false, true), row.Text);
    }
    EXPECT_EQ(ScrambleText("", "key", true, true), "");
    EXPECT_EQ(ScrambleText("text", "", true, true), "");
}

// Gives each test its own folder and a path in it where no file exists yet.
class StIniFile : public ::testing::Test {
protected:
    TempFolder Folder;
    // Folder must be declared before File, because members are initialized in that order and this
    // path uses it.
    fs::path File = Folder.Path / "settings.dat";
};

TEST_F(StIniFile, WritesCreateTheFileAndEveryWriteIsSaved)
{
    TStIniFile ini(File.string());
    EXPECT_EQ(ini.ReadString("S", "A", "none"), "none");
    // A zero time stands for no file, and reading a default does not create one.
    EXPECT_TRUE(ini.FileTime().IsZero());
    ini.WriteString("S", "A", "1");
    EXPECT_EQ(ReadAll(File), "[S]\r\nA=1\r\n\r\n");
    EXPECT_FALSE(ini.FileTime().IsZero());
    ini.WriteString("S", "B", "");
    EXPECT_EQ(ReadAll(File), "[S]\r\nA=1\r\nB= \r\n\r\n");
    // One entry means that the saves left no temporary file beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder.Path), fs::directory_iterator()), 1);
}

TEST_F(StIniFile, LinesBeforeTheFirstSectionAreLostOnSave)
{
    WriteAll(File, "; comment\r\nA=1\r\n[S]\r\nB=2\r\n");
    TStIniFile ini(File.string());
    // Saving rebuilds the text from the sections, so the comment and the line above [S] are not
    // carried over.
    ini.WriteString("S", "C", "3");
    EXPECT_EQ(ReadAll(File), "[S]\r\nB=2\r\nC=3\r\n\r\n");
}

TEST_F(StIniFile, DeletingAMissingKeySavesNothing)
{
    // The bare LF line ends serve as a marker, since a save would turn them into CR LF.
    WriteAll(File, "[S]\nA=1\n");
    TStIniFile ini(File.string());
    // No key matches, so the bytes must stay as they were.
    ini.DeleteKey("S", "B");
    EXPECT_EQ(ReadAll(File), "[S]\nA=1\n");
    ini.DeleteKey("S", "a");
    EXPECT_EQ(ReadAll(File), "[S]\r\n\r\n");
}

TEST_F(StIniFile, ChangesWithoutAutoSaveStayUntilSaved)
{
    TStIniFile ini(File.string());
    ini.AutoSave = false;
    ini.WriteString("S", "A", "1");
    ini.WriteString("S", "B", "2");
    // Neither write reached the disk, though both can already be read from memory.
    EXPECT_FALSE(fs::exists(File));
    EXPECT_EQ(ini.ReadString("S", "A"), "1");
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ReadAll(File), "[S]\r\nA=1\r\nB=2\r\n\r\n");
}

TEST_F(StIniFile, ListKeysFillTheFirstGap)
{
    // Keys 0 and 2 are taken, so the first free number is 1; a section that does not exist starts
    // at 0.
    WriteAll(File, "[L]\r\n0=alpha\r\n2=gamma\r\n");
    TStIniFile ini(File.string());
    EXPECT_EQ(ini.NextListKey("L"), "1");
    EXPECT_EQ(ini.NextListKey("empty"), "0");
    // The value is already there in other letter case, so nothing is added.
    ini.AddListValue("L", "ALPHA");
    ini.AddListValue("L", "beta");
    ini.AddListValue("L", "delta");
    // beta fills the gap with key 1 and delta takes 3. The new lines go to the end of the section,
    // so their order is not that of the numbers.
    EXPECT_EQ(ReadAll(File), "[L]\r\n0=alpha\r\n2=gamma\r\n1=beta\r\n3=delta\r\n\r\n");
}

TEST_F(StIniFile, ASecondObjectSeesARewriteWithinTheSameSecond)
{
    TStIniFile reader(File.string());
    TStIniFile writer(File.string());
    writer.WriteString("S", "A", "1");
    // Makes the reader load the file, so that the next read has older content to replace.
    EXPECT_EQ(reader.ReadString("S", "A"), "1");
    writer.WriteString("S", "A", "2");
    EXPECT_EQ(reader.ReadString("S", "A"), "2");

    // An in-place rewrite of the same size that only the nanoseconds of the time tell apart.
    struct stat before { };
    ASSERT_EQ(stat(File.c_str(), &before), 0);
    // Has the same length as the saved text, so the size gives no hint of the change.
    WriteAll(File, "[S]\r\nA=3\r\n\r\n");
    timespec times[2] = { before.st_atim, before.st_mtim };
    // One nanosecond later than before. The remainder keeps the value below 1000000000, as
    // utimensat rejects larger ones; 999999999 becomes 0.
    times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
    ASSERT_EQ(utimensat(AT_FDCWD, File.c_str(), times, 0), 0);
    EXPECT_EQ(reader.ReadString("S", "A"), "3");
    EXPECT_EQ(reader.FileTime().Nanoseconds, times[1].tv_nsec);
}

// Break makes saving impossible and Mend undoes it, with the same checks in between for all
// causes.
TEST_F(StIniFile, FailedSaveKeepsTheOldFileWholeAndRaisesNothing)
{
    const std::string old = "[S]\r\nA=old\r\n\r\n";
    struct Case {
        const char* Name;
        bool NeedsNonRoot;
        void (*Break)(const fs::path& folder);
        void (*Mend)(const fs::path& folder);
    };
    // Renaming a new file over a read-only one would need rights on the folder only, so in the
    // second case the refusal has to come from looking at the file itself.
    const std::vector<Case> cases = {
        { "read-only folder", true,
            [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read | fs::perms::owner_exec); },
            [](const fs::path& f) { fs::permissions(f, fs::perms::owner_all); } },
        { "read-only file", true,
            [](const fs::path& f) { fs::permissions(f / "settings.dat", fs::perms(0444)); },
            [](const fs::path& f) { fs::permissions(f / "settings.dat", fs::perms(0644)); } },
        // The write itself fails part-way, as on a full disk; this holds for root as well.
        { "write cut short", false,
            [](const fs::path&) {
                // With the signal ignored, a write past the limit returns an error instead of
                // ending the test program.
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limit {};
                getrlimit(RLIMIT_FSIZE, &limit);
                // Eight bytes are fewer than the new text needs. Only the soft limit changes,
                // because raising a lowered hard limit again would need privileges.
                limit.rlim_cur = 8;
                setrlimit(RLIMIT_FSIZE, &limit);
            },
            [](const fs::path&) {
                rlimit limit {};
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = limit.rlim_max;
                setrlimit(RLIMIT_FSIZE, &limit);
                std::signal(SIGXFSZ, SIG_DFL);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.NeedsNonRoot && geteuid() == 0)
            continue; // permission bits do not stop root; the next case covers it
        // Also puts back the old content after the previous case, whose last save succeeded.
        WriteAll(File, old);
        TStIniFile ini(File.string());
        EXPECT_EQ(ini.ReadString("S", "A"), "old");
        c.Break(Folder.Path);
        // The write saves by itself and keeps quiet about the failure; the result of Save on the
        // next line is how a caller learns of it.
        EXPECT_NO_THROW(ini.WriteString("S", "A", "a much longer new value"));
        EXPECT_FALSE(ini.Save());
        // Has to come before the checks, which read the folder under normal rights, and before the
        // save that is expected to succeed.
        c.Mend(Folder.Path);
        EXPECT_EQ(ReadAll(File), old);
        // A failed save must clear away its own temporary file.
        EXPECT_EQ(std::distance(fs::directory_iterator(Folder.Path), fs::directory_iterator()), 1);
        // The change stays in memory, and the next successful save writes it.
        EXPECT_TRUE(ini.Save());
        EXPECT_EQ(ini.ReadString("S", "A"), "a much longer new value");
    }
}

TEST_F(StIniFile, AnUnreadableFileIsNeverOverwritten)
{
    // Make puts something at the path that exists but cannot be read as a file.
    struct Case {
        const char* Name;
        bool NeedsNonRoot;
        void (*Make)(const fs::path& file);
    };
    const std::vector<Case> cases = {
        { "named pipe", false, [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); } },
        { "file its owner cannot read", true,
            [](const fs::path& f) {
                WriteAll(f, "[S]\r\nA=old\r\n");
                fs::permissions(f, fs::perms::none);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.NeedsNonRoot && geteuid() == 0)
            continue; // permission bits do not stop root; the named pipe covers it
        c.Make(File);
        // Type and permissions are kept for comparison, because a replacement would turn the pipe
        // into a regular file.
        const fs::file_status before = fs::status(File);
        TStIniFile ini(File.string());
        // Reading gives the default and must not wait for a writer on the pipe.
        EXPECT_EQ(ini.ReadString("S", "A", "none"), "none");
        EXPECT_NO_THROW(ini.WriteString("S", "A", "new"));
        EXPECT_FALSE(ini.Save());
        EXPECT_EQ(fs::status(File).type(), before.type());
        EXPECT_EQ(fs::status(File).permissions(), before.permissions());
        // Once nothing stands at the path, the next write creates the file.
        fs::remove(File);
        // The new file holds B alone: the change to A, made while the path was unreadable, is not
        // carried over.
        ini.WriteString("S", "B", "1");
        EXPECT_EQ(ReadAll(File), "[S]\r\nB=1\r\n\r\n");
        fs::remove(File);
    }
}

TEST_F(StIniFile, PasswordProtectsTheFile)
{
    // The message for a file ends with its path, so the user can see which one was refused.
    const std::string badPassword = "Bad password!\r\n\r\n" + File.string();
    WriteAll(File, "[S]\r\nA=plain\r\n");
    fs::permissions(File, fs::perms(0644));
    {
        // A plain file stays readable with a password; the next save protects it.
        TStIniFile ini(File.string());
        ini.Password = "heslo";
        EXPECT_EQ(ini.ReadString("S", "A"), "plain");
        // The automatic save of this write is what turns the plain file into a protected one.
        ini.WriteString("S", "B", "secret \xE8");
    }
    const std::string stored = ReadAll(File);
    EXPECT_TRUE(stored.starts_with("[StIniFile1.1]"));
    EXPECT_EQ(stored.find("secret"), std::string::npos);
    // The first line end is also the last two bytes, so the protected text is one single line.
    EXPECT_EQ(stored.find("\r\n"), stored.size() - 2);
    // The file was readable by others with 0644; a protected save narrows that to its owner.
    EXPECT_EQ(ModeOf(File), 0600u);

    struct Row {
        const char* Name;
        std::string Password;
        bool Opens;
    };
    const std::vector<Row> rows = { { "right password", "heslo", true }, { "no password", "", false },
        { "wrong password", "hesla", false } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TStIniFile ini(File.string());
        ini.Password = row.Password;
        if (row.Opens) {
            EXPECT_EQ(ini.ReadString("S", "B"), "secret \xE8");
            EXPECT_EQ(ini.ReadString("S", "A"), "plain");
            continue;
        }
        // The second access must fail like the first. A refused file that counted as loaded would
        // look empty, and a later save could replace its content.
        for (int access = 0; access < 2; ++access) {
            try {
                ini.ValueExists("S", "A");
                ADD_FAILURE() << "no exception";
            } catch (const EStBadPassword& e) {
                EXPECT_EQ(e.what(), badPassword);
            }
        }
        EXPECT_FALSE(ini.Loaded());
    }
}

// Text editors often save with a UTF-8 byte-order mark; the first section must not be lost.
TEST_F(StIniFile, ByteOrderMarkIsSkippedAndKept)
{
    // With the mark in front, the first line does not begin with a bracket, so [Main] is
    // recognized only if the mark is skipped.
    WriteAll(File, "\xEF\xBB\xBF[Main]\r\nGateURL=http://x/\r\n[S]\r\nA=1\r\n");
    TStIniFile ini(File.string());
    EXPECT_EQ(ini.ReadString("Main", "GateURL"), "http://x/");
    TStringList names;
    ini.ReadSection("Main", names);
    EXPECT_EQ(names.Text(), "GateURL\r\n");
    ini.WriteString("Main", "Title", "T");
    // The mark is written back once at the front, and the new key goes to the end of [Main], not
    // to the end of the file.
    EXPECT_EQ(ReadAll(File), "\xEF\xBB\xBF[Main]\r\nGateURL=http://x/\r\nTitle=T\r\n\r\n[S]\r\nA=1\r\n\r\n");
}

TEST_F(StIniFile, PlainSaveKeepsTheFileMode)
{
    WriteAll(File, "[S]\r\n");
    // Set explicitly so that the result does not depend on the umask of the test run.
    fs::permissions(File, fs::perms(0640));
    TStIniFile ini(File.string());
    ini.WriteString("S", "A", "1");
    EXPECT_EQ(ModeOf(File), 0640u);
}

TEST_F(StIniFile, SaveThroughASymbolicLinkReplacesItsTarget)
{
    const fs::path target = Folder.Path / "real.dat";
    WriteAll(target, "[S]\r\n");
    fs::create_symlink(target, File);
    TStIniFile ini(File.string());
    ini.WriteString("S", "A", "1");
    // Replacing the path itself would have left a regular file here and the old text in real.dat.
    EXPECT_TRUE(fs::is_symlink(File));
    EXPECT_EQ(ReadAll(target), "[S]\r\nA=1\r\n\r\n");
}

} // namespace
