/*
 * Drives the about window the way a user would and checks its texts, unit tree, list of other
 * programs, hidden code and modal display. The fixture starts a core with languages and pictures
 * installed, then replaces the static command opener with one that records commands in Opened.
 * Tests therefore see which address or program would be opened without launching anything. Most
 * tests create the form through the core, fill and show it, and hand it back with ReleaseForm; the
 * last one lets the core run the window itself.
 */
#include "ui/frmAboutU.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include "CoreTestSupport.h"
#include "core/QtText.h"
#include "core/StRegisterApp.h"
#include "ui/StButton.h"
#include "ui/StCommandLabel.h"
#include "ui/StListView.h"
#include "ui/StPageControl.h"
#include "ui/StTreeView.h"

namespace {

QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& prefix)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0).startsWith(prefix))
            return parent->child(i);
    return nullptr;
}

QTreeWidgetItem* Top(QTreeWidget* tree, const QString& prefix)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0).startsWith(prefix))
            return tree->topLevelItem(i);
    return nullptr;
}

// With FORMSMITH_SCREENSHOTS set, a picture of the window goes there.
void Shot(QWidget* form, const char* name)
{
    // Without the variable this does nothing, so ordinary runs write no pictures. The variable
    // holds a folder, and name becomes the file name with .png added.
    if (const char* folder = std::getenv("FORMSMITH_SCREENSHOTS")) {
        // The buttons load their pictures at their first paint.
        form->grab();
        QApplication::processEvents();
        form->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name) + ".png");
    }
}

class AboutTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        InstallLanguages();
        InstallPictures();
        MakeCore({}, "Sms Relayster Editor");
        Core->Start();
        InstallAboutWindow();
        Opened.clear();
        // The opener is static and outlives the fixture, so the previous one is kept for TearDown.
        SavedOpener = TStCommandLabel::CommandOpener;
        TStCommandLabel::CommandOpener = [this](const QString& command) { Opened << command; };
    }
    void TearDown() override
    {
        // The recording lambda holds this, so it must be gone before the fixture is destroyed.
        TStCommandLabel::CommandOpener = SavedOpener;
        CoreTest::TearDown();
    }

    QStringList Opened;
    std::function<void(const QString&)> SavedOpener;
};

TEST_F(AboutTest, PagesShowTheProgramTheCoreAndItsUnits)
{
    TfrmAbout* form = nullptr;
    Core->CreateCoreForm(form);
    form->Fill();
    form->show();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Sms Relayster Editor"));
    EXPECT_EQ(form->lblApp->text(), QStringLiteral("Sms Relayster Editor 1.0"));
    EXPECT_EQ(form->lblEmail->Command, QStringLiteral("mailto:info@quillworks.example"));
    EXPECT_EQ(form->pgcMain->currentWidget(), form->tabAbout);
    EXPECT_EQ(form->btnOk->text(), QStringLiteral("&OK"));
    EXPECT_EQ(form->btnSysInfo->toolTip(), QStringLiteral("System information"));
    EXPECT_EQ(form->lsvOther->headerItem()->text(2), QStringLiteral("Last run"));
    EXPECT_EQ(form->lblLastRunInfo->text(), QStringLiteral("Last run"));
    EXPECT_EQ(form->lblCoreVersion->text(), QStringLiteral("2.14.1"));
    Shot(form, "about-app");

    form->pgcMain->setCurrentWidget(form->tabCompiler);
    Shot(form, "about-core");
    form->pgcMain->setCurrentWidget(form->tabComponents);
    QTreeWidgetItem* core = Top(form->trvComponents, QStringLiteral("StAppCore 2.14.1"));
    // A missing row ends the test here, before Child would dereference a null parent.
    ASSERT_NE(core, nullptr);
    QTreeWidgetItem* guard = Child(core, QStringLiteral("StOneInstance"));
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->text(0), QStringLiteral("StOneInstance 1.03, \u00A9 Quillworks"));
    QTreeWidgetItem* http = Top(form->trvComponents, QStringLiteral("StHttpRequest 1.21"));
    ASSERT_NE(http, nullptr);
    EXPECT_NE(Child(http, QStringLiteral("StDownloader 1.1")), nullptr);
    // StDownloader belongs under StHttpRequest, so it must not appear a second time as a top row.
    EXPECT_EQ(Top(form->trvComponents, QStringLiteral("StDownloader")), nullptr);
    EXPECT_NE(Top(form->trvComponents, QStringLiteral("libcurl ")), nullptr);
    form->trvComponents->expandAll();
    Shot(form, "about-units");

    // The popup offers a unit's page, or else the maker's address, for the node under the mouse.
    const struct {
        QTreeWidgetItem* Node;
        QStringList Items;
    } menus[]
        = { { Top(form->trvComponents, QStringLiteral("libcurl ")), { QStringLiteral("https://curl.se/") } },
              { core, { QStringLiteral("info@quillworks.example") } } };
    for (const auto& menu : menus) {
        // The position is computed from the row's own rectangle, so the handler has to find the
        // node by itself. The signal is emitted directly, without a real mouse click.
        const QPoint at = form->trvComponents->visualItemRect(menu.Node).center();
        emit form->trvComponents->customContextMenuRequested(at);
        QStringList items;
        for (QAction* action : form->mnuComponents->actions())
            items << action->text();
        EXPECT_EQ(items, menu.Items);
        // The request also makes the node under the mouse current, although nothing was selected
        // beforehand.
        EXPECT_EQ(form->trvComponents->currentItem(), menu.Node);
        form->mnuComponents->close();
    }

    // A unit without mail or page of its own leads to the maker's address.
    form->trvComponents->setCurrentItem(guard);
    // Return acts on the current row, which was just set to the StOneInstance unit.
    QTest::keyClick(form->trvComponents, Qt::Key_Return);
    EXPECT_EQ(Opened, QStringList { QStringLiteral("mailto:info@quillworks.example") });
    Core->ReleaseForm(form);
}

