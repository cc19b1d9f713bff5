/*
 * Checks how a document's new, open, save and close steps depend on each other, without touching
 * real documents. The editor's callbacks write what they are told into Log, so a test can compare
 * both the order of events and the file name in force at each one. Answers to the save question
 * and to the file dialog are set up before the call that needs them. Unsaved changes lead to the
 * question first, and a cancel at either point has to leave the document as it was.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <QTemporaryFile>

#include "UiCoreTest.h"
#include "core/StMessages.h"
#include "ui/StFileDialog.h"
#include "ui/StFileEditor.h"

namespace {

class FileEditorTest : public UiCoreTest {
protected:
    void SetUp() override
    {
        UiCoreTest::SetUp();
        MakeCore();
        TStFileDialog::Shown = 0;
        Editor.Options.SetDefaultExt(QStringLiteral("def"));
        Editor.Options.SetSaveConfirm(QStringLiteral("Save changes?"));
        Editor.OnFileNew = [this] { Log << QStringLiteral("new"); };
        // Logging the name here shows that it was already set when the callback ran.
        Editor.OnFileOpen = [this] { Log << QStringLiteral("open ") + Editor.FileName; };
        // A save fails by throwing. It throws before logging, so a failed attempt leaves no save
        // entry.
        Editor.OnFileSave = [this] {
            if (FailSave)
                throw std::runtime_error("disk full");
            Log << QStringLiteral("save ") + Editor.FileName;
        };
        Editor.OnFileChanged = [this] { Log << QStringLiteral("changed"); };
    }
    void TearDown() override
    {
        TStFileDialog::NextFileName.reset();
        UiCoreTest::TearDown();
    }
    static void Answer(int modalResult) { StDialogHooks::QueueNextAnswer(mkConfirmCancel, modalResult); }
    static void Choose(const QString& name) { TStFileDialog::NextFileName = std::optional<QString>(name); }
    // An empty optional means that the user closed the file dialog without choosing.
    static void CancelDialog() { TStFileDialog::NextFileName = std::optional<QString>(); }

    TStFileEditor Editor;
    QStringList Log;
    bool FailSave = false;
};

} // namespace

TEST_F(FileEditorTest, CloseWithoutChangesAsksNothing)
{
    EXPECT_TRUE(Editor.CloseFile());
    EXPECT_TRUE(StDialogHooks::ShownMessages().empty());
}

TEST_F(FileEditorTest, CloseAnswers)
{
    struct TRow {
        const char* Name;
        int Answer;
        bool SaveFails;
        bool Closes;
        bool ModifiedAfter;
    };
    // A failing save must not let its exception out of CloseFile: the file stays open and
    // modified. Answering no closes the file but does not clear the modified mark.
    const TRow rows[] = {
        { "yes saves", mrOk, false, true, false },
        { "yes with a failing save stays", mrOk, true, false, true },
        { "no closes unsaved", mrNo, false, true, true },
        { "cancel stays", mrCancel, false, false, true },
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // Set anew for each row, since an earlier one may have cleared the mark. With a name
        // present, yes can save without a file dialog.
        Editor.FileName = QStringLiteral("/tmp/a.def");
        Editor.Modified = true;
        FailSave = row.SaveFails;
        Answer(row.Answer);
        EXPECT_EQ(Editor.CloseFile(), row.Closes);
        EXPECT_EQ(Editor.Modified, row.ModifiedAfter);
        // CloseFile returns false for a failed save and for a cancel alike; Cancelled tells them
        // apart.
        EXPECT_EQ(Editor.Cancelled(), row.Answer == mrCancel);
        ASSERT_FALSE(StDialogHooks::ShownMessages().empty());
        // Messages pile up over the rows, so the last one belongs to this row.
        EXPECT_EQ(StDialogHooks::ShownMessages().back().Text, "Save changes?");
    }
}

TEST_F(FileEditorTest, OpenCancelledAtTheQuestionShowsNoDialog)
{
    Editor.FileName = QStringLiteral("/tmp/a.def");
    Editor.Modified = true;
    Answer(mrCancel);
    EXPECT_FALSE(Editor.OpenFile());
    // The question comes before the file dialog, so a cancel there must prevent the dialog
    // altogether.
    EXPECT_EQ(TStFileDialog::Shown, 0);
    EXPECT_EQ(Editor.FileName, QStringLiteral("/tmp/a.def"));
}

TEST_F(FileEditorTest, OpenSetsTheNameThenRaisesOpenAndChanged)
{
    Editor.Modified = true;
    Answer(mrNo);
    Choose(QStringLiteral("/tmp/b.def"));
    EXPECT_TRUE(Editor.OpenFile());
    EXPECT_EQ(Log, (QStringList { "open /tmp/b.def", "changed" }));
    EXPECT_FALSE(Editor.Modified);
    // The file just opened is unmodified, so no question needs an answer here, and cancelling the
    // dialog keeps the current name.
    CancelDialog();
    EXPECT_FALSE(Editor.OpenFile());
    EXPECT_EQ(Editor.FileName, QStringLiteral("/tmp/b.def"));
}

TEST_F(FileEditorTest, NewOnAnUnnamedDocumentWithACancelledSaveDialogClearsNothing)
{
    Editor.Modified = true;
    // Yes means saving, and an unnamed document needs the file dialog for that. Cancelling it has
    // to stop NewFile too, or the unsaved text would be lost.
    Answer(mrOk);
    CancelDialog();
    Editor.NewFile(true);
    EXPECT_TRUE(Editor.Modified);
    EXPECT_TRUE(Log.isEmpty());

    Editor.FileName = QStringLiteral("/tmp/c.def");
    Answer(mrNo);
    Editor.NewFile(true);
    EXPECT_TRUE(Editor.FileName.isEmpty());
    EXPECT_FALSE(Editor.Modified);
    // Holds just these two entries, which also proves that the abandoned first attempt raised
    // nothing.
    EXPECT_EQ(Log, (QStringList { "new", "changed" }));
}

TEST_F(FileEditorTest, SaveAsAddsTheDefaultExtensionAndReportsTheName)
{
    Editor.Modified = true;
    CancelDialog();
    EXPECT_FALSE(Editor.SaveFileAs());
    EXPECT_TRUE(Editor.Modified);
    EXPECT_TRUE(Editor.FileName.isEmpty());

    // The extension is added before the save callback runs, so the log already shows
    // "/tmp/typed.def".
    Choose(QStringLiteral("/tmp/typed"));
    EXPECT_TRUE(Editor.SaveFileAs());
    EXPECT_EQ(Editor.FileName, QStringLiteral("/tmp/typed.def"));
    EXPECT_EQ(Log, (QStringList { "save /tmp/typed.def", "changed" }));
    EXPECT_FALSE(Editor.Modified);

    Log.clear();
    FailSave = true;
    Editor.Modified = true;
    Choose(QStringLiteral("/tmp/other.txt"));
    EXPECT_FALSE(Editor.SaveFileAs());
    EXPECT_EQ(Log, QStringList { "changed" }) << "the name changed although the save failed";
    EXPECT_TRUE(Editor.Modified);
}

TEST_F(FileEditorTest, OptionsReportEachChangeOnce)
{
    int changes = 0;
    // Attached after SetUp has set its options, so those changes are not counted.
    Editor.Options.OnChange = [&changes] { ++changes; };
    Editor.Options.SetFilter(QStringLiteral("Definitions|*.def"));
    EXPECT_EQ(changes, 1);
}

TEST_F(FileEditorTest, CommandLineOpensAnExistingFile)
{
    QTemporaryFile file;
    // Opening creates the file on disk, which the existence check in Loaded needs.
    ASSERT_TRUE(file.open());
    Editor.HandleCmdLine = true;
    Editor.Loaded({ file.fileName() });
    EXPECT_EQ(Log, (QStringList { "open " + file.fileName(), "changed" }));
    Log.clear();
    // A missing file raises no open event and leaves the document unnamed, but the change is still
    // reported.
    Editor.Loaded({ QStringLiteral("/no/such/file.def") });
    EXPECT_TRUE(Editor.FileName.isEmpty());
    EXPECT_EQ(Log, QStringList { "changed" });
}
