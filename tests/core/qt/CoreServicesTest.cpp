/*
 * Exercises the services a core offers around its forms: the error box, replaceable handlers,
 * fonts and translation, the proxy, icons, event processing during network waits and the update
 * applier. Tests first write the settings or language files they need, then build the core with
 * MakeCore and, where startup matters, call Start. Message boxes are observed through the
 * StDialogHooks records or by driving the real window with WhenModal. Handlers and the proxy
 * variable live outside the core, so the fixture clears them itself.
 */
#include <filesystem>
#include <stdexcept>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include "CoreTestSupport.h"
#include "base/StIniFiles.h"
#include "core/StCoreHandlers.h"
#include "core/StMessages.h"
#include "core/StTranslateUtils.h"
#include "core/TfrmMessage.h"
#include "net/StWebUtils.h"

namespace {

class CoreServicesTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        InstallLanguages();
        InstallPictures();
    }
    void TearDown() override
    {
        // Handlers set by a test capture its local variables by reference, so they must not
        // outlive it.
        CoreHandlers() = {};
        ::unsetenv("http_proxy");
        CoreTest::TearDown();
    }
};

// Throws out of event() for QEvent::User and passes other events on, which imitates a program
// error inside an event handler.
struct TThrowingObject : QObject {
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw EStBadPassword("locked.def");
        return QObject::event(event);
    }
};

TEST_F(CoreServicesTest, ErrorsEscapingAnEventReachTheErrorBoxOnceStarted)
{
    MakeCore().Start();
    TThrowingObject object;
    // The queue takes ownership of the posted event, and sendPostedEvents delivers it at once
    // without a running event loop. Auto-cancel, left on by CoreTest::SetUp, keeps the resulting
    // box from waiting for a user.
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&object);
    ASSERT_EQ(StDialogHooks::ShownMessages().size(), 1u);
    EXPECT_EQ(
        StDialogHooks::ShownMessages()[0].Text, "The file is protected by a password that does not match.");
    EXPECT_EQ(StDialogHooks::ShownMessages()[0].SourceCaption, "EStBadPassword");
}

TEST_F(CoreServicesTest, WithoutACoreNoBoxIsShown)
{
    // No MakeCore call comes before this: the question is then answered with false, and neither
    // call leaves a record.
    InfoMessage("nobody reads this");
    EXPECT_FALSE(ConfirmMessage("?"));
    EXPECT_TRUE(StDialogHooks::ShownMessages().empty());
}

TEST_F(CoreServicesTest, ReportButtonHandsCaptionAndTextToTheReportWindow)
{
    MakeCore();
    std::string reported;
    CoreHandlers().ShowSystemInfo = [&](const std::string& text) { reported = text; };
    // With auto-cancel off a real window opens, which the action below needs.
    StDialogHooks::SetAutoCancel(false);
    // Starts as true so that the expectation fails if the action never runs.
    bool sourceOpened = true;
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<TfrmMessage*>(modal);
        QTest::keyClick(box, Qt::Key_F12); // no source: nothing opens
        sourceOpened = QApplication::activeModalWidget() != box;
        box->btnSysInfo->click();
        box->btnOk->click();
    });
    ErrorMessage("Disk full", "Saving", "", "", true);
    EXPECT_FALSE(sourceOpened);
    EXPECT_EQ(reported, "Saving\r\nDisk full");
}

TEST_F(CoreServicesTest, InstalledHandlersReplaceTheStandIns)
{
    TStAppCore& core = MakeCore();
    int setups = 0;
    CoreHandlers().ShowSetup = [&] { ++setups; };
    // Answers with the last index; for the two entries a and b that is 1, which a cancelled or
    // default choice would not give.
    CoreHandlers().SelectFromList
        = [](std::string_view, const TStringList& list) { return list.Count() - 1; };
    core.ShowSetup();
    EXPECT_EQ(setups, 1);
    StDialogHooks::SetAutoCancel(false);
    EXPECT_EQ(SelectFromList("Pick", TStringList("a\nb\n")), 1);
    EXPECT_TRUE(StDialogHooks::ShownMessages().empty());
}

