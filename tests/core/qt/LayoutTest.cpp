/*
 * Checks how window placement and control values are kept between forms of the same name.
 * Placement goes to User/layout.dat under the form's name and the screen size, control values to
 * User/options.dat under form and control name. A test prepares a form, changes it and saves it,
 * then looks at the files or at a second form. The fixture fixes the screen size at 1024 x 768, so
 * section names do not depend on the machine.
 */
#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QWidget>

#include "CoreTestSupport.h"
#include "base/StIniFiles.h"
#include "core/StFormComponents.h"
#include "core/StSaveState.h"

namespace {

// A window designed at 300 x 200 with check boxes of Tags 1, 0 and 10 and a tagged edit.
struct TLayoutForm : QWidget {
    TLayoutForm()
    {
        setObjectName(QStringLiteral("frmLayout"));
        resize(300, 200);
        setMinimumSize(300, 200);
        // The tags sit at and around the limits of the kept range: 1 is inside, 0 and 10 are just
        // outside.
        for (const auto& [name, tag] : { std::pair { "chk1", 1 }, { "chk0", 0 }, { "chk10", 10 } }) {
            auto* box = new QCheckBox(QLatin1String(name), this);
            box->setObjectName(QLatin1String(name));
            SetTag(box, tag);
            // Counts clicked, which setChecked() does not emit, so changes made by a test itself
            // are not counted.
            connect(box, &QCheckBox::clicked, this, [this, box] { ++Clicks[box->objectName()]; });
        }
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edtNote"));
        SetTag(edit, 3);
    }
    QCheckBox* Box(const char* name) const { return findChild<QCheckBox*>(QLatin1String(name)); }
    std::map<QString, int> Clicks;
    QLineEdit* edit;
};

class LayoutTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        InstallLanguages();
        MakeCore();
        SetScreenSizeOverride(QSize(1024, 768));
    }
};

TEST_F(LayoutTest, EachScreenSizeKeepsItsOwnPlacement)
{
    {
        TLayoutForm form;
        Core->PrepareForm(&form);
        EXPECT_EQ(form.pos(), QPoint(0, 0));
        form.move(30, 40);
        form.resize(500, 400);
        Core->SaveLayout(&form);
    }
    // The screen size is part of the section name, so another size finds no entry.
    EXPECT_TRUE(TStIniFile(Dir() + "User/layout.dat").ValueExists("frmLayout (1024 x 768)", "Width"));
    SetScreenSizeOverride(QSize(1280, 1024));
    {
        TLayoutForm form;
        Core->PrepareForm(&form);
        // Nothing is saved for this size, so the form keeps its designed size at the origin.
        EXPECT_EQ(form.geometry(), QRect(0, 0, 300, 200));
    }
    SetScreenSizeOverride(QSize(1024, 768));
    TLayoutForm form;
    Core->PrepareForm(&form);
    EXPECT_EQ(form.pos(), QPoint(30, 40));
    EXPECT_EQ(form.size(), QSize(500, 400));
}

TEST_F(LayoutTest, OnlyTagsOneToNineKeepTheirValuesAndRunTheirHandlers)
{
    {
        TLayoutForm form;
        Core->PrepareForm(&form);
        for (const char* name : { "chk1", "chk0", "chk10" })
            form.Box(name)->setChecked(true);
        // The edit has Tag 3, so its text is kept as well.
        form.edit->setText(QStringLiteral("kept"));
        Core->SaveLayout(&form);
    }
    TLayoutForm form;
    Core->PrepareForm(&form);
    EXPECT_TRUE(form.Box("chk1")->isChecked());
    EXPECT_FALSE(form.Box("chk0")->isChecked());
    EXPECT_FALSE(form.Box("chk10")->isChecked());
    EXPECT_EQ(form.Clicks[QStringLiteral("chk1")], 1);
    // Looking up a name that was never clicked gives 0 in the map.
    EXPECT_EQ(form.Clicks[QStringLiteral("chk0")] + form.Clicks[QStringLiteral("chk10")], 0);
    EXPECT_EQ(form.edit->text(), QStringLiteral("kept"));
    // Control values are written apart from the placement, to options.dat.
    EXPECT_EQ(TStIniFile(Dir() + "User/options.dat").ReadString("frmLayout.chk1", "Checked"), "1");
}

