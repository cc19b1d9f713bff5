/*
 * Tests the message boxes and selection dialogs in three ways: by operating the real window
 * through WhenModal, by reading the records left under auto-cancel, and by queueing answers in
 * advance. The message calls block until they are answered, so a WhenModal action or a queued
 * answer must be in place before the call. The fixture turns auto-cancel off, and the screen size
 * override makes box positions predictable.
 */
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "CoreTestSupport.h"
#include "base/StringList.h"
#include "core/StMessages.h"
#include "core/StSaveState.h"
#include "core/TfrmMessage.h"

namespace {

class MessagesTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        InstallLanguages();
        MakeCore();
        StDialogHooks::SetAutoCancel(false);
        SetScreenSizeOverride(QSize(1024, 768));
    }
};

TEST_F(MessagesTest, ButtonsAndKeysGiveTheResults)
{
    struct Row {
        const char* Name;
        std::function<void(TfrmMessage*)> Answer;
        int Expected;
    };
    // Results are 1 for yes, 0 for no and 2 for cancel; Esc and closing the window count as
    // cancel, and Enter counts as yes even with the focus in the text.
    const Row rows[] = {
        { "yes", [](TfrmMessage* box) { box->btnOk->click(); }, 1 },
        { "no", [](TfrmMessage* box) { box->btnNo->click(); }, 0 },
        { "cancel", [](TfrmMessage* box) { box->btnCancel->click(); }, 2 },
        { "Esc", [](TfrmMessage* box) { QTest::keyClick(box, Qt::Key_Escape); }, 2 },
        { "closed", [](TfrmMessage* box) { box->close(); }, 2 },
        { "Enter in the text", [](TfrmMessage* box) { QTest::keyClick(box->memMain, Qt::Key_Return); }, 1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        WhenModal([&row](QWidget* modal) { row.Answer(qobject_cast<TfrmMessage*>(modal)); });
        EXPECT_EQ(ConfirmCancelMessage("Save?"), row.Expected);
    }
    WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_FALSE(ConfirmMessage("Really?"));
    // Back at 0: each closed box has taken back its nesting level.
    EXPECT_EQ(MessageNesting(), 0);
}

TEST_F(MessagesTest, FlavoursShowTheirButtonsAndDefaultCaptions)
{
    // Boxes now close by themselves and leave a record of what they would have shown.
    StDialogHooks::SetAutoCancel(true);
    InfoMessage("i");
    ErrorMessage("e", "Own caption", "details", "E / F");
    ConfirmMessage("c");
    ErrorMessage("s", "", "", "", true);
    const auto& shown = StDialogHooks::ShownMessages();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].Caption, "Information");
    EXPECT_EQ(shown[1].Caption, "Own caption");
    EXPECT_EQ(shown[1].Source, "details");
    EXPECT_FALSE(shown[1].SysInfo);
    EXPECT_EQ(shown[2].Caption, "Confirmation");
    EXPECT_EQ(shown[3].Caption, "Error");
    EXPECT_TRUE(shown[3].SysInfo);
    // The centre of 1024 x 768 is (512, 384); with 10 added for the first nesting level and 155
    // and 75 taken off, the box stands at (367, 319).
    EXPECT_EQ(shown[0].Position, QPoint(512 + 10 - 155, 384 + 10 - 75));
}

TEST_F(MessagesTest, F12OpensTheSourceTenPixelsFurtherWithTheReportButton)
{
    QPoint outer;
    QPoint inner;
    QString innerCaption;
    QString innerText;
    bool report = false;
    WhenModal([&](QWidget* modal) {
        outer = modal->pos();
        // Armed before F12 is pressed, because the key press opens the source box and does not
        // return until that is closed.
        WhenModal([&](QWidget* source) {
            auto* box = qobject_cast<TfrmMessage*>(source);
            inner = box->pos();
            innerCaption = box->windowTitle();
            innerText = box->memMain->toPlainText();
            report = !box->btnSysInfo->isHidden();
            box->btnOk->click();
            // Armed only after the source box was told to close, so the next modal window found is
            // the first box again.
            WhenModal([](QWidget* first) { qobject_cast<TfrmMessage*>(first)->btnOk->click(); });
        });
        QTest::keyClick(modal, Qt::Key_F12);
    });
    ErrorMessage("It failed", "", "the details", "B / C");
    EXPECT_EQ(inner - outer, QPoint(10, 10));
    EXPECT_EQ(innerCaption, QStringLiteral("B / C"));
    EXPECT_EQ(innerText, QStringLiteral("the details"));
    EXPECT_TRUE(report);
    EXPECT_EQ(MessageNesting(), 0);
}

TEST_F(MessagesTest, QueuedAnswersStandInForTheUser)
{
    // The queued answers are used by the calls below, so no window opens although auto-cancel is
    // off.
    StDialogHooks::QueueNextAnswer(mkConfirmCancel, mrNo);
    StDialogHooks::QueueNextAnswer(mkConfirm, mrOk);
    StDialogHooks::QueueNextListIndex(2);
    StDialogHooks::QueueNextFolder("/srv/gateways");
    // An empty folder stands for a cancelled choice: the call returns false and the variable is
    // emptied, not left at its old value.
    StDialogHooks::QueueNextFolder("");
    EXPECT_EQ(ConfirmCancelMessage("?"), 0);
    EXPECT_TRUE(ConfirmMessage("?"));
    EXPECT_EQ(SelectFromList("Pick", TStringList("a\nb\nc")), 2);
    std::string folder = "old";
    EXPECT_TRUE(SelectFolder("Where", folder));
    EXPECT_EQ(folder, "/srv/gateways");
    EXPECT_FALSE(SelectFolder("Where", folder));
    EXPECT_EQ(folder, "");
}

TEST_F(MessagesTest, PlainListDialogStartsOnTheFirstEntry)
{
    WhenModal([](QWidget* modal) {
        // The plain dialog has no class to cast to here, so its OK button is found through the
        // button box.
        auto* ok = modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        ok->click();
    });
    EXPECT_EQ(SelectFromList("Pick", TStringList("a\nb\nc")), 0);
    WhenModal(
        [](QWidget* modal) { modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); });
    // OK on an empty list still gives -1, since no entry can be current.
    EXPECT_EQ(SelectFromList("Pick", TStringList()), -1);
}

} // namespace
