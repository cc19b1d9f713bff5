/*
 * Drives an editor panel through its public calls, real key presses and toolbar buttons, then
 * checks the resulting text, selection and button states. The find dialog is not answered by hand:
 * a test stores a callback in the static TfrmEditCoreFind::NextAnswer, which fills in the dialog's
 * controls and returns its result. That callback has to be in place before Find, Replace or a
 * shortcut runs, and both fixtures clear it afterwards. The first fixture works on a panel inside
 * a plain window, while the second also builds a core, so that message boxes can be answered from
 * a queue and their texts compared.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

#include "UiCoreTest.h"
#include "core/StMessages.h"
#include "ui/StButton.h"
#include "ui/StEditCoreMain.h"
#include "ui/StEditCoreToolbars.h"
#include "ui/StSpeedButton.h"
#include "ui/frmEditCoreFind.h"

namespace {

// One scripted dialog answer. With the defaults it is a global search that ignores case, accepts
// parts of words and returns 1, so a test spells out just what differs.
struct TFindSettings {
    TFindSettings(QString text, bool matchCase = false, bool whole = false, bool selected = false,
        QString replacement = {}, int result = 1)
        : Text(std::move(text))
        , Case(matchCase)
        , Whole(whole)
        , Selected(selected)
        , Replacement(std::move(replacement))
        , Result(result)
    {
    }
    QString Text;
    bool Case;
    bool Whole;
    bool Selected;
    QString Replacement;
    int Result;
};

// Answers the next find dialog with these settings.
void AnswerFind(const TFindSettings& s, bool* selectedEnabled = nullptr)
{
    // The settings are captured by value because callers pass a temporary that is gone before the
    // dialog opens. selectedEnabled is copied as a pointer, so the bool behind it must outlive the
    // Find or Replace call.
    TfrmEditCoreFind::NextAnswer = [s, selectedEnabled](TfrmEditCoreFind& d) {
        // Sampled before the controls are changed, so it shows the state in which the panel handed
        // over the dialog.
        if (selectedEnabled)
            *selectedEnabled = d.chkSelected->isEnabled();
        d.edtText->setText(s.Text);
        d.edtReplace->setText(s.Replacement);
        d.chkCase->setChecked(s.Case);
        d.chkWhole->setChecked(s.Whole);
        (s.Selected ? d.chkSelected : d.chkGlobal)->setChecked(true);
        return s.Result;
    };
}

// Scintilla counts positions in bytes. The texts searched in these tests are plain ASCII, so a
// position equals a character index. The start is the lower end wherever the caret stands.
long SelStart(QsciScintilla* e) { return e->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART); }

long SelEnd(QsciScintilla* e) { return e->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND); }

// Window is declared before Panel because the panel's initializer takes its address. As the parent
// it also deletes the panel, so no test does.
class EditCoreMainTest : public testing::Test {
protected:
    void SetUp() override { Window.resize(600, 400); }
    // The callback is static and may hold references to a finished test's locals, so it must not
    // survive into the next test.
    void TearDown() override { TfrmEditCoreFind::NextAnswer = nullptr; }
    QWidget Window;
    TStEditCoreMain* Panel = new TStEditCoreMain(&Window);
};

} // namespace

TEST_F(EditCoreMainTest, TextCrossesAsWindows1250)
{
    // Windows-1250 has one byte per letter: 0xF8 is ř, 0xED is í and 0x9A is š. The first six
    // bytes therefore become the six characters of "Příliš", which would take nine bytes in UTF-8.
    // The line break and the tag have to survive the round trip too.
    const std::string text = "P\xf8\xedli\x9a \xbelu\x9dou\xe8k\xfd k\xf9\xf2\r\n<b>";
    Panel->SetText(text);
    EXPECT_EQ(Panel->Text(), text);
    EXPECT_EQ(Panel->Editor()->text().left(6), QString::fromUtf8("Příliš"));
    // Read-only blocks editing by the user, not SetText. The new text arrives, and the panel is
    // still read-only afterwards.
    Panel->SetReadOnly(true);
    Panel->SetText("new");
    EXPECT_EQ(Panel->Text(), "new");
    EXPECT_TRUE(Panel->ReadOnly());
    EXPECT_FALSE(Panel->CanEdit());
}

TEST_F(EditCoreMainTest, SyntaxPicksLexerAndHtmlColours)
{
    // Pascal is what a panel starts with before any SetSyntax call.
    EXPECT_STREQ(Panel->Lexer()->language(), "Pascal");
    Panel->SetSyntax(TSyntaxType::etHtml);
    auto* html = dynamic_cast<QsciLexerHTML*>(Panel->Lexer());
    ASSERT_NE(html, nullptr);
    EXPECT_EQ(html->color(QsciLexerHTML::Tag), QColor(Qt::black));
    EXPECT_EQ(html->color(QsciLexerHTML::HTMLDoubleQuotedString), QColor(0, 0, 255));
    EXPECT_EQ(html->color(QsciLexerHTML::Attribute), QColor(0x80, 0x80, 0x80));
    EXPECT_FALSE(html->font(QsciLexerHTML::UnknownTag).bold());
    Panel->SetSyntax(TSyntaxType::etPhp);
    // lexer() gives the name by which Scintilla selects its lexer, language() a descriptive name.
    // The PHP check needs the former to tell this lexer from the HTML one.
    EXPECT_STREQ(Panel->Lexer()->lexer(), "phpscript");
    Panel->SetSyntax(TSyntaxType::etCss);
    EXPECT_STREQ(Panel->Lexer()->language(), "CSS");
    Panel->SetSyntax(TSyntaxType::etSql);
    EXPECT_STREQ(Panel->Lexer()->language(), "SQL");
}

TEST_F(EditCoreMainTest, FindThenF3GoesOnFromTheLastMatch)
{
    // Matches start at 4 ("TWO"), 14 and 18, and the steps below visit them in that order.
    Panel->SetText("one TWO three two two");
    AnswerFind(TFindSettings(QStringLiteral("two")));
    Panel->Find();
    // Case-insensitive: the upper-case needle's match comes first.
    EXPECT_EQ(SelStart(Panel->Editor()), 4);
    EXPECT_EQ(SelEnd(Panel->Editor()), 7);
    // A key press reaches the shortcut through the focused editor, so the window is shown and
    // focus set first.
    Window.show();
    Panel->Editor()->setFocus();
    // F3 reuses the needle and options of the last dialog. The search resumes behind the selection
    // that ends at 7, which skips "TWO" and lands on 14.
    QTest::keyClick(Panel->Editor(), Qt::Key_F3);
    EXPECT_EQ(SelStart(Panel->Editor()), 14);
    Panel->FindNext();
    EXPECT_EQ(SelStart(Panel->Editor()), 18);
    Panel->FindNext();
    EXPECT_EQ(SelStart(Panel->Editor()), 18) << "no further match leaves the selection";
}

TEST_F(EditCoreMainTest, CaseAndWholeWordRules)
{
    // Expected is the start of the selected match, or -1 when the search must leave nothing
    // selected.
    struct TRow {
        const char* Name;
        const char* Text;
        TFindSettings Find;
        long Expected;
    };
    // The whole-word rows pin down that the first textual hit decides. In "network work" the hit
    // at 3 lies inside a word, so the result is -1 although a free-standing "work" follows at 8.
    // "work2 work" likewise stops at 0, because the digit counts as part of the word. In "(work)"
    // the brackets are boundaries, giving 1.
    const TRow rows[] = {
        { "case sensitive skips other case", "Two two", TFindSettings(QStringLiteral("two"), true), 4 },
        { "whole word first occurrence inside a word", "network work",
            TFindSettings(QStringLiteral("work"), false, true), -1 },
        { "whole word at the edges", "work", TFindSettings(QStringLiteral("work"), false, true), 0 },
        { "digit next to it is no boundary", "work2 work", TFindSettings(QStringLiteral("work"), false, true),
            -1 },
        { "punctuation is a boundary", "(work)", TFindSettings(QStringLiteral("work"), false, true), 1 },
        { "not found", "abc", TFindSettings(QStringLiteral("x")), -1 },
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        Panel->SetText(row.Text);
        // Starts each row from position 0 with an empty selection, so a selection found afterwards
        // can only be this row's match.
        Panel->Editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
        AnswerFind(row.Find);
        Panel->Find();
        EXPECT_EQ(Panel->HasSelection() ? SelStart(Panel->Editor()) : -1, row.Expected);
    }
}

TEST_F(EditCoreMainTest, SelectedScopeNeedsASelectionAndStaysInsideIt)
{
    Panel->SetText("ab ab ab ab");
    // Starts as true, so the false expected below proves that the callback ran and wrote it.
    bool enabled = true;
    AnswerFind(TFindSettings(QStringLiteral("ab")), &enabled);
    Panel->Find();
    EXPECT_FALSE(enabled);

    // Bytes 3 to 8 cover the second and third "ab"; the others at 0 and 9 lie outside.
    Panel->Editor()->SendScintilla(QsciScintillaBase::SCI_SETSEL, 3UL, 8L);
    AnswerFind(TFindSettings(
                   QStringLiteral("ab"), false, false, true, QStringLiteral("xyz"), TfrmEditCoreFind::mrAll),
        &enabled);
    // The replacement is one byte longer than the needle, so the scope has to grow with it. After
    // the first replacement the next match sits at 7 to 9, past the old end of 8, and must still
    // be replaced. The last "ab" must stay untouched.
    Panel->Replace();
    EXPECT_TRUE(enabled);
    EXPECT_EQ(Panel->Text(), "ab xyz xyz ab");
}

TEST_F(EditCoreMainTest, ReplaceAllIsOneUndoStepPerReplacementAndSkipsInsertedText)
{
    // The replacement contains the needle. The search must go on behind the inserted "aa", or it
    // would keep matching its own output and not finish.
    Panel->SetText("a-a-a");
    Panel->Editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
    AnswerFind(TFindSettings(
        QStringLiteral("a"), false, false, false, QStringLiteral("aa"), TfrmEditCoreFind::mrAll));
    Panel->Replace();
    EXPECT_EQ(Panel->Text(), "aa-aa-aa");
    // A single undo takes back the last "aa" as a whole and leaves the two earlier replacements,
    // so removal and insertion form one step.
    Panel->Editor()->undo();
    EXPECT_EQ(Panel->Text(), "aa-aa-a");
}

TEST_F(EditCoreMainTest, ReadOnlyPanelDoesNotReplace)
{
    Panel->SetText("abc");
    Panel->SetReadOnly(true);
    bool asked = false;
    // Records whether the dialog came up at all: a read-only panel has to refuse before asking,
    // not after.
    TfrmEditCoreFind::NextAnswer = [&asked](TfrmEditCoreFind&) {
        asked = true;
        return 1;
    };
    Panel->Replace();
    EXPECT_FALSE(asked);
}

TEST_F(EditCoreMainTest, ShortcutsOpenTheDialogInTheirMode)
{
    Window.show();
    Panel->Editor()->setFocus();
    // Starts as the opposite of what Ctrl+F must report, and is false again when Ctrl+R has to
    // report true. A shortcut that opens nothing therefore fails its check.
    bool replaceShown = true;
    TfrmEditCoreFind::NextAnswer = [&replaceShown](TfrmEditCoreFind& d) {
        // isVisibleTo asks whether the button would show along with its dialog, so the answer does
        // not depend on the dialog being on screen at this moment.
        replaceShown = d.btnAll->isVisibleTo(&d);
        return 2;
    };
    QTest::keyClick(Panel->Editor(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(replaceShown);
    TfrmEditCoreFind::NextAnswer = [&replaceShown](TfrmEditCoreFind& d) {
        replaceShown = d.btnAll->isVisibleTo(&d);
        return 2;
    };
    QTest::keyClick(Panel->Editor(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(replaceShown);
}

TEST_F(EditCoreMainTest, ToolbarsDirectlyInTheWindowFollowTheEditor)
{
    auto* clip = new TStEditCoreClipTlb(&Window);
    auto* find = new TStEditCoreFindTlb(&Window);
    // The holder puts one toolbar a level deeper, to show that following the editor is limited to
    // toolbars whose parent is the panel's own window.
    auto* holder = new QWidget(&Window);
    auto* nested = new TStEditCoreClipTlb(holder);
    clip->SetEditMain(Panel);
    find->SetEditMain(Panel);
    nested->SetEditMain(Panel);
    Panel->SetText("some text");
    EXPECT_FALSE(clip->Button("copy")->isEnabled());
    Panel->Editor()->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0UL, 4L);
    // The selection was set by a raw Scintilla message and the window is not shown yet, so no
    // paint has reported it. NotifyState passes the state on at once.
    Panel->NotifyState();
    EXPECT_TRUE(clip->Button("copy")->isEnabled());
    EXPECT_TRUE(clip->Button("cut")->isEnabled());
    // "some" is selected, yet this button stays disabled: SetEditMain alone does not make the
    // nested toolbar receive the panel's state.
    EXPECT_FALSE(nested->Button("copy")->isEnabled());
    EXPECT_TRUE(find->Button("replace")->isEnabled());
    // No NotifyState follows, since SetReadOnly refreshes the toolbars itself.
    Panel->SetReadOnly(true);
    EXPECT_FALSE(clip->Button("cut")->isEnabled());
    EXPECT_FALSE(find->Button("replace")->isEnabled());

    // The editor's own change report reaches the toolbars once it has painted.
    Panel->SetReadOnly(false);
    Window.show();
    Panel->Editor()->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, 2UL);
    // Copy is still enabled from the selection of "some", so the change must come from the editor.
    // The macro keeps the event loop running until the paint has happened.
    QTRY_VERIFY(!clip->Button("copy")->isEnabled());
}

TEST_F(EditCoreMainTest, ClipboardToolbarCutsAndPastes)
{
    auto* clip = new TStEditCoreClipTlb(&Window);
    clip->SetEditMain(Panel);
    Panel->SetText("cut me");
    // Selects "cut " with its space. Cutting leaves "me" with the caret at 0, so pasting there
    // restores the original text.
    Panel->Editor()->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0UL, 4L);
    clip->ButtonClick(clip->Button("cut"));
    EXPECT_EQ(Panel->Text(), "me");
    // Waits with the event loop running, because the button may learn of the new clipboard content
    // later than the cut itself.
    QTRY_VERIFY(clip->Button("paste")->isEnabled());
    clip->ButtonClick(clip->Button("paste"));
    EXPECT_EQ(Panel->Text(), "cut me");
}

namespace {

// Adds what the message tests need: a core for translations, and the base class's own clean-up
// after the dialog callback has been removed.
class EditCoreMessagesTest : public UiCoreTest {
protected:
    void TearDown() override
    {
        TfrmEditCoreFind::NextAnswer = nullptr;
        UiCoreTest::TearDown();
    }
};

} // namespace

TEST_F(EditCoreMessagesTest, ReplaceAllWithPromptSkipsOnNoAndStopsOnCancel)
{
    MakeCore();
    TStEditCoreMain panel;
    panel.SetText("x x x x");
    // Each match takes one answer in queue order: the first x becomes y, the second is kept, the
    // third becomes y, and cancel ends the run before the fourth.
    StDialogHooks::QueueNextAnswer(mkConfirmCancel, mrOk);
    StDialogHooks::QueueNextAnswer(mkConfirmCancel, mrNo);
    StDialogHooks::QueueNextAnswer(mkConfirmCancel, mrOk);
    StDialogHooks::QueueNextAnswer(mkConfirmCancel, mrCancel);
    TfrmEditCoreFind::NextAnswer = [](TfrmEditCoreFind& d) {
        d.edtText->setText(QStringLiteral("x"));
        d.edtReplace->setText(QStringLiteral("y"));
        d.chkPrompt->setChecked(true);
        return TfrmEditCoreFind::mrAll;
    };
    panel.Replace();
    EXPECT_EQ(panel.Text(), "y x y x");
    // Four, because the question answered with cancel was shown as well.
    ASSERT_EQ(StDialogHooks::ShownMessages().size(), 4u);
    EXPECT_EQ(StDialogHooks::ShownMessages()[0].Text, Core->Translate("replacequery"));
}

TEST_F(EditCoreMessagesTest, NotFoundIsReportedOnceAndTheDialogIsTranslated)
{
    MakeCore();
    TStEditCoreMain panel;
    panel.SetText("abc");
    QString caption;
    TfrmEditCoreFind::NextAnswer = [&caption](TfrmEditCoreFind& d) {
        // Read inside the callback, while the dialog is there to be asked.
        caption = d.btnAll->Caption();
        d.edtText->setText(QStringLiteral("zzz"));
        return 1;
    };
    panel.Find();
    EXPECT_EQ(caption, QStringLiteral("&All"));
    ASSERT_EQ(StDialogHooks::ShownMessages().size(), 1u);
    EXPECT_EQ(StDialogHooks::ShownMessages()[0].Kind, mkInfo);
    EXPECT_EQ(StDialogHooks::ShownMessages()[0].Text, "The text was not found.");

    // "All" ends quietly when the matches run out.
    StDialogHooks::ClearShownMessages();
    panel.SetText("q q");
    TfrmEditCoreFind::NextAnswer = [](TfrmEditCoreFind& d) {
        d.edtText->setText(QStringLiteral("q"));
        d.edtReplace->setText(QStringLiteral("r"));
        // With prompting on, the questions themselves would land in the list of shown messages.
        d.chkPrompt->setChecked(false);
        return TfrmEditCoreFind::mrAll;
    };
    panel.Replace();
    EXPECT_EQ(panel.Text(), "r r");
    EXPECT_TRUE(StDialogHooks::ShownMessages().empty());
}
