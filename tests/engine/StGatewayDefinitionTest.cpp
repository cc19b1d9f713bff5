/*
 * Covers how a gateway definition is written to an INI-style file and read back. Most tests pass
 * through SavedAndLoaded, which saves to a file in a temporary folder and loads it into a fresh
 * object, so comparing the two shows what the format keeps and what it drops. Others compare the
 * raw bytes, feed in hand-written text, or try paths and contents that cannot be loaded.
 */
#include "engine/StGatewayDefinition.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stdlib.h>

#include "base/StIniFiles.h"

namespace {

namespace fs = std::filesystem;

// Opened in binary mode so that CR LF pairs reach the comparisons unchanged.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

class StGatewayDefinition : public ::testing::Test {
protected:
    StGatewayDefinition()
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer and not
        // a literal.
        std::string pattern = (fs::temp_directory_path() / "stdef-XXXXXX").string();
        Folder = mkdtemp(pattern.data());
        File = Folder / "gate.def";
    }
    ~StGatewayDefinition() override { fs::remove_all(Folder); }

    // Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value;
    // after a failure the caller still gets whatever was loaded.
    TStGatewayDefinition SavedAndLoaded(const TStGatewayDefinition& def)
    {
        EXPECT_TRUE(def.Save(File.string()));
        TStGatewayDefinition loaded;
        EXPECT_TRUE(loaded.Load(File.string()));
        return loaded;
    }

    fs::path Folder;
    // Set once the folder exists: a member initialiser would run before it and name a file in
    // the working folder.
    fs::path File;
};

TEST_F(StGatewayDefinition, EmptyDefinitionWritesEverySingleValueKeySorted)
{
    // Empty texts are written as one blank after the equals sign, numbers and flags as 0. The
    // sections that hold rows, such as Prefixes and Fields, do not appear when there are no rows.
    ASSERT_TRUE(TStGatewayDefinition().Save(File.string()));
    EXPECT_EQ(ReadAll(File),
        "[Capabilities]\r\nAutoReplyMail=0\r\nConfirmMail=0\r\nMessageType=0\r\n\r\n"
        "[Email]\r\nFormat= \r\nMessageLength=0\r\n\r\n"
        "[Main]\r\nAuthor= \r\nDate= \r\nEmail= \r\nFormIndex=0\r\nGateURL= "
        "\r\nMaxLength=0\r\nMessageLength=0\r\n"
        "PostParams= \r\nRepeat=0\r\nTitle= \r\nUniqueName= \r\n\r\n"
        "[Messages]\r\nSentOk= \r\nTimeout= \r\n\r\n"
        "[Substs]\r\nDisplay= \r\nNormal= \r\n\r\n");
    // The single blank reads back as an empty text, otherwise this comparison would fail.
    EXPECT_EQ(SavedAndLoaded(TStGatewayDefinition()), TStGatewayDefinition());
}

