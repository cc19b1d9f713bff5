/*
 * Drives a real main window through its controls and checks what reaches the definition, the saved
 * file, the caption and the modified flag. Each test makes its own TEditorWindow, whose
 * constructor clears the recorded messages and queued answers, since these are shared by all
 * windows. Files are opened and saved through a hook that supplies the file name in place of the
 * file dialog. Saved values are compared in the file's single-byte encoding, while the controls
 * hold QString text.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include "app/DefinitionBinding.h"
#include "base/StIniFiles.h"
#include "core/StTranslateUtils.h"
#include "tests/app/EditorWindow.h"
#include "tests/fixtures/TestServers.h"

namespace {

struct TRoundTripCase {
    const char* Name;
    std::string Path;
};

class RoundTripTest : public testing::TestWithParam<TRoundTripCase> { };

// A file written by the definition model comes back byte for byte after open and save.
TEST_P(RoundTripTest, OpenSaveReopenKeepsTheBytes)
{
    const std::string Original = ReadFile(GetParam().Path);
    // An empty original would equal an empty copy, and the test would pass without having compared
    // anything.
    ASSERT_FALSE(Original.empty());
    TTempDir Dir;
    TEditorWindow W;
    W.Open(GetParam().Path);
    // Kept for the comparison after reopening, since equal bytes alone would not show that a
    // second window reads the same values from them.
    const TStGatewayDefinition Shown = W.Main.Definition();
    EXPECT_FALSE(W.Main.sysEditor->Modified);
    ASSERT_TRUE(W.SaveAs(Dir.File("copy.def")));
    EXPECT_EQ(ReadFile(Dir.File("copy.def")), Original);

    TEditorWindow Again;
    Again.Open(Dir.File("copy.def"));
    EXPECT_EQ(Again.Main.Definition(), Shown);
}

// The lambda makes the case's Name the end of the test's name, where GoogleTest accepts only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Definitions, RoundTripTest,
    testing::Values(TRoundTripCase { "CzechTexts", FORMSMITH_FIXTURES_DIR "/czech.def" },
        TRoundTripCase { "WebExample", FORMSMITH_SOURCE_DIR "/examples/demo-portal.def" },
        TRoundTripCase { "MailExample", FORMSMITH_SOURCE_DIR "/examples/mail-to-sms.def" }),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Every bound control edits the key the file format gives it, in the window and in the file.
TEST(MainWindowTest, EveryControlEditsItsKey)
{
    TEditorWindow W;
    int Marker = 100;
    // Sets one control and reads its key back from an in-memory ini written from the window's
    // definition. Marker is captured by reference, so the caller has to raise it, while building
    // Want, before the call: the first text control is set to "č101" and must give the byte E8
    // followed by "101".
    auto Check = [&](auto& Binding, auto SetControl) {
        SCOPED_TRACE(Binding.Control);
        SetControl(Marker);
        TStMemIniFile Ini;
        W.Main.Definition().WriteTo(Ini);
        return Ini.ReadString(Binding.Section, Binding.Key);
    };
    // The marker is different for each text and number control, so a value left under the key by
    // another control cannot pass for this one's.
    for (const TTextBinding& B : TextBindings()) {
        auto* Edit = W.Main.findChild<QLineEdit*>(QString::fromLatin1(B.Control));
        ASSERT_NE(Edit, nullptr) << B.Control;
        const std::string Want = "\xE8" + std::to_string(++Marker);
        EXPECT_EQ(Check(B, [&](int M) { Edit->setText(QStringLiteral("č%1").arg(M)); }), Want);
    }
    for (const TNumberBinding& B : NumberBindings()) {
        auto* Edit = W.Main.findChild<TStNumEdit*>(QString::fromLatin1(B.Control));
        ASSERT_NE(Edit, nullptr) << B.Control;
        const std::string Want = std::to_string(++Marker);
        EXPECT_EQ(Check(B, [&](int M) { Edit->SetValue(M); }), Want);
    }
    for (const TOptionBinding& B : OptionBindings()) {
        auto* Box = W.Main.findChild<QCheckBox*>(QString::fromLatin1(B.Control));
        ASSERT_NE(Box, nullptr) << B.Control;
        // Boxes checked in earlier rounds are cleared, so the "1" read back comes from the box
        // under test.
        for (QCheckBox* Other : W.Main.tabMain->findChildren<QCheckBox*>())
            Other->setChecked(false);
        EXPECT_EQ(Check(B, [&](int) { Box->setChecked(true); }), "1");
    }
    // Four lines, the first and third empty, become one value separated by bars: one leading bar
    // and a single bar between the two texts.
    W.Main.memOk->setPlainText(QStringLiteral("\nOdesláno\n\nDěkujeme"));
    TStMemIniFile Ini;
    W.Main.Definition().WriteTo(Ini);
    EXPECT_EQ(Ini.ReadString("Messages", "SentOk"), "|Odesl\xE1no|D\xECkujeme");
}

TEST(MainWindowTest, CaptionNamesTheFileOrTheLowerCasedNewFileText)
{
    TEditorWindow W;
    const QString Prefix = QStringLiteral("Sms Relayster Editor 1.02 [");
    EXPECT_EQ(W.Main.windowTitle(), Prefix + Dict("newfile", tfLowerCase) + QLatin1Char(']'));
    // If the dictionary's text were lower case already, the caption check above could not tell
    // whether it was lowered.
    EXPECT_NE(Dict("newfile", tfLowerCase), Dict("newfile"));
    const std::string Path = FORMSMITH_FIXTURES_DIR "/czech.def";
    W.Open(Path);
    EXPECT_EQ(W.Main.windowTitle(), Prefix + ToQPath(Path) + QLatin1Char(']'));
    W.Main.btnNewFile->click();
    EXPECT_EQ(W.Main.windowTitle(), Prefix + Dict("newfile", tfLowerCase) + QLatin1Char(']'));
    EXPECT_TRUE(W.Main.edtTitle->text().isEmpty());
}

// Checking one box unchecks the other, but a second click on a checked box clears it, so neither
// checked is a valid state too.
TEST(MainWindowTest, MailOptionsExcludeEachOther)
{
    TEditorWindow W;
    QCheckBox* Auto = W.Main.chkAutoMail;
    QCheckBox* Confirm = W.Main.chkConfirmMail;
    QTest::mouseClick(Auto, Qt::LeftButton);
    EXPECT_TRUE(Auto->isChecked());
    QTest::mouseClick(Confirm, Qt::LeftButton);
    EXPECT_TRUE(Confirm->isChecked());
    EXPECT_FALSE(Auto->isChecked());
    QTest::mouseClick(Auto, Qt::LeftButton);
    EXPECT_TRUE(Auto->isChecked());
    EXPECT_FALSE(Confirm->isChecked());
    QTest::mouseClick(Auto, Qt::LeftButton);
    EXPECT_FALSE(Auto->isChecked());
    EXPECT_FALSE(Confirm->isChecked());
    EXPECT_TRUE(W.Main.sysEditor->Modified);
}

TEST(MainWindowTest, EditsMarkTheDefinitionModifiedAndSwitchingTabsDoesNot)
{
    TEditorWindow W;
    W.Open(FORMSMITH_FIXTURES_DIR "/czech.def");
    ASSERT_FALSE(W.Main.sysEditor->Modified);
    for (int i = 0; i < W.Main.pgcMain->count() - 1; ++i)
        W.Main.pgcMain->setCurrentIndex(i);
    W.Main.pgcMain->setCurrentIndex(0);
    EXPECT_FALSE(W.Main.sysEditor->Modified);

    // The entries change a line edit, a number edit, a multi-line text and a check box, so the
    // flag is tested for each of these kinds of control.
    const std::vector<std::pair<const char*, std::function<void()>>> Edits {
        { "title", [&] { QTest::keyClicks(W.Main.edtTitle, QStringLiteral("x")); } },
        { "number", [&] { QTest::keyClick(W.Main.edtRepeat, Qt::Key_Up); } },
        { "success texts", [&] { W.Main.memOk->appendPlainText(QStringLiteral("x")); } },
        { "message type", [&] { W.Main.chkMessageType->click(); } },
    };
    for (const auto& [Name, Edit] : Edits) {
        SCOPED_TRACE(Name);
        // Without the reset the flag left by the previous edit would satisfy the check.
        W.Main.sysEditor->Modified = false;
        Edit();
        EXPECT_TRUE(W.Main.sysEditor->Modified);
    }
    // Closing a modified definition asks; cancelling keeps the window open.
    StDialogHooks::QueueNextAnswer(mkConfirmCancel, mrCancel);
    EXPECT_FALSE(W.Main.close());
    EXPECT_TRUE(W.Main.isVisible());
    ASSERT_EQ(StDialogHooks::ShownMessages().size(), 1u);
    EXPECT_EQ(StDialogHooks::ShownMessages()[0].Kind, mkConfirmCancel);
    EXPECT_TRUE(W.Main.isVisible());
}

TEST(MainWindowTest, PrefixAndNumberButtonsReplaceTheSelection)
{
    TEditorWindow W;
    W.Main.edtFormat->setText(QStringLiteral("xabc@sms"));
    // Selects "abc", three characters from position 1, which the button replaces with its
    // placeholder.
    W.Main.edtFormat->setSelection(1, 3);
    W.Main.btnPrefix->click();
    EXPECT_EQ(W.Main.edtFormat->text(), QStringLiteral("x<prefix>@sms"));
    // Position 9 lies just behind "x<prefix>"; with nothing selected the placeholder goes in at
    // the cursor.
    W.Main.edtFormat->setCursorPosition(9);
    W.Main.btnNumber->click();
    EXPECT_EQ(W.Main.edtFormat->text(), QStringLiteral("x<prefix><number>@sms"));
}

// A target that cannot be replaced keeps its old content and the window's; the user is told and
// the definition stays modified.
TEST(MainWindowTest, SaveThatCannotReplaceTheTargetLosesNothing)
{
    TEditorWindow W;
    W.Open(FORMSMITH_FIXTURES_DIR "/czech.def");
    QTest::keyClicks(W.Main.edtTitle, QStringLiteral(" upraveno"));
    const QString Title = W.Main.edtTitle->text();

    // No file can be created in /proc, not even by the superuser, so this half of the test runs
    // for every user.
    EXPECT_FALSE(W.SaveAs("/proc/formsmith-test.def"));
    EXPECT_TRUE(W.Main.sysEditor->Modified);
    EXPECT_EQ(W.Main.edtTitle->text(), Title);
    ASSERT_EQ(W.Errors().size(), 1u);
    EXPECT_NE(W.Errors()[0].find("/proc/formsmith-test.def"), std::string::npos);

    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    TTempDir Dir;
    const std::string Target = Dir.File("old.def");
    WriteFile(Target, "[Main]\r\nTitle=old\r\n");
    // Without write permission the folder refuses new, renamed and removed entries, although
    // old.def itself stays writable. A save that puts a new file in the old one's place therefore
    // fails here.
    ASSERT_EQ(chmod(Dir.Path().c_str(), 0555), 0);
    const bool Saved = W.SaveAs(Target);
    // Restored before the checks, whatever the save returned, because the folder's entries can be
    // deleted only while it is writable.
    chmod(Dir.Path().c_str(), 0755);
    EXPECT_FALSE(Saved);
    EXPECT_EQ(ReadFile(Target), "[Main]\r\nTitle=old\r\n");
    EXPECT_TRUE(W.Main.sysEditor->Modified);
    // The count includes the box from the attempt in /proc, so the second failure added exactly
    // one.
    EXPECT_EQ(W.Errors().size(), 2u);
}

} // namespace
