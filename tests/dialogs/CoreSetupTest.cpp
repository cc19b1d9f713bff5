/*
 * Operates the setup dialog and the list selection as a user would and checks what reaches the
 * core and its settings file. Each test hands its steps to WhenShown first and then opens the
 * dialog; the steps run while that call is still waiting, so the results can be checked as soon as
 * it returns. Most of the setup tests use TTestCore, a small host that keeps the values in memory
 * and writes to a temporary system.dat. One test takes the host away and goes through the real
 * core instead.
 */
#include "ui/StButton.h"
#include "ui/StFontsCombo.h"
#include "ui/StNumEdit.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "core/StCoreHandlers.h"
#include "dialogs/StCoreSetup.h"
#include "dialogs/StDialogs.h"
#include "tests/dialogs/DialogTestHelpers.h"
#include "tests/fixtures/TestServers.h"

namespace {

// A core with its settings in a real "system.dat".
class TTestCore : public TCoreSetupHost {
public:
    TCoreSetupValues Current;
    std::string File;
    int Restarts = 0;

    TCoreSetupValues Values() override { return Current; }
    void SetValues(const TCoreSetupValues& V) override { Current = V; }
    // Every call opens the file afresh, so the caller owns its object and two callers share
    // nothing but the file.
    std::unique_ptr<TStIniFile> OpenUserSettings() override { return std::make_unique<TStIniFile>(File); }
    void SaveConnection() override
    {
        auto Ini = OpenUserSettings();
        Ini->WriteInteger("Connection", "Type", Current.ConnectionType);
        Ini->WriteString("Connection", "Host", Current.Proxy.Host);
        // Besides being the current host, the name joins the history that fills the combo box the
        // next time.
        Ini->AddListValue("Proxies", Current.Proxy.Host);
        Ini->WriteInteger("Connection", "Port", Current.Proxy.Port);
    }
    void SaveSmtp() override
    {
        auto Ini = OpenUserSettings();
        Ini->WriteString("Smtp", "Host", Current.SmtpHost);
        Ini->AddListValue("Smtps", Current.SmtpHost);
        Ini->WriteInteger("Smtp", "Port", Current.SmtpPort);
    }
    void Restart() override { ++Restarts; }
};

class CoreSetupTest : public TDialogTest {
protected:
    void SetUp() override
    {
        TDialogTest::SetUp();
        Core.File = Dir.File("system.dat");
        // Both histories start with entries, so the tests can see that new names are added behind
        // them: the second proxy gets key 2, the first new mail server key 1.
        WriteFile(Core.File, "[Proxies]\r\n0=proxy.old\r\n1=alpha\r\n[Smtps]\r\n0=mail.old\r\n");
        Core.Current.FontName = "";
        Core.Current.Proxy.Port = 8080;
        Core.Current.SmtpHost = "mail.old";
        SetCoreSetupHost(&Core);
    }
    void TearDown() override
    {
        CoreHandlers() = {};
        // The host pointer refers to a member of this fixture, so it is taken back before the
        // fixture is destroyed.
        SetCoreSetupHost(nullptr);
        TDialogTest::TearDown();
    }
    TTempDir Dir;
    // Hides the Core of the base class. The real, started core is still there and is reached
    // through AppCore.
    TTestCore Core;
};

TEST_F(CoreSetupTest, ProxyChoiceHostCheckAndSavedValues)
{
    WhenShown([&](TfrmXmlEdit& Form) {
        TStXmlEdit& Edit = Form.XmlEdit();
        EXPECT_EQ(Form.pgcMain->count(), 4);
        EXPECT_EQ(Edit.Params().Count, 15);
        auto* Type = Control<QComboBox>(Edit, "type");
        EXPECT_EQ(Type->count(), 3);
        EXPECT_EQ(Type->currentIndex(), 0);
        EXPECT_TRUE(Control<QLineEdit>(Edit, "user")->isReadOnly()) << "proxy fields follow the choice";
        EXPECT_FALSE(Control<QComboBox>(Edit, "host")->isEnabled());
        EXPECT_EQ(Control<QComboBox>(Edit, "host")->itemText(0), QString("alpha")) << "history, sorted";
        EXPECT_TRUE(Control<TStNumEdit>(Edit, "fontsize")->isReadOnly()) << "no font name, no size";

        // The last of the three choices is the proxy. The host and user fields open with it,
        // without the dialog being closed in between.
        Type->setCurrentIndex(2);
        EXPECT_FALSE(Control<QLineEdit>(Edit, "user")->isReadOnly());
        EXPECT_TRUE(Control<QComboBox>(Edit, "host")->isEnabled());
        // The host is still empty, so OK is refused: one error is shown, the dialog stays open and
        // the focus moves to the field to be filled in. The second OK further down closes it.
        QTest::mouseClick(Form.btnOk, Qt::LeftButton);
        EXPECT_TRUE(Form.isVisible()) << "a proxy needs a host";
        EXPECT_EQ(Errors().size(), 1u);
        EXPECT_TRUE(Focused(Edit.Params().FieldById("host").Control));

        Control<QComboBox>(Edit, "host")->setEditText("proxy.new");
        Control<TStNumEdit>(Edit, "port")->SetValue(3128);
        Control<QComboBox>(Edit, "shost")->setEditText("smtp.new");
        QTest::mouseClick(Form.btnOk, Qt::LeftButton);
    });
    ShowSetup();
    EXPECT_EQ(Core.Current.ConnectionType, ctProxy);
    EXPECT_EQ(Core.Current.Proxy.Host, "proxy.new");
    EXPECT_EQ(Core.Current.Proxy.Port, 3128);
    EXPECT_EQ(Core.Current.SmtpHost, "smtp.new");
    EXPECT_TRUE(Questions().empty()) << "no layout value changed: no restart question";
    // Opened after the dialog has closed, so it reads what was really written.
    TStIniFile Ini(Core.File);
    EXPECT_EQ(Ini.ReadString("Connection", "Host"), "proxy.new");
    // The combo box shows the history sorted, but the file keeps the order of entry: 0 and 1 were
    // taken, so the new host is 2.
    EXPECT_EQ(Ini.ReadString("Proxies", "2"), "proxy.new");
    EXPECT_EQ(Ini.ReadString("Smtps", "1"), "smtp.new");
    // TTestCore writes nothing to [Layout], so these two entries come from the dialog's own
    // saving.
    EXPECT_EQ(Ini.ReadInteger("Layout", "FontSize", 0), 8);
    EXPECT_EQ(Ini.ReadString("Layout", "GrayedInactive"), "1");
}

TEST_F(CoreSetupTest, LayoutChangesAskToRestart)
{
    for (const bool Yes : { false, true }) {
        SCOPED_TRACE(Yes);
        StDialogHooks::ClearShownMessages();
        // In the first round no answer is queued and the fixture's automatic cancel declines the
        // question; in the second it is accepted. That is why one restart is counted for two
        // questions.
        if (Yes)
            AnswerYes();
        WhenShown([&](TfrmXmlEdit& Form) {
            Control<QCheckBox>(Form.XmlEdit(), "gray")->click();
            QTest::mouseClick(Form.btnOk, Qt::LeftButton);
        });
        ShowSetup();
        EXPECT_EQ(Questions(), std::vector<std::string> { Tr("restartapp") });
    }
    EXPECT_EQ(Core.Restarts, 1);
    // The new value is kept even when the restart is declined: the first round turns it off, and
    // the second turns it on again.
    EXPECT_TRUE(Core.Current.GrayedInactive) << "toggled twice";
}

TEST_F(CoreSetupTest, TheCoreMenuCommandSavesIntoSystemDat)
{
    // Without the test host, the dialog works on the real core once InstallDialogs has connected
    // the two. TearDown disconnects the handlers again.
    SetCoreSetupHost(nullptr);
    InstallDialogs();
    std::string Font;
    WhenShown([&](TfrmXmlEdit& Form) {
        TStXmlEdit& Edit = Form.XmlEdit();
        EXPECT_EQ(Form.windowTitle(), ToQString(Tr("coresetup", 8)));
        Control<QComboBox>(Edit, "type")->setCurrentIndex(2);
        Control<QComboBox>(Edit, "host")->setEditText("proxy.example");
        Control<TStNumEdit>(Edit, "port")->SetValue(3128);
        Control<QLineEdit>(Edit, "pwd")->setText("proxy secret");
        Control<QLineEdit>(Edit, "email")->setText("me@example.org");
        Control<QComboBox>(Edit, "shost")->setEditText("smtp.example");
        Control<TStNumEdit>(Edit, "sport")->SetValue(587);
        auto* Fonts = Control<TStFontsCombo>(Edit, "fontname");
        // A failed assertion leaves just this lambda. WhenShown then finds the dialog open,
        // reports it and hides it, so the test doesn't hang.
        ASSERT_GT(Fonts->count(), 1);
        // The fonts differ between machines, so the last one in the list is taken instead of a
        // fixed name. The size comes after it, because that field is read-only without a font
        // name.
        Font = FromQString(Fonts->itemText(Fonts->count() - 1));
        Fonts->SetFontName(ToQString(Font));
        Control<TStNumEdit>(Edit, "fontsize")->SetValue(10);
        QTest::mouseClick(Form.btnOk, Qt::LeftButton);
    });
    AppCore->ShowSetup();
    EXPECT_EQ(Questions(), std::vector<std::string> { Tr("restartapp") }) << "the font changed";
    EXPECT_EQ(AppCore->ConnectionType, ctProxy);
    EXPECT_EQ(AppCore->CoreSmtp.Port, 587);
    TStIniFile Ini(AppCore->UserDir + "system.dat");
    // The stored type is the index in the combo box. The default of -1 makes a missing entry
    // differ from the first choice, 0.
    EXPECT_EQ(Ini.ReadInteger("Connection", "Type", -1), 2);
    EXPECT_EQ(Ini.ReadString("Connection", "Host"), "proxy.example");
    EXPECT_EQ(Ini.ReadInteger("Connection", "Port", 0), 3128);
    EXPECT_EQ(Ini.ReadString("Proxies", "0"), "proxy.example");
    const std::string Stored = Ini.ReadString("Connection", "Password");
    EXPECT_FALSE(Stored.empty());
    EXPECT_EQ(Stored.find("secret"), std::string::npos) << "passwords are stored scrambled";
    EXPECT_EQ(Ini.ReadString("Smtp", "Email"), "me@example.org");
    EXPECT_EQ(Ini.ReadString("Smtps", "0"), "smtp.example");
    EXPECT_EQ(Ini.ReadString("Layout", "FontName"), Font);
    EXPECT_EQ(Ini.ReadInteger("Layout", "FontSize", 0), 10);
}

TEST_F(CoreSetupTest, SelectFromListOnTheBuilder)
{
    InstallDialogs();
    // The fixture has boxes cancelled without being shown; here the dialog must really appear, or
    // the steps would not run.
    StDialogHooks::SetAutoCancel(false);
    const TStringList List("first\nsecond\nthird");
    WhenShown([](TfrmXmlEdit& Form) { QTest::mouseClick(Form.btnOk, Qt::LeftButton); });
    EXPECT_EQ(SelectFromList("Pick \"one\"", List), 0) << "the first entry starts selected";
    WhenShown([&](TfrmXmlEdit& Form) {
        Control<QComboBox>(Form.XmlEdit(), "c")->setCurrentIndex(2);
        QTest::mouseClick(Form.btnOk, Qt::LeftButton);
    });
    EXPECT_EQ(SelectFromList("Pick", List), 2);
    WhenShown([](TfrmXmlEdit& Form) { QTest::keyClick(&Form, Qt::Key_Escape); });
    EXPECT_EQ(SelectFromList("Pick", List), -1);
    WhenShown([](TfrmXmlEdit& Form) { QTest::mouseClick(Form.btnOk, Qt::LeftButton); });
    // With an empty list there is nothing to return, so OK gives the same -1 as Escape.
    EXPECT_EQ(SelectFromList("Pick", TStringList()), -1);
}

} // namespace