TEST_F(CoreServicesTest, StartAppliesTheConfiguredFontAndTranslatesOpenWindows)
{
    // The settings and the language file are written before the core is made, so they are in place
    // whenever it reads them.
    WriteFile("User/system.dat", "[Layout]\r\nFontName=DejaVu Serif\r\nFontSize=13\r\n");
    WriteFile("Language/test.lng",
        "[frmOpen]\r\nCaption=Open window\r\nmnuFile.Caption=&File\r\nitmOpen.Caption=&Open\r\n"
        "dlgOpen.Caption=Pick &one\r\ndlgOpen.Filter=Definitions|*.def|All|*\r\n");
    TStAppCore& core = MakeCore({ "lang=test.lng" });
    QWidget form;
    form.setObjectName(QStringLiteral("frmOpen"));
    auto* label = new QLabel(QStringLiteral("text"), &form);
    label->setObjectName(QStringLiteral("lblText"));
    auto* menu = new QMenu(&form);
    menu->setObjectName(QStringLiteral("mnuFile"));
    QAction* open = menu->addAction(QStringLiteral("open"));
    open->setObjectName(QStringLiteral("itmOpen"));
    auto* dialog = new QFileDialog(&form);
    dialog->setObjectName(QStringLiteral("dlgOpen"));
    // The window and its children already exist here, so Start has to find and translate them
    // itself.
    core.Start();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Open window"));
    EXPECT_EQ(menu->title(), QStringLiteral("&File"));
    EXPECT_EQ(open->text(), QStringLiteral("&Open"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Pick &one")); // window texts are used as read
    // The filter text alternates names and patterns: "Definitions|*.def|All|*" becomes two Qt
    // filters with the pattern in brackets.
    EXPECT_EQ(dialog->nameFilters(),
        QStringList({ QStringLiteral("Definitions (*.def)"), QStringLiteral("All (*)") }));
    EXPECT_EQ(label->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(label->font().pointSize(), 13);
    EXPECT_EQ(form.font().pointSize(), 13);
}

TEST_F(CoreServicesTest, SystemProxyIsTheDetectedConnection)
{
    ::setenv("http_proxy", "http://proxy.example.org:3128", 1);
    TStAppCore& core = MakeCore();
    core.Start();
    EXPECT_EQ(core.ConnectionType, ctProxy);
    EXPECT_EQ(core.CoreProxy.Host, "proxy.example.org");
    // The address is split at the colon before the port, leaving the host without its scheme.
    EXPECT_EQ(core.CoreProxy.Port, 3128);
    EXPECT_FALSE(TStIniFile(Dir() + "User/system.dat").ValueExists("Connection", "Type")); // not written
}

TEST_F(CoreServicesTest, WindowIconFromANamedImage)
{
    TStAppCore& core = MakeCore();
    QWidget form;
    core.SetFormIcon(&form, "language");
    EXPECT_FALSE(form.windowIcon().isNull());
}

TEST_F(CoreServicesTest, NetworkWaitsProcessEventsWhileTheCoreExists)
{
    MakeCore();
    EXPECT_TRUE(PumpMessagesInstalledHere());
    FreeCore();
    EXPECT_FALSE(PumpMessagesInstalledHere());
}

TEST_F(CoreServicesTest, WaitingUpdateInstructionStartsTheApplierAtTheEnd)
{
    WriteFile("patcher", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/ran.txt\"\n");
    // The script has to be executable to be started as a program.
    std::filesystem::permissions(Dir() + "patcher", std::filesystem::perms::owner_all);
    WriteFile("patcher.dat", "[Files]\r\n");
    TStAppCore& core = MakeCore();
    core.WebUpdate.RunFile = "--after update";
    // Destroying the core is what starts the applier; RunFile must be set before.
    FreeCore();
    // The applier is a separate process, so its output is polled for up to 10 seconds. Until
    // ran.txt exists, ReadFile gives an empty string and the wait goes on. The final line break
    // comes from echo.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ReadFile("ran.txt") == "--after update\n"; }, 10000));
}

} // namespace
