/*
 * Tests the progress window, which Execute opens without blocking and which stays until
 * EndProgress. The tests play the host that reports positions and the user who clicks pause,
 * cancel, minimize and setup. Time comes from the fixture's Clock, so a test moves Clock first and
 * then calls SetFieldProgress, which makes percentage, speed and remaining time exact numbers.
 */
#include "ui/StButton.h"
#include "ui/StPageControl.h"
#include <QGroupBox>
#include <QTest>
#include <QTimer>

#include "base/DateTimeUtils.h"
#include "tests/dialogs/DialogTestHelpers.h"

namespace {

// A TDateTime counts days, and a day has 24 * 60 * 60 * 1000 = 86400000 milliseconds.
constexpr double Ms = 1.0 / 86400000.0;

class ProgressTest : public TDialogTest {
protected:
    void SetUp() override
    {
        TDialogTest::SetUp();
        // The lambda reads the member at each call, so a change to Clock shows at the next update.
        TStXmlEdit::SetClock([this] { return Clock; });
        Owner.setObjectName("frmOwner");
        Owner.show();
        Edit = new TStXmlEdit(&Owner);
        Edit->SetName("sysProgress");
        Edit->Title = "Working";
        Edit->Fields.SetText("<label id=\"l\" title=\"Now\"><progress id=\"p\" title=\"Done\" setcaption>"
                             "<progress id=\"q\" title=\"Files\">");
    }
    void TearDown() override
    {
        // A test may have ended the progress already, so EndProgress must accept having no window.
        Edit->EndProgress();
        TDialogTest::TearDown();
    }
    // Opens the progress window and makes it the active one, as the system's buttons need.
    TfrmXmlEdit* Open()
    {
        Edit->Execute(emProgress);
        TfrmXmlEdit* Form = CurrentXmlEditForm();
        Form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Form));
        return Form;
    }
    QString Caption(const char* Id) { return Edit->Params().FieldById(Id).Box->title(); }
    QString Hint(const char* Id) { return Edit->Params().FieldById(Id).Box->toolTip(); }

    TDateTime Clock = 45000.0;
    QWidget Owner;
    TStXmlEdit* Edit = nullptr;
};

