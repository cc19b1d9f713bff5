/*
 * Opens a definition that points at a form on the fixture's local server, sends messages from the
 * test tab and checks the status, the source views and the request the server received. Enter has
 * to run before Send, because it sets the routes, opens the definition and fills the prefix list
 * that Send chooses from. A send returns only when the answer has been dealt with, so results can
 * be read straight after it. The last test needs no server and carries the typed number and
 * message from one window to the next.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include "core/StAppCore.h"
#include "tests/app/EditorWindow.h"
#include "tests/fixtures/HttpSuiteTest.h"
#include "tests/fixtures/TestServers.h"

namespace {

const std::string FormPage = "<form action=/send method=post><input name=number><input name=text></form>";

class TestTabTest : public THttpSuiteTest {
protected:
    // Opens a definition for the fixture's form and enters the test tab.
    void Enter(int DelayMs = 0, const std::string& Answer = "<p>Message sent</p>")
    {
        // Only the answer to the POST is delayed; the form page comes at once.
        THttpRoute Send = Route("POST", "/send", Answer);
        Send.DelayMs = DelayMs;
        Http->SetRoutes({ Route("GET", "/form", FormPage), Send });
        WriteFile(Dir.File("t.def"),
            "[Main]\r\nGateURL=" + Http->Url("/form")
                + "\r\n[Messages]\r\nSentOk=Message sent\r\nTimeout=Please wait\r\n[Prefixes]\r\n777=6\r\n"
                  "[Fields]\r\nnumber=<prefix><number>\r\ntext=<message>\r\n");
        // The definition has to be open before the tab is entered, since entering fills the prefix
        // list from it.
        W.Open(Dir.File("t.def"));
        W.Main.pgcMain->setCurrentWidget(W.Main.tabTest);
    }
    void Send(const QString& Number = QStringLiteral("123456"))
    {
        W.Main.cmbPrefix->setCurrentIndex(W.Main.cmbPrefix->findText(QStringLiteral("777")));
        W.Main.edtNumber->setText(Number);
        W.Main.edtMessage->setText(QStringLiteral("Ahoj"));
        W.Main.btnSend->click();
    }
    QString Status() const { return W.Main.stbTest->currentMessage(); }

    TTempDir Dir;
    TEditorWindow W;
};

TEST_F(TestTabTest, SendShowsOkTheFormAndTheAnswerFollowedByOneLineBreak)
{
    // The web views do not exist until the test tab is entered.
    EXPECT_EQ(W.Main.intForm, nullptr);
    Enter();
    ASSERT_NE(W.Main.intForm, nullptr);
    ASSERT_NE(W.Main.itnBrowser, nullptr);
    // Compared by class name, which needs no web engine header here.
    EXPECT_TRUE(W.Main.intForm->inherits("QWebEngineView"));
    EXPECT_TRUE(W.Main.itnBrowser->inherits("QWebEngineView"));
    EXPECT_EQ(W.Main.cmbPrefix->count(), 1);
    Send();
    EXPECT_EQ(Status(), QStringLiteral("Ok"));
    EXPECT_EQ(W.Main.memForm->Text(), FormPage);
    EXPECT_EQ(W.Main.memSource->Text(), "<p>Message sent</p>\r\n");
    // The template "<prefix><number>" joins 777 and 123456 into one field.
    EXPECT_EQ(Http->Requests().back().Body, "number=777123456&text=Ahoj\r\n");
    // The editor's own file is untouched by the test definition.
    EXPECT_FALSE(W.Main.sysEditor->Modified);
    // The expected ending is 18 characters long; the folder before it differs from run to run.
    EXPECT_EQ(
        W.Main.TestDefinitionPath().substr(W.Main.TestDefinitionPath().size() - 18), "/TempDefs/test.def");
}

TEST_F(TestTabTest, StatusTellsWaitAndError)
{
    Enter(0, "<p>Please wait 45 s</p>");
    Send();
    // The page contains the definition's Timeout text, and the 45 seconds shown are taken from the
    // page.
    EXPECT_EQ(Status(), QStringLiteral("Timeout 45 s"));
    // The definition gives prefix 777 a length of 6, so a number of two digits ends in an error.
    Send(QStringLiteral("12"));
    EXPECT_EQ(Status(), Dict("error"));
}

TEST_F(TestTabTest, EnteringOffersNewPrefixesAndKeepsTheSelection)
{
    Enter();
    W.Main.cmbPrefix->setCurrentIndex(0);
    W.Main.pgcMain->setCurrentWidget(W.Main.tabPrefixes);
    W.AnswerPrefixDialog(QStringLiteral("601"), 6);
    W.Main.btnNewPrefix->click();
    W.Main.pgcMain->setCurrentWidget(W.Main.tabTest);
    EXPECT_EQ(W.Main.cmbPrefix->count(), 2);
    EXPECT_NE(W.Main.cmbPrefix->findText(QStringLiteral("601")), -1);
    EXPECT_EQ(W.Main.cmbPrefix->currentText(), QStringLiteral("777"));
}

// While the portal takes its time the window keeps handling events, and refuses a second send.
TEST_F(TestTabTest, WindowStaysResponsiveDuringASend)
{
    Enter(400);
    int Ticks = 0;
    bool SendEnabledDuring = true;
    QTimer Timer;
    QObject::connect(&Timer, &QTimer::timeout, [&] {
        ++Ticks;
        // Stays false once a single tick has found the button disabled.
        SendEnabledDuring = SendEnabledDuring && W.Main.btnSend->isEnabled();
    });
    Timer.start(20);
    Send();
    // A delay of 400 ms has room for about 20 ticks of 20 ms; asking for more than 5 leaves slack
    // for a slow machine.
    EXPECT_GT(Ticks, 5);
    EXPECT_FALSE(SendEnabledDuring);
    EXPECT_TRUE(W.Main.btnSend->isEnabled());
    EXPECT_EQ(Status(), QStringLiteral("Ok"));
}

} // namespace

namespace {

// The number and the message are kept between runs: the core saves them with the window's
// layout and gives them back to the next window.
TEST(TestTabKeepsTest, NumberAndMessageComeBackWithTheLayout)
{
    {
        // This window is gone before the next is made, so the texts can come back only through the
        // saved layout.
        TEditorWindow W;
        W.Main.edtNumber->setText(QStringLiteral("123456"));
        W.Main.edtMessage->setText(QStringLiteral("Ahoj světe"));
        AppCore->SaveLayout(&W.Main);
    }
    TEditorWindow Next;
    AppCore->RestoreLayout(&Next.Main);
    EXPECT_EQ(Next.Main.edtNumber->text(), QStringLiteral("123456"));
    EXPECT_EQ(Next.Main.edtMessage->text(), QStringLiteral("Ahoj světe"));
}

} // namespace
