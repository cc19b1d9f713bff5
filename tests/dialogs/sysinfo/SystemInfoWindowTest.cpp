/*
 * Drives the system information window and its report dialog the way a user would, with mail going
 * to a local SMTP server. SetUp prepares the program folder, installs the window and points the
 * core's mail settings at that server. WithWindow then opens the modal window through the core and
 * runs a test's steps from inside it. Since a modal call blocks its caller, whatever has to happen
 * in a dialog is registered before the click that opens it.
 */
#include "dialogs/frmSystemInfoU.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>

#include "DialogTestHelpers.h"
#include "core/StMessages.h"
#include "core/StReportMail.h"
#include "tests/fixtures/TestServers.h"
#include "ui/StSpeedButton.h"
#include "ui/StTreeView.h"

namespace {

// Does nothing unless FORMSMITH_SCREENSHOTS names a folder. The first grab is thrown away: it
// makes the widget lay itself out, the events that causes are handled next, and the second grab is
// the one saved.
void Shot(QWidget* form, const char* name)
{
    if (const char* folder = std::getenv("FORMSMITH_SCREENSHOTS")) {
        form->grab();
        QApplication::processEvents();
        form->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name) + ".png");
    }
}

class SystemInfoWindowTest : public TDialogTest {
protected:
    void SetUp() override
    {
        // The core loads the picture library when it is made.
        std::filesystem::create_directories(Folder.path().toStdString() + "/System");
        // copy_file throws when the target exists, so this relies on each test starting with a
        // fresh folder.
        std::filesystem::copy_file(std::string(FORMSMITH_DIST_DIR) + "/System/pictlib.rcc",
            Folder.path().toStdString() + "/System/pictlib.rcc");
        // Has to stand between the two halves of SetUp: the picture library must be in place
        // before it, and the lines after it need AppCore.
        TDialogTest::SetUp();
        InstallSystemInfoWindow();
        AppCore->CoreSmtp.Host = "127.0.0.1";
        AppCore->CoreSmtp.Port = Smtp.Port();
        AppCore->CoreSmtp.Email = "user@example.cz";
        AppCore->ConnectionType = ctDirect;
    }
    std::string Dir() const { return AppCore->AppDir; }

    // Opens the window through the core's command; Steps runs in it, which then closes.
    void WithWindow(const std::string& errorText, std::function<void(TfrmSystemInfo&)> steps)
    {
        // A failed ASSERT_NE leaves just the lambda below, not the test, so this flag tells
        // whether the steps ran to their end.
        bool ran = false;
        // ShowSystemInfo blocks until the window closes, so the steps are queued beforehand and
        // run once the modal event loop turns.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TfrmSystemInfo*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            steps(*form);
            ran = true;
            form->reject();
        });
        AppCore->ShowSystemInfo(errorText);
        EXPECT_TRUE(ran);
    }

    // A member rather than a local, so that its port is known in SetUp and it keeps listening for
    // the whole test.
    TSmtpFixture Smtp;
};

TEST_F(SystemInfoWindowTest, MissingLibraryShowsOneErrorNode)
{
    // SetUp copies pictlib.rcc but no probelib.so into the program folder, which is what brings up
    // the error node.
    WithWindow("", [&](TfrmSystemInfo& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("System information"));
        ASSERT_EQ(form.trvInfo->topLevelItemCount(), 1);
        // The tree names elements in lower case.
        EXPECT_EQ(form.trvInfo->topLevelItem(0)->text(0),
            QStringLiteral("error \"File ") + ToQString(Dir())
                + QStringLiteral("System/probelib.so not found\""));
        EXPECT_TRUE(form.btnSend->toolTip().startsWith(QStringLiteral("Send (")));
        EXPECT_EQ(form.trvInfo->accessibleName(), QStringLiteral("System information"));
        EXPECT_EQ(form.sysSend->Title, "Send");
    });
}