TEST_F(ProgressTest, OpensWithoutBlockingAndDisablesTheOwner)
{
    // Without a window the id is not even looked up. While the window is open an unknown id
    // throws, and after EndProgress it is ignored again.
    Edit->SetFieldValue("unknown", std::string("before the window: nothing happens"));
    // False comes back at once and says nothing about the user's choice.
    EXPECT_FALSE(Edit->Execute(emProgress));
    TfrmXmlEdit* Form = CurrentXmlEditForm();
    ASSERT_NE(Form, nullptr);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(Owner.isEnabled());
    EXPECT_TRUE(Form->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(Form->btnOk->isHidden());
    EXPECT_EQ(Form->btnCancel->x(), 4);
    EXPECT_FALSE(Form->btnMinimize->isHidden());
    EXPECT_FALSE(Form->btnPause->isHidden());
    EXPECT_EQ(Form->pgcMain->tabText(0), ToQString(Tr("progress")));

    Edit->SetFieldValue("l", std::string("file.zip"));
    EXPECT_EQ(VarToStr(Edit->Params().FieldById("l").Value), "file.zip");
    EXPECT_THROW(Edit->SetFieldValue("nope", 1), EStFieldIdError);

    Form->close();
    QTest::keyClick(Form, Qt::Key_Escape);
    QTest::keyClick(Form, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(CurrentXmlEditForm(), Form);
    EXPECT_TRUE(Form->isVisible()) << "only EndProgress closes a progress window";

    Edit->EndProgress();
    EXPECT_EQ(CurrentXmlEditForm(), nullptr);
    EXPECT_TRUE(Owner.isEnabled());
    Edit->SetFieldValue("nope", 1);
}

TEST_F(ProgressTest, PercentSuffixesAndTheEstimate)
{
    Edit->Execute(emProgress);
    // The first update only sets the starting point of the measurement: position 0 at the present
    // Clock.
    Edit->SetFieldProgress("p", 0, 1000, 1, " b");
    EXPECT_EQ(Caption("p"), QString("Done")) << "0 % is the value the bar already holds";
    EXPECT_EQ(Hint("p"), QString());

    Clock += 400 * Ms;
    Edit->SetFieldProgress("p", 50, 1000, 1, " b");
    EXPECT_EQ(Caption("p"), QString("Done (5 %)"));
    EXPECT_EQ(Hint("p"), QString()) << "no estimate within 500 ms";

    Clock += 200 * Ms;
    Edit->SetFieldProgress("p", 100, 1000, 1, " b");
    EXPECT_EQ(VarToInt(Edit->Params().FieldById("p").Value), 10);
    // 600 ms for 100 of 1000: 5.4 s to go at 167 per second.
    EXPECT_EQ(Hint("p"), ToQString(DurationText(5400, Tr("days", 1), false) + "\r\n167  b / s"));

    // After two days only 101 of 1000 are done, so the remaining 899 need almost 18 days and the
    // hint gets a days part. 10.1 % still shows as 10.
    Clock += 2 * 86400000.0 * Ms;
    Edit->SetFieldProgress("p", 101, 1000, 0, "");
    EXPECT_TRUE(Hint("p").contains(ToQString(" " + Tr("days", 1) + " "))) << Hint("p").toStdString();
    EXPECT_TRUE(Hint("p").endsWith(ToQString(" " + Tr("units", 1) + " / s")));
    EXPECT_EQ(Caption("p"), QString("Done (10 %)")) << "mode 0 leaves the caption";

    // A total of 0 must not lead to a division; the result is 0 %.
    Edit->SetFieldProgress("q", 3, 0, 1, "");
    EXPECT_EQ(VarToInt(Edit->Params().FieldById("q").Value), 0);
    EXPECT_EQ(Caption("q"), QString("Files")) << "an unchanged value is not shown again";
    // Mode 2 writes position and total instead of the percentage.
    Edit->SetFieldProgress("q", 1, 7, 2, "");
    EXPECT_EQ(Caption("q"), QString("Files (1 / 7)"));
    Edit->SetFieldProgress("q", 2, 200, 2, " b");
    EXPECT_EQ(Caption("q"), QString("Files (2 b / 200 b)"))
        << "mode 2 refreshes with the percentage unchanged";
}

TEST_F(ProgressTest, PauseHoldsTheHostAndRestartsTheMeasurement)
{
    TfrmXmlEdit* Form = Open();
    Edit->SetFieldProgress("p", 0, 1000, 1, "");
    Clock += 1000 * Ms;
    Edit->SetFieldProgress("p", 100, 1000, 1, "");
    QTest::mouseClick(Form->btnPause, Qt::LeftButton);
    EXPECT_TRUE(Form->Paused());
    // Pausing drops the starting point, so the paused time cannot count as work and lower the
    // speed.
    EXPECT_FALSE(Edit->Params().FieldById("p").Started);

    // The host's next update waits until the user plays again.
    int Ticks = 0;
    QTimer Resume;
    // While paused, SetFieldProgress keeps handling events and does not return. The timer fires
    // inside that call, and its third tick clicks pause again; without it the test would hang.
    QObject::connect(&Resume, &QTimer::timeout, [&] {
        if (++Ticks == 3) {
            QTest::mouseClick(Form->btnPause, Qt::LeftButton);
            Resume.stop();
        }
    });
    Resume.start(0);
    Clock += 60000 * Ms;
    Edit->SetFieldProgress("p", 500, 1000, 1, "");
    // Three ticks prove that the update really waited.
    EXPECT_GE(Ticks, 3);
    EXPECT_FALSE(Form->Paused());
    EXPECT_EQ(VarToInt(Edit->Params().FieldById("p").Value), 50);

    Clock += 1000 * Ms;
    Edit->SetFieldProgress("p", 600, 1000, 1, "");
    // The update that waited does not count as the new start, the next one does. From 600 to 700
    // in one second is 100 per second, so the remaining 300 take 3000 ms.
    EXPECT_EQ(Edit->Params().FieldById("p").StartPos, 600) << "measured afresh from the resume";
    Clock += 1000 * Ms;
    Edit->SetFieldProgress("p", 700, 1000, 1, "");
    EXPECT_EQ(Hint("p"),
        ToQString(DurationText(3000, Tr("days", 1), false) + "\r\n100 " + Tr("units", 1) + " / s"));
}

TEST_F(ProgressTest, CancelAsksAndMinimizeFollowsTheCaptionField)
{
    Edit->AllowCancel = true;
    TfrmXmlEdit* Form = Open();
    // No consent is prepared for this first click, so the question is asked but Canceled stays
    // false.
    QTest::mouseClick(Form->btnCancel, Qt::LeftButton);
    EXPECT_FALSE(Edit->Canceled);
    AnswerYes();
    QTest::mouseClick(Form->btnCancel, Qt::LeftButton);
    EXPECT_TRUE(Edit->Canceled);
    EXPECT_EQ(Questions(), (std::vector<std::string> { Tr("cancelop"), Tr("cancelop") }));
    EXPECT_TRUE(Form->isVisible()) << "cancelling is a request to the host";

    // Field p carries setcaption, so its caption becomes the title of the minimized window: 1 of 4
    // is 25 %.
    Edit->SetFieldProgress("p", 1, 4, 1, "");
    QTest::mouseClick(Form->btnMinimize, Qt::LeftButton);
    EXPECT_TRUE(Owner.isMinimized());
    EXPECT_EQ(Form->windowTitle(), QString("Done (25 %)"));
    Edit->SetFieldProgress("p", 2, 4, 1, "");
    EXPECT_EQ(Form->windowTitle(), QString("Done (50 %)"));
}

TEST_F(ProgressTest, RestoredFromTheTaskBarTheOwnerFollows)
{
    Owner.showMaximized();
    TfrmXmlEdit* Form = Open();
    Edit->SetFieldProgress("p", 1, 2, 1, "");
    QTest::mouseClick(Form->btnMinimize, Qt::LeftButton);
    ASSERT_TRUE(Owner.isMinimized());
    EXPECT_EQ(Form->windowTitle(), QString("Done (50 %)"));
    Form->showNormal();
    // Calling the timer's step directly spares the wait. It notices that the window is back, then
    // resets the title and restores the owner.
    Form->TimerStep();
    EXPECT_EQ(Form->windowTitle(), QString("Working"));
    EXPECT_TRUE(Owner.windowState().testFlag(Qt::WindowMaximized)) << "the owner gets its remembered state";
}

TEST_F(ProgressTest, SettingsOpenedFromTheWindowLeaveItsUpdatesWorking)
{
    Edit->CoreSetup = true;
    TfrmXmlEdit* Form = Open();
    EXPECT_FALSE(Form->btnSetup->isHidden());
    bool SetupShown = false;
    // The hook must be set before the click, because the click returns only after the settings
    // window has closed.
    WhenShown([&](TfrmXmlEdit& Setup) {
        SetupShown = Setup.windowTitle() == ToQString(Tr("coresetup", 8));
        Setup.reject();
    });
    QTest::mouseClick(Form->btnSetup, Qt::LeftButton);
    EXPECT_TRUE(SetupShown);
    // Closing the second window must make the progress window current again, otherwise the host's
    // updates would miss it.
    EXPECT_EQ(CurrentXmlEditForm(), Form);
    Edit->SetFieldValue("l", std::string("still updated"));
    EXPECT_EQ(VarToStr(Edit->Params().FieldById("l").Value), "still updated");
}

} // namespace
