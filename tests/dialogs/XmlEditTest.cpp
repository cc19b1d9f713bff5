/*
 * Runs the modal edit dialogs of TStXmlEdit from the description text to the values handed back to
 * the host. Execute reads Fields, lets the host translate titles and supply values and combo
 * entries, builds the controls on their pages, and after OK checks the input and passes it to
 * OnSetValues. Because Execute blocks until the window closes, a test hands its clicks and checks
 * to WhenShown first, and that step also has to close the window. Control pointers in Params may
 * be used only while the window is open.
 */
#include "ui/StButton.h"
#include "ui/StNumEdit.h"
#include "ui/StPageControl.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include "tests/dialogs/DialogTestHelpers.h"

namespace {

using XmlEditTest = TDialogTest;

// Installed fonts differ between machines, so the font field is given a family that exists on this
// one. The result is empty if no family is scalable.
std::string FirstScalableFont()
{
    for (const QString& Family : QFontDatabase::families())
        if (QFontDatabase::isSmoothlyScalable(Family))
            return FromQString(Family);
    return {};
}

TEST_F(XmlEditTest, EveryKindRoundTripsThroughItsControl)
{
    TStXmlEdit Edit;
    Edit.SetName("sysAll");
    Edit.Fields.SetText(
        "<string id=\"s\"><integer id=\"i\"><float id=\"f\"><date id=\"d\"><time id=\"t\">"
        "<combo id=\"c\"><combo id=\"l\" subtype=\"list\"><boolean id=\"b\"><image id=\"img\">"
        "<file id=\"file\"><folder id=\"dir\"><password id=\"pwd\"><progress id=\"p\">"
        "<label id=\"lbl\"><font id=\"font\"><hotkey id=\"key\">"
        "<group id=\"m\" title=\"Notes\"><memo id=\"memo\" group=\"m\">");
    // The byte 9A lies outside ASCII and must survive the way into the control's Unicode text and
    // back. The date has to keep its fraction of a day, and the memo its CR LF line break.
    const std::vector<std::pair<std::string, TVariant>> Values = { { "s", std::string("text \x9a") },
        { "i", 42.0 }, { "f", 2.5 }, { "d", 45000.75 }, { "t", 0.25 }, { "c", std::string("typed") },
        { "l", std::string("second") }, { "b", true }, { "img", std::string("/a.png") },
        { "file", std::string("/f.txt") }, { "dir", std::string("/d") }, { "pwd", std::string("secret") },
        { "p", 30 }, { "lbl", std::string("caption") }, { "font", FirstScalableFont() }, { "key", 16397 },
        { "memo", std::string("line 1\r\nline 2") } };
    Edit.OnGetValues = [&](TStXmlEdit&, TEditParams& P) {
        for (const auto& [Id, V] : Values)
            P.FieldById(Id).Value = V;
    };
    // Only the list combo gets entries, so "second" is found at index 1. The plain combo has none
    // and must still keep its typed text.
    Edit.OnGetCombo = [](TStXmlEdit&, const std::string& Id, TEditParams&, TStringList& Items) {
        if (Id == "l")
            Items.SetText("first\nsecond\nthird");
    };
    // Counting the calls shows that the comparisons in the callback ran at all; without it, a
    // callback that was never reached would pass unnoticed.
    int SetCalls = 0;
    Edit.OnSetValues = [&](TStXmlEdit&, TEditParams& P) {
        ++SetCalls;
        for (const auto& [Id, V] : Values) {
            SCOPED_TRACE(Id);
            EXPECT_TRUE(VarSame(P.FieldById(Id).Value, V)) << VarToStr(P.FieldById(Id).Value);
        }
        EXPECT_EQ(P.FieldById("l").ItemIndex, 1);
        // A ticked boolean reports index 1, while a plain text field stays at -1.
        EXPECT_EQ(P.FieldById("b").ItemIndex, 1);
        EXPECT_EQ(P.FieldById("s").ItemIndex, -1);
    };
    WhenShown([&](TfrmXmlEdit& Form) {
        // Control names consist of the component's name, "Ctrl" and the field's position. The
        // combo "c" is the sixth field, so its number is 5.
        EXPECT_EQ(Form.findChild<QWidget*>("sysAllCtrl5"), Edit.Params().FieldById("c").Control);
        QTest::mouseClick(Form.btnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(Edit.Execute(emNew));
    EXPECT_EQ(SetCalls, 1);
    EXPECT_EQ(CurrentXmlEditForm(), nullptr);
    // The records outlive the window, but their widget pointers are reset, since the widgets are
    // gone.
    EXPECT_EQ(Edit.Params().Items[0].Control, nullptr) << "no reference outlives the window";
}

TEST_F(XmlEditTest, EventOrderAndLowerCasedChangeIds)
{
    TStXmlEdit Edit;
    std::vector<std::string> Events;
    Edit.Fields.SetText("<string id=\"MixedCase\"><combo id=\"Pick\" subtype=\"list\"><string>");
    Edit.BeforeExecute = [&](TStXmlEdit&) { Events.push_back("before"); };
    Edit.OnTranslateValues = [&](TStXmlEdit&, TEditParams& P) {
        Events.push_back("translate");
        // Titles set here still reach the boxes, because translation comes before the window is
        // built.
        P.Items[2].Title = "No id";
    };
    Edit.OnGetValues = [&](TStXmlEdit&, TEditParams&) { Events.push_back("get"); };
    Edit.OnGetCombo = [&](TStXmlEdit&, const std::string& Id, TEditParams&, TStringList& Items) {
        Events.push_back("combo " + Id);
        Items.Add("one");
    };
    Edit.OnChange = [&](TStXmlEdit&, const std::string& Id, TEditParams& P) {
        Events.push_back("change " + Id + "=" + VarToStr(P.FieldById(Id).Value));
    };
    Edit.OnCheckValues = [&](TStXmlEdit&, TEditParams&) { Events.push_back("check"); };
    Edit.OnSetValues = [&](TStXmlEdit&, TEditParams&) { Events.push_back("set"); };
    WhenShown([&](TfrmXmlEdit& Form) {
        EXPECT_EQ(Edit.Params().Items[2].Box->title(), QString("No id"));
        // The keys arrive one by one, so "ab" causes two change events, "a" and "ab".
        QTest::keyClicks(Edit.Params().Items[0].Control, "ab");
        QTest::mouseClick(Form.btnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(Edit.Execute(emNone));
    // Loading the values already raises one change event for each field with an id; the third
    // field has none and stays silent. OnGetCombo receives the id as written, OnChange in lower
    // case, which FieldById accepts because it ignores case.
    const std::vector<std::string> Want = { "before", "translate", "get", "combo Pick",
        "change mixedcase=", "change pick=", "change mixedcase=a", "change mixedcase=ab", "check", "set" };
    EXPECT_EQ(Events, Want);
}

TEST_F(XmlEditTest, RequiredFieldsMustNotBeEmpty)
{
    // Each Fill does just enough to make its field count as filled: text around blanks, a tick,
    // the first list entry, a number other than 0. The casts rely on the kind named in the
    // description beside them.
    const struct {
        const char* Description;
        std::function<void(TEditItem&)> Fill;
    } Rows[] = {
        { "<string title=\"Name\" required>",
            [](TEditItem& F) { static_cast<QLineEdit*>(F.Control)->setText(" x "); } },
        { "<boolean title=\"Agree\" required>",
            [](TEditItem& F) { static_cast<QCheckBox*>(F.Control)->setChecked(true); } },
        { "<combo title=\"Kind\" subtype=\"list\" required>",
            [](TEditItem& F) { static_cast<QComboBox*>(F.Control)->setCurrentIndex(0); } },
        { "<integer title=\"Count\" required>",
            [](TEditItem& F) { static_cast<TStNumEdit*>(F.Control)->SetValue(-3); } },
    };
    for (const auto& R : Rows) {
        SCOPED_TRACE(R.Description);
        // Messages pile up across the rows, so the count of one error below needs an empty list at
        // the start of each row.
        StDialogHooks::ClearShownMessages();
        TStXmlEdit Edit;
        Edit.Fields.SetText(std::string("<string id=\"other\">") + R.Description);
        Edit.OnGetCombo
            = [](TStXmlEdit&, const std::string&, TEditParams&, TStringList& Items) { Items.Add("a"); };
        WhenShown([&](TfrmXmlEdit& Form) {
            TEditItem& F = Edit.Params().Items[1];
            // The field before it is empty too, but it is not required, so it comes second.
            EXPECT_TRUE(Focused(F.Control)) << "the empty required field takes the focus";
            // With the focus moved away, the check below proves that the refused OK brings it
            // back.
            Edit.Params().Items[0].Control->setFocus();
            QTest::mouseClick(Form.btnOk, Qt::LeftButton);
            EXPECT_TRUE(Form.isVisible());
            EXPECT_EQ(Errors().size(), 1u);
            EXPECT_FALSE(F.Valid);
            EXPECT_TRUE(Focused(F.Control));
            R.Fill(F);
            QTest::mouseClick(Form.btnOk, Qt::LeftButton);
        });
        EXPECT_TRUE(Edit.Execute(emNew));
        // Still one error: the second OK passed without a further message.
        EXPECT_EQ(Errors().size(), 1u);
    }
}

TEST_F(XmlEditTest, HostRejectionAndRaisedErrorsKeepTheWindowOpen)
{
    TStXmlEdit Edit;
    Edit.Fields.SetText("<string id=\"a\" value=\"1\"><string id=\"b\" value=\"2\">");
    int Checks = 0;
    // The first check marks a field as invalid, the second throws and the third accepts. Nothing
    // here sets Valid back to true, so the dialog must not carry the mark over to later checks.
    Edit.OnCheckValues = [&](TStXmlEdit&, TEditParams& P) {
        ++Checks;
        if (Checks == 1)
            P.FieldById("b").Valid = false;
        if (Checks == 2)
            throw std::runtime_error("not this way");
    };
    WhenShown([&](TfrmXmlEdit& Form) {
        QTest::mouseClick(Form.btnOk, Qt::LeftButton);
        EXPECT_TRUE(Form.isVisible());
        EXPECT_TRUE(Focused(Edit.Params().FieldById("b").Control));
        Edit.Params().FieldById("a").Control->setFocus();
        EXPECT_TRUE(Form.actOk->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Return)));
        // Ends the dialog through the action instead of the button; both must lead to the same
        // check.
        Form.actOk->trigger();
        EXPECT_TRUE(Form.isVisible());
        // The single error comes from the exception. A host that only clears Valid gets the focus
        // moved but no message shown.
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_EQ(StDialogHooks::ShownMessages().back().Source, "not this way")
            << "shown by the core's handler";
        QTest::mouseClick(Form.btnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(Edit.Execute(emEdit));
    EXPECT_EQ(Checks, 3);
}

TEST_F(XmlEditTest, CancelAndEscape)
{
    TStXmlEdit Edit;
    // The required field stays empty, so any check made while cancelling would show an error.
    Edit.Fields.SetText("<string id=\"a\" required>");
    bool Set = false;
    Edit.OnSetValues = [&](TStXmlEdit&, TEditParams&) { Set = true; };
    WhenShown([&](TfrmXmlEdit& Form) { QTest::keyClick(&Form, Qt::Key_Escape); });
    EXPECT_FALSE(Edit.Execute(emNew));
    EXPECT_FALSE(Set);
    EXPECT_TRUE(Errors().empty()) << "cancelling checks nothing";

    Edit.AllowCancel = false;
    // Without AllowCancel neither Escape nor closing the window gets out, so the field has to be
    // filled and OK clicked.
    WhenShown([&](TfrmXmlEdit& Form) {
        EXPECT_FALSE(Form.btnCancel->isEnabled());
        QTest::keyClick(&Form, Qt::Key_Escape);
        Form.close();
        EXPECT_TRUE(Form.isVisible());
        static_cast<QLineEdit*>(Edit.Params().Items[0].Control)->setText("x");
        QTest::mouseClick(Form.btnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(Edit.Execute(emNew));
    EXPECT_TRUE(Set);
}

// A text field becomes read-only, a check box is disabled and a label is left alone. Execute still
// returns true on OK, so a host must not take that result as a sign of changed values.
TEST_F(XmlEditTest, ViewModeIsReadOnlyAndFocusesOk)
{
    TStXmlEdit Edit;
    Edit.Fields.SetText("<string id=\"a\" value=\"x\"><label id=\"l\" value=\"v\"><boolean id=\"b\">");
    bool Set = false;
    Edit.OnSetValues = [&](TStXmlEdit&, TEditParams&) { Set = true; };
    WhenShown([&](TfrmXmlEdit& Form) {
        EXPECT_TRUE(Focused(Form.btnOk));
        EXPECT_TRUE(Control<QLineEdit>(Edit, "a")->isReadOnly());
        EXPECT_FALSE(Control<QCheckBox>(Edit, "b")->isEnabled());
        EXPECT_TRUE(Edit.Params().FieldById("l").Control->isEnabled());
        QTest::mouseClick(Form.btnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(Edit.Execute(emView));
    EXPECT_FALSE(Set);
}

TEST_F(XmlEditTest, MultiEditAppliesOnlyTickedFields)
{
    TStXmlEdit Edit;
    Edit.MultiEdit = true;
    Edit.Fields.SetText("<string id=\"a\" required><string id=\"b\"><boolean id=\"c\" title=\"Flag\">");
    Edit.OnGetValues = [](TStXmlEdit&, TEditParams& P) { P.FieldById("a").Value = std::string("kept"); };
    WhenShown([&](TfrmXmlEdit& Form) {
        // Every field starts with an unticked box and a hidden control, even the one that already
        // has a value.
        for (int I = 0; I < 3; ++I) {
            ASSERT_NE(Edit.Params().Items[I].Check, nullptr);
            EXPECT_FALSE(Edit.Params().Items[I].Control->isVisible());
        }
        EXPECT_EQ(Edit.Params().FieldById("c").Box->title(), QString("Flag"));
        QTest::mouseClick(Edit.Params().FieldById("b").Check, Qt::LeftButton);
        EXPECT_TRUE(Edit.Params().FieldById("b").Control->isVisible());
        QTest::keyClicks(Edit.Params().FieldById("b").Control, "new");
        // Clearing an unticked field must have no effect: its control is not read, "kept" stays,
        // and the empty required field raises no error.
        static_cast<QLineEdit*>(Edit.Params().FieldById("a").Control)->clear();
        QTest::mouseClick(Form.btnOk, Qt::LeftButton);
    });
    bool Set = false;
    // The host receives ticked and unticked fields alike and has to look at Apply before it stores
    // a value.
    Edit.OnSetValues = [&](TStXmlEdit&, TEditParams& P) {
        Set = true;
        EXPECT_FALSE(P.FieldById("a").Apply);
        EXPECT_EQ(VarToStr(P.FieldById("a").Value), "kept");
        EXPECT_TRUE(P.FieldById("b").Apply);
        EXPECT_EQ(VarToStr(P.FieldById("b").Value), "new");
        EXPECT_FALSE(P.FieldById("c").Apply);
    };
    EXPECT_TRUE(Edit.Execute(emEdit));
    EXPECT_TRUE(Set);
    EXPECT_TRUE(Errors().empty());

    // For a new record the tick boxes are left out although MultiEdit is still set, and fields
    // then apply without a tick.
    WhenShown([&](TfrmXmlEdit& Form) {
        EXPECT_EQ(Edit.Params().Items[1].Check, nullptr);
        static_cast<QLineEdit*>(Edit.Params().Items[0].Control)->setText("x");
        QTest::mouseClick(Form.btnOk, Qt::LeftButton);
    });
    Edit.OnSetValues = [](TStXmlEdit&, TEditParams& P) { EXPECT_TRUE(P.Items[2].Apply); };
    EXPECT_TRUE(Edit.Execute(emNew));
}

TEST_F(XmlEditTest, ListComboStartsAtItsIndex)
{
    TStXmlEdit Edit;
    // The first combo takes index 2 of "c", "a", "b", which is "b". The second has an index of 0
    // as well as the value "b", and the value wins, giving index 2. The third is sorted, so "a"
    // moves to the front.
    Edit.Fields.SetText(
        "<combo id=\"c\" subtype=\"List\" index=\"2\"><combo id=\"v\" subtype=\"list\" index=\"0\""
        " value=\"b\"><combo id=\"s\" sorted>");
    Edit.OnGetCombo
        = [](TStXmlEdit&, const std::string&, TEditParams&, TStringList& Items) { Items.SetText("c\na\nb"); };
    WhenShown([&](TfrmXmlEdit& Form) {
        EXPECT_EQ(Control<QComboBox>(Edit, "c")->currentText(), QString("b"));
        EXPECT_EQ(Control<QComboBox>(Edit, "v")->currentIndex(), 2);
        EXPECT_EQ(Control<QComboBox>(Edit, "s")->itemText(0), QString("a"));
        // OldValue takes the text of the starting entry, although the description gave only an
        // index.
        EXPECT_EQ(VarToStr(Edit.Params().FieldById("c").OldValue), "b");
        Form.reject();
    });
    EXPECT_FALSE(Edit.Execute(emNew));
}

TEST_F(XmlEditTest, PagesFollowTheGroups)
{
    // The main page loses its tab when no field uses it, and so does a group without fields. Group
    // "x" does not exist, so its field goes to the main page and adds no tab. VisibleTabs has no
    // meaning where the pages are not shown.
    const struct {
        const char* Name;
        std::string Description;
        bool PagesShown;
        int VisibleTabs;
    } Rows[] = {
        { "no groups", "<string id=\"a\"><string id=\"b\" nowrap><string id=\"c\">", false, 0 },
        { "only grouped fields",
            "<group id=\"g\" title=\"G\"><group id=\"h\" title=\"H\"><string group=\"g\">"
            "<string group=\"H\">",
            true, 2 },
        { "main and a group", "<string><group id=\"g\" title=\"G\"><string group=\"g\"><string group=\"x\">",
            true, 2 },
        { "empty group", "<group id=\"e\" title=\"E\"><string>", true, 1 },
    };
    for (const auto& R : Rows) {
        SCOPED_TRACE(R.Name);
        TStXmlEdit Edit;
        Edit.Fields.SetText(R.Description);
        WhenShown([&](TfrmXmlEdit& Form) {
            EXPECT_EQ(Form.pgcMain->isVisible(), R.PagesShown);
            // Unused tabs are hidden, not removed, so count() alone would give too many.
            int Visible = 0;
            for (int Tab = 0; Tab < Form.pgcMain->count(); ++Tab)
                Visible += Form.pgcMain->isTabVisible(Tab) ? 1 : 0;
            if (R.PagesShown)
                EXPECT_EQ(Visible, R.VisibleTabs);
            else
                EXPECT_EQ(Form.pnlClient->frameShadow(), QFrame::Sunken);
            Form.reject();
        });
        Edit.Execute(emNew);
    }
}

TEST_F(XmlEditTest, LayoutRowsAndTheScreenCap)
{
    TStXmlEdit Edit;
    // The nowrap flag keeps the next field in the same row, while "b" ends that row. Both widths
    // are 100, as $64 is hexadecimal.
    Edit.Fields.SetText(
        "<string id=\"a\" nowrap width=\"100\"><string id=\"b\" width=\"$64\"><string id=\"c\">");
    WhenShown([&](TfrmXmlEdit& Form) {
        const QRect A = Edit.Params().FieldById("a").Box->geometry();
        const QRect B = Edit.Params().FieldById("b").Box->geometry();
        const QRect C = Edit.Params().FieldById("c").Box->geometry();
        EXPECT_EQ(A.top(), B.top());
        // The next field starts after the width of 100 plus a gap of 10, scaled like the window.
        EXPECT_EQ(B.left(), A.left() + Form.Scaled(110));
        EXPECT_EQ(C.left(), A.left());
        // Rows lie 48 design pixels apart.
        EXPECT_EQ(C.top(), A.top() + Form.Scaled(48));
        Form.reject();
    });
    Edit.Execute(emNew);

    std::string Tall = "<group id=\"g\" title=\"G\">";
    // 300 rows of 48 come to 14400 design pixels, far more than a usual screen. The 300 additional
    // groups stay empty.
    for (int I = 0; I < 300; ++I)
        Tall += "<string id=\"f" + std::to_string(I) + "\" group=\"g\"><group id=\"x" + std::to_string(I)
            + "\" title=\"T\">";
    Edit.Fields.SetText(Tall);
    WhenShown([&](TfrmXmlEdit& Form) {
        const QRect Screen = Form.screen()->availableGeometry();
        EXPECT_LE(Form.height(), Screen.height() - 100);
        // The last field lies below the window's edge, so the height was capped and the fields
        // were not squeezed.
        EXPECT_GT(Edit.Params().Items[299].Box->geometry().bottom(), Form.height());
        Form.reject();
    });
    Edit.Execute(emNew);
}

TEST_F(XmlEditTest, EmptyDescriptionKeepsTheDesignSize)
{
    TStXmlEdit Edit;
    WhenShown([&](TfrmXmlEdit& Form) {
        // With no fields there is nothing to fit the window to, and OK still succeeds.
        EXPECT_EQ(Form.size(), QSize(457, 150));
        QTest::mouseClick(Form.btnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(Edit.Execute(emNew));
}

TEST_F(XmlEditTest, EnableFieldAndUnknownIds)
{
    TStXmlEdit Edit;
    Edit.Fields.SetText("<string id=\"a\"><combo id=\"b\"><label id=\"c\">");
    WhenShown([&](TfrmXmlEdit& Form) {
        // The id is matched in any case. Disabling makes a text field read-only but turns a combo
        // off completely, and enabling undoes it.
        Edit.EnableField("A", false);
        Edit.EnableField("b", false);
        EXPECT_TRUE(Control<QLineEdit>(Edit, "a")->isReadOnly());
        EXPECT_FALSE(Control<QComboBox>(Edit, "b")->isEnabled());
        Edit.EnableField("b", true);
        EXPECT_TRUE(Control<QComboBox>(Edit, "b")->isEnabled());
        // An unknown id throws instead of being ignored, so a misspelt one shows up at once.
        EXPECT_THROW(Edit.EnableField("zz", true), EStFieldIdError);
        Form.reject();
    });
    Edit.Execute(emNew);
}

TEST_F(XmlEditTest, TitlesTranslatedByOwnerAndName)
{
    QObject Owner;
    // The translation is looked up under the owner's object name together with the component's
    // name, so changing either string loses it. Field "a" has no entry and keeps its own title.
    Owner.setObjectName("frmTitles");
    auto* Edit = new TStXmlEdit(&Owner);
    Edit->SetName("sysTitles");
    Edit->Fields.SetText("<string id=\"a\" title=\"Own\"><string id=\"b\" title=\"Own\">");
    Edit->OnTranslateValues = [](TStXmlEdit&, TEditParams& P) {
        // The looked-up titles are already in place when this event runs, so a host can still
        // replace them.
        EXPECT_EQ(P.Items[1].Title, "Translated && title") << "before the host's own titles";
    };
    WhenShown([&](TfrmXmlEdit& Form) {
        EXPECT_EQ(Edit->Params().FieldById("a").Box->title(), QString("Own"));
        Form.reject();
    });
    Edit->Execute(emNew);

    TStXmlEdit Lone;
    Lone.SetName("sysLone");
    Lone.Fields.SetText("<string id=\"a\" title=\"Own\">");
    WhenShown([](TfrmXmlEdit& Form) { Form.reject(); });
    Lone.Execute(emNew);
    // The title can be read after the window has closed, because only the widget pointers are
    // reset.
    EXPECT_EQ(Lone.Params().Items[0].Title, "Lone title") << "without an owner the section is the own name";
}

TEST_F(XmlEditTest, InitialFocusRules)
{
    // The focus flag beats an empty field. Otherwise the first empty field is taken, a filled
    // optional one comes before a filled required one, and if nothing else fits the first field is
    // used. Disabled fields are passed over: in the first row fields 0 to 2 are disabled or
    // filled, so field 3 gets the focus.
    const struct {
        const char* Description;
        int Focused;
    } Rows[] = {
        { "<string disabled><string value=\"x\" required><string value=\"y\"><string>", 3 },
        { "<string><string value=\"b\" focus>", 1 },
        { "<string value=\"a\"><string required>", 1 },
        { "<string value=\"a\" required><string value=\"b\">", 1 },
        { "<string value=\"a\" required><string value=\"b\" required>", 0 },
        { "<string disabled><string disabled>", 0 },
        { "<group id=\"g\" title=\"G\"><string value=\"a\"><string group=\"g\">", 1 },
    };
    for (const auto& R : Rows) {
        SCOPED_TRACE(R.Description);
        TStXmlEdit Edit;
        Edit.Fields.SetText(R.Description);
        WhenShown([&](TfrmXmlEdit& Form) {
            EXPECT_TRUE(Focused(Edit.Params().Items[R.Focused].Control));
            // A field on another page needs that page in front, as in the last row. Without groups
            // the pages are hidden and there is nothing to check.
            EXPECT_TRUE(Form.pgcMain->currentWidget()->isAncestorOf(Edit.Params().Items[R.Focused].Control)
                || Form.pgcMain->isHidden());
            Form.reject();
        });
        Edit.Execute(emNew);
    }
}

TEST_F(XmlEditTest, MemoFillsItsTabAndNamesAnUntitledOne)
{
    TStXmlEdit Edit;
    Edit.Fields.SetText("<string id=\"s\"><group id=\"n\"><memo id=\"m\" title=\"Notes\" group=\"n\">");
    WhenShown([&](TfrmXmlEdit& Form) {
        const TEditItem& Memo = Edit.Params().FieldById("m");
        // The memo takes the whole page, so its box is not shown, and its title goes to the tab
        // because the group has none.
        EXPECT_TRUE(Memo.Box->isHidden());
        const int Tab = Form.pgcMain->indexOf(Edit.Groups().Items[0].Sheet);
        EXPECT_EQ(Form.pgcMain->tabText(Tab), QString("Notes"));
        // The page is brought to the front before measuring, since a page that was never shown may
        // not have its final size yet.
        Form.pgcMain->setCurrentIndex(Tab);
        EXPECT_EQ(Memo.Control->width(), Memo.Control->parentWidget()->width());
        Form.reject();
    });
    Edit.Execute(emNew);
}

} // namespace