TEST_F(SystemInfoWindowTest, TreeCollapsesAndExpands)
{
    // Made directly instead of through the core, so the tree shows exactly the document given
    // here.
    TfrmSystemInfo form;
    form.SetDocument("<?xml version=\"1.0\"?><info><system><title main=\"Linux\" special=\"6.1\"/></system>"
                     "<files><file title=\"formsmith\" size=\"10\" crc=\"00000000\" attrib=\"----\"/></files>"
                     "<core><app name=\"Sms Relayster Editor\" version=\"1.02\"/></core></info>");
    QTreeWidgetItem* info = form.trvInfo->topLevelItem(0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->child(info->childCount() - 1)->text(0), QStringLiteral("core"));
    form.btnExpand->click();
    EXPECT_TRUE(info->child(0)->isExpanded());
    form.show();
    Shot(&form, "sysinfo-window");
    // Offscreen windows are never active, so the key's shortcut is triggered directly.
    for (QShortcut* shortcut : form.findChildren<QShortcut*>())
        if (shortcut->key() == QKeySequence(Qt::CTRL | Qt::Key_Minus))
            emit shortcut->activated();
    EXPECT_FALSE(info->isExpanded());
}

TEST_F(SystemInfoWindowTest, ReportMailWithAndWithoutTheAttachment)
{
    // Set in the window's steps just before the click and read by the dialog callback, which runs
    // while that click is still waiting. Pointing it at the control after the click would be too
    // late.
    TStXmlEdit* sendEdit = nullptr;
    // The order matters for the checks after the loop: mail[0] is the one with the attachment,
    // mail[1] the one without.
    for (const bool attach : { true, false }) {
        SCOPED_TRACE(attach);
        // Without this the second round would also see the first round's message and the
        // comparison of Shown would fail.
        StDialogHooks::ClearShownMessages();
        StDialogHooks::QueueNextAnswer(mkInfo, mrOk);
        WhenShown([&](TfrmXmlEdit& dialog) {
            TStXmlEdit& edit = *sendEdit;
            EXPECT_EQ(Control<QLineEdit>(edit, "to")->text(), QStringLiteral("support@quillworks.example"));
            EXPECT_EQ(Control<QLineEdit>(edit, "subject")->text(), QStringLiteral("Dialog Test 1.0 Report"));
            EXPECT_EQ(
                Control<QPlainTextEdit>(edit, "error")->toPlainText(), QStringLiteral("Error\nIt failed"));
            EXPECT_TRUE(Control<QCheckBox>(edit, "sysinfo")->isChecked());
            if (attach)
                Shot(&dialog, "sysinfo-send");
            Control<QCheckBox>(edit, "sysinfo")->setChecked(attach);
            Control<QPlainTextEdit>(edit, "message")->setPlainText(QStringLiteral("Hello"));
            dialog.btnOk->click();
        });
        // The line break goes in as CR LF, reads back from the edit control as a plain LF, and is
        // CR LF again in the mail.
        WithWindow("Error\r\nIt failed", [&](TfrmSystemInfo& form) {
            sendEdit = form.sysSend;
            form.btnSend->click();
        });
        EXPECT_EQ(Shown(mkInfo), std::vector<std::string> { "The report has been sent. Thank you." });
    }
    const auto mail = Smtp.Messages();
    ASSERT_EQ(mail.size(), 2u);
    EXPECT_EQ(mail[0].RcptTos, std::vector<std::string> { "support@quillworks.example" });
    EXPECT_NE(mail[0].Content.find("filename=\"sysinfo.xml\""), std::string::npos);
    // The user's message comes first, then a blank line, then the error text.
    EXPECT_NE(mail[0].Content.find("Hello\r\n\r\nError\r\nIt failed"), std::string::npos);
    EXPECT_EQ(mail[1].Content.find("sysinfo.xml"), std::string::npos);
    // The attachment file stays on disk after sending, even though the second report went out
    // without it.
    EXPECT_TRUE(std::filesystem::exists(ReportAttachmentPath(Dir())));
}

TEST_F(SystemInfoWindowTest, NoMailServerTellsTheUser)
{
    // Replaces the port SetUp chose with one nobody listens on, so the connection fails.
    AppCore->CoreSmtp.Port = UnusedPort();
    StDialogHooks::QueueNextAnswer(mkInfo, mrOk);
    WhenShown([&](TfrmXmlEdit& dialog) { dialog.btnOk->click(); });
    WithWindow("", [&](TfrmSystemInfo& form) { form.btnSend->click(); });
    EXPECT_EQ(Shown(mkInfo),
        std::vector<std::string> { "The report could not be sent. Check the mail server settings." });
}

} // namespace