TEST_F(AboutTest, OtherProgramsListsTheFamilyButNotItself)
{
    // Three programs are registered: this one, one whose file exists, and one whose file "gone" is
    // never written. Only the second may be listed, which leaves one row.
    RegisterApplication("Sms Relayster Editor", "1.0", Dir() + "formsmith");
    WriteFile("formsmith", "x");
    WriteFile("smsd", "x");
    RegisterApplication("Sms Daemon", "2.5", Dir() + "smsd");
    RegisterApplication("Removed Tool", "0.9", Dir() + "gone");
    TfrmAbout* form = nullptr;
    Core->CreateCoreForm(form);
    form->Fill();
    form->show();
    form->pgcMain->setCurrentWidget(form->tabOther);
    ASSERT_EQ(form->lsvOther->topLevelItemCount(), 1);
    QTreeWidgetItem* item = form->lsvOther->topLevelItem(0);
    EXPECT_EQ(item->text(0), QStringLiteral("Sms Daemon"));
    EXPECT_EQ(item->text(1), QStringLiteral("2.5"));
    // The program was registered moments ago, so its last run is today.
    EXPECT_EQ(item->text(2), QDate::currentDate().toString(QStringLiteral("d.M.yyyy")));
    Shot(form, "about-other");
    emit form->lsvOther->itemActivated(item, 0);
    EXPECT_EQ(Opened, QStringList { ToQPath(Dir() + "smsd") });
    // The entry with the missing file must have left the registry file as well, not just the list.
    EXPECT_EQ(
        ReadFile(std::string(std::getenv("XDG_CONFIG_HOME")) + "/Quillworks/registry.dat").find("Removed"),
        std::string::npos);
    Core->ReleaseForm(form);
}

TEST_F(AboutTest, HiddenCodeOnlyForTheExactDrop)
{
    TfrmAbout* form = nullptr;
    Core->CreateCoreForm(form);
    form->Fill();
    form->show();
    // Without Shift the press must have no effect.
    QTest::mousePress(form->imgLogo, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, QPoint(5, 5));
    QTest::mouseRelease(form->imgLogo, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, QPoint(5, 5));
    EXPECT_FALSE(form->pnlSimple->isVisible());
    const auto all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    QTest::mousePress(form->imgLogo, Qt::LeftButton, all, QPoint(5, 5));
    // The panel appears on the press with all three modifiers. Releasing at the same spot is no
    // drop on the target, so the code stays hidden.
    EXPECT_TRUE(form->pnlSimple->isVisible());
    QTest::mouseRelease(form->imgLogo, Qt::LeftButton, all, QPoint(5, 5));
    EXPECT_FALSE(form->edtSimple->isVisible());

    // The target is exactly (313, 8). These points miss it by one pixel: diagonally, in x alone
    // and in y alone.
    for (const QPoint near : { QPoint(312, 7), QPoint(314, 8), QPoint(313, 9) }) {
        form->DropLogo(near);
        EXPECT_FALSE(form->edtSimple->isVisible()) << near.x() << "," << near.y();
    }
    form->DropLogo(QPoint(313, 8));
    EXPECT_TRUE(form->edtSimple->isVisible());
    EXPECT_EQ(form->edtSimple->text(), ToQString(Core->RandomCode));
    Shot(form, "about-code");

    // A double click undoes everything: the logo returns to its place and both the panel and the
    // code disappear.
    QTest::mouseDClick(form->imgLogo, Qt::LeftButton);
    EXPECT_EQ(form->pnlLogo->pos(), QPoint(8, 8));
    EXPECT_FALSE(form->pnlSimple->isVisible());
    EXPECT_FALSE(form->edtSimple->isVisible());
    Core->ReleaseForm(form);
}

TEST_F(AboutTest, CoreCommandShowsTheWindowModally)
{
    QString shown;
    bool okFocused = false;
    // Registered before ShowAbout, because that call blocks until the window closes. The function
    // runs while the window is open and stores what it saw in the locals checked afterwards.
    WhenModal([&](QWidget* modal) {
        shown = modal->objectName();
        auto* about = qobject_cast<TfrmAbout*>(modal);
        // The cast gives null for any other dialog; the test of about comes first so that nothing
        // is read through it.
        okFocused = about && about->focusWidget() == about->btnOk
            && about->pgcMain->currentWidget() == about->tabAbout;
        QTest::keyClick(about ? static_cast<QWidget*>(about->btnOk) : modal, Qt::Key_Escape);
        // Closes the dialog even if Escape did not, so ShowAbout can return.
        modal->close();
    });
    Core->ShowAbout();
    EXPECT_EQ(shown, QStringLiteral("frmAbout"));
    EXPECT_TRUE(okFocused);
}

} // namespace