TEST_F(StGatewayDefinition, SuccessTextsJoinNonEmptyLines)
{
    struct Row {
        const char* Name;
        std::vector<std::string> Lines;
        std::string Stored;
        std::vector<std::string> LoadedBack;
    };
    // A later line is added with a bar in front if it is not empty, whatever came before it. So an
    // empty first line followed by "ok" gives "|ok", while the empty lines in "ok", "", "sent", ""
    // vanish and cannot be restored by loading.
    const std::vector<Row> rows = {
        { "two texts", { "ok", "sent" }, "ok|sent", { "ok", "sent" } },
        { "empty first line leaves a leading bar", { "", "ok" }, "|ok", { "", "ok" } },
        { "empty lines inside add nothing", { "ok", "", "sent", "" }, "ok|sent", { "ok", "sent" } },
        { "only empty lines", { "", "" }, "", {} },
        { "no lines", {}, "", {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TStGatewayDefinition def;
        def.SentOk = row.Lines;
        EXPECT_EQ(def.SentOkText(), row.Stored);
        EXPECT_EQ(SavedAndLoaded(def).SentOk, row.LoadedBack);
    }
}

// A bar ends a line rather than separating two: "ok|" is one line and "|" is one empty line.
// Unlike saving, reading keeps an empty line in the middle, so "ok||sent" gives three.
TEST(StGatewayDefinitionText, SuccessTextsSplitAtBarsAsTheEditorShowsThem)
{
    struct Row {
        std::string Stored;
        std::vector<std::string> Lines;
    };
    const std::vector<Row> rows = {
        { "ok|sent", { "ok", "sent" } },
        { "|ok", { "", "ok" } },
        { "ok||sent", { "ok", "", "sent" } },
        { "ok|", { "ok" } },
        { "|", { "" } },
        { "", {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Stored);
        TStMemIniFile ini;
        ini.SetText("[Messages]\r\nSentOk=" + row.Stored + "\r\n");
        TStGatewayDefinition def;
        def.ReadFrom(ini);
        EXPECT_EQ(def.SentOk, row.Lines);
    }
}

TEST_F(StGatewayDefinition, RowsComeBackSortedWithTheFileFormatsLosses)
{
    TStGatewayDefinition def;
    // A row is split over two sections: the length goes to Prefixes, the replacement to
    // PrefixesSubsts. Row 601 has no replacement and so gets no entry in the second.
    def.Prefixes = { { "602", "6", "+420602" }, { "601", "6", "" } };
    def.Fields = {
        { "text", "", TStFieldKind::fkField, "<message>" },
        { "", "4", TStFieldKind::fkIndex, "<number>" },
        { "number", "3", TStFieldKind::fkField, "<NUMBER>" },
        { "unused", "", TStFieldKind::fkField, "" },
    };
    const TStGatewayDefinition loaded = SavedAndLoaded(def);

    const std::string text = ReadAll(File);
    EXPECT_NE(text.find("[Prefixes]\r\n601=6\r\n602=6\r\n\r\n[PrefixesSubsts]\r\n602=+420602\r\n\r\n"),
        std::string::npos);
    // An index row is stored under "@" plus its index, which sorts ahead of the lower-case names.
    EXPECT_NE(
        text.find("[Fields]\r\n@4=<number>\r\nnumber=<NUMBER>\r\ntext=<message>\r\n\r\n"), std::string::npos);

    const std::vector<TStPrefixRow> prefixes = { { "601", "6", "" }, { "602", "6", "+420602" } };
    EXPECT_EQ(loaded.Prefixes, prefixes);
    // The index of a row of kind field is not kept, and the row without a template is gone.
    const std::vector<TStFieldRow> fields = {
        { "", "4", TStFieldKind::fkIndex, "<number>" },
        { "number", "", TStFieldKind::fkField, "<NUMBER>" },
        { "text", "", TStFieldKind::fkField, "<message>" },
    };
    EXPECT_EQ(loaded.Fields, fields);
}

TEST_F(StGatewayDefinition, ReadsHandWrittenFilesWithTheTableDefaults)
{
    // Line ends are bare LF here, and the flags hold yes, 1 and 2; of these, just 1 reads as true.
    std::ofstream(File, std::ios::binary)
        << "[Capabilities]\nAutoReplyMail=yes\nConfirmMail=1\nMessageType=2\n"
           "[Prefixes]\n777=\n[Fields]\nname=\n";
    TStGatewayDefinition def;
    ASSERT_TRUE(def.Load(File.string()));
    EXPECT_FALSE(def.AutoReplyMail);
    EXPECT_TRUE(def.ConfirmMail);
    EXPECT_FALSE(def.MessageType);
    // No "Main" section: no form address, all numbers 0.
    EXPECT_EQ(def.GateURL, "");
    EXPECT_EQ(def.FormIndex + def.Repeat + def.MaxLength + def.MessageLength + def.EmailMessageLength, 0);
    // A key with nothing after the equals sign still makes a row on loading, with an empty length
    // that counts as 0. The same goes for the field below, although saving would leave out a field
    // without a template.
    ASSERT_EQ(def.Prefixes.size(), 1u);
    EXPECT_EQ(def.Prefixes[0].Length, "");
    EXPECT_EQ(def.Prefixes[0].LengthValue(), 0);
    ASSERT_EQ(def.Fields.size(), 1u);
    EXPECT_EQ(def.Fields[0].Template, "");
}

TEST_F(StGatewayDefinition, LoadAndSaveFailuresAreReported)
{
    TStGatewayDefinition def;
    def.Title = "kept";
    EXPECT_FALSE(def.Load((Folder / "missing.def").string()));
    // A failed load resets the definition: the title set above is gone.
    EXPECT_EQ(def, TStGatewayDefinition());

    EXPECT_FALSE(def.Save((Folder / "no such folder" / "gate.def").string()));

    // This header makes Load throw instead of returning false, so callers have to expect both.
    std::ofstream(File, std::ios::binary) << "[StIniFile1.1]0011";
    EXPECT_THROW(def.Load(File.string()), EStBadPassword);
}

TEST_F(StGatewayDefinition, CzechFixtureRoundTripsByteForByte)
{
    const fs::path fixture = fs::path(FORMSMITH_FIXTURES_DIR) / "czech.def";
    TStGatewayDefinition def;
    ASSERT_TRUE(def.Load(fixture.string()));
    // Texts stay single-byte and are not converted. The "e" is written as \x65 because a plain e
    // after \xF8 would be read as another digit of that escape.
    EXPECT_EQ(def.Title, "Zpr\xE1va p\xF8\x65s br\xE1nu \xC8");
    EXPECT_EQ(def.SentOk.size(), 3u);
    EXPECT_EQ(def.PostParams, "");
    ASSERT_TRUE(def.Save(File.string()));
    // Holds as long as the fixture is itself in the form Save writes, with sorted keys and CR LF
    // line ends.
    EXPECT_EQ(ReadAll(File), ReadAll(fixture));
}

} // namespace