TEST_F(LayoutTest, ResetPutsTheDesignedLayoutBackAndSavesIt)
{
    TLayoutForm form;
    Core->PrepareForm(&form);
    // Preparing twice is deliberate: the reset action must still exist just once, or its shortcut
    // would become ambiguous.
    Core->PrepareForm(&form);
    const QList<QAction*> resets = form.findChildren<QAction*>(QStringLiteral("actResetForm"));
    ASSERT_EQ(resets.size(), 1);
    EXPECT_EQ(resets[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+R")));
    EXPECT_EQ(resets[0]->text(), QStringLiteral("Reset window layout"));
    EXPECT_EQ(form.contextMenuPolicy(), Qt::CustomContextMenu);
    form.move(50, 60);
    form.resize(640, 480);
    form.Box("chk1")->setChecked(true);
    // Has to undo the move, the new size and the checked box together.
    resets[0]->trigger();
    EXPECT_EQ(form.geometry(), QRect(0, 0, 300, 200));
    EXPECT_FALSE(form.Box("chk1")->isChecked());
    TStIniFile layout(Dir() + "User/layout.dat");
    EXPECT_EQ(layout.ReadInteger("frmLayout (1024 x 768)", "Width", 0), 300);
    // The default of -1 tells a saved 0 from a missing entry.
    EXPECT_EQ(layout.ReadInteger("frmLayout (1024 x 768)", "Left", -1), 0);
}

TEST_F(LayoutTest, MaximisedWindowIsSavedWithoutPlaceAndOpensMaximised)
{
    {
        TLayoutForm form;
        Core->PrepareForm(&form);
        form.setWindowState(Qt::WindowMaximized);
        Core->SaveLayout(&form);
    }
    TStIniFile layout(Dir() + "User/layout.dat");
    EXPECT_EQ(layout.ReadInteger("frmLayout (1024 x 768)", "State", 0), 1);
    // Without a Left entry, a maximised window's coordinates cannot be taken for its normal place.
    EXPECT_FALSE(layout.ValueExists("frmLayout (1024 x 768)", "Left"));
    TLayoutForm form;
    Core->PrepareForm(&form);
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
}

TEST_F(LayoutTest, CentredWindowKeepsNoPlacementButItsControls)
{
    TLayoutForm form;
    // The position must be set before PrepareForm, which acts on it.
    SetFormPosition(&form, poScreenCenter);
    Core->PrepareForm(&form);
    EXPECT_FALSE(form.testAttribute(Qt::WA_Moved)); // Qt still centres it when it is shown
    form.Box("chk1")->setChecked(true);
    Core->SaveLayout(&form);
    // No State entry means that no placement was written, while the check box below is still
    // saved.
    EXPECT_FALSE(TStIniFile(Dir() + "User/layout.dat").ValueExists("frmLayout (1024 x 768)", "State"));
    EXPECT_EQ(TStIniFile(Dir() + "User/options.dat").ReadString("frmLayout.chk1", "Checked"), "1");
}

TEST_F(LayoutTest, UnchangedLayoutIsNotWrittenAgain)
{
    TLayoutForm form;
    Core->PrepareForm(&form);
    // The first save creates the file whose inode the later ones are compared with.
    Core->SaveLayout(&form);
    struct stat first { };
    ASSERT_EQ(::stat((Dir() + "User/layout.dat").c_str(), &first), 0);
    Core->SaveLayout(&form);
    struct stat second { };
    ASSERT_EQ(::stat((Dir() + "User/layout.dat").c_str(), &second), 0);
    EXPECT_EQ(first.st_ino, second.st_ino); // a save replaces the file, so a new one has a new inode
    // A real change must still be written, which shows that saving was skipped for equal content
    // and not altogether.
    form.move(5, 5);
    Core->SaveLayout(&form);
    struct stat third { };
    ASSERT_EQ(::stat((Dir() + "User/layout.dat").c_str(), &third), 0);
    EXPECT_NE(first.st_ino, third.st_ino);
}

} // namespace
