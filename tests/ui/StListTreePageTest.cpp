/*
 * Exercises the comparison function, the list view, the XML tree view and the page control through
 * their public members and through Qt events or signals. The list tests share a fixture that
 * supplies an empty two-column list under a US English locale, and read results back as the column
 * texts in display order. The tree tests load small XML strings and then walk the resulting rows.
 * The page control test judges drawing by sampling one pixel of a grabbed tab bar, so its helper
 * must follow the same tab geometry as the control.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QTest>

#include "ui/StDrawUtils.h"
#include "ui/StListView.h"
#include "ui/StPageControl.h"
#include "ui/StTreeView.h"

namespace {

// Reads the rows in their present display order, so comparing the result with a literal list
// checks a sort. Child rows are not visited.
QStringList Column(const QTreeWidget& list, int column)
{
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts << list.topLevelItem(i)->text(column);
    return texts;
}

// Each test gets a fresh, unsorted list. The locale is set before any row exists because the
// comparison of dates and money depends on it.
class ListViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        List.setColumnCount(2);
        List.setHeaderLabels({ QStringLiteral("Name"), QStringLiteral("Value") });
    }
    void Fill(const QStringList& values)
    {
        // Column 0 receives the insertion index, so it shows where a row came from after a sort.
        // Fill({"10", "9"}) makes the rows ("0", "10") and ("1", "9").
        int n = 0;
        for (const QString& value : values)
            List.AddItem({ QString::number(n++), value });
    }
    TStListView List;
};

} // namespace

TEST(ListCompare, CellComparisons)
{
    // This test does not use the fixture, so it sets the locale itself.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct TRow {
        const char* A;
        const char* B;
        int Sign;
    };
    // Each pair separates typed comparison from plain text comparison. As text "10" would precede
    // "9"; as numbers 9 is smaller. "0x1F" counts as 31 and so follows 30, and "12/1/19" is 1
    // December 2019 in US order, before 2 January 2020. A number goes before a date, an empty cell
    // before "0", and "a" before "A" although its character code is higher.
    const TRow rows[] = {
        { "9", "10", -1 },
        { "100", "10", 1 },
        { "-5", "3", -1 },
        { "$10", "15", 1 },
        { "0x1F", "30", 1 },
        { "12/1/19", "1/2/20", -1 },
        { "7", "1/2/20", -1 },
        { "a", "A", -1 },
        { "A", "b", -1 },
        { "", "0", -1 },
        { "x", "x", 0 },
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(std::string(row.A) + " vs " + row.B);
        const int result = CompareListTexts(QString::fromLatin1(row.A), QString::fromLatin1(row.B));
        // Reduces the result to -1, 0 or 1, because only its sign matters: 5 gives 1 - 0 = 1 and
        // -5 gives 0 - 1 = -1.
        EXPECT_EQ((result > 0) - (result < 0), row.Sign);
    }
}

TEST_F(ListViewTest, ColumnClicksSortAndFlip)
{
    Fill({ QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("100") });
    // -1 stands for a list that has not been sorted on any column yet.
    EXPECT_EQ(List.SortedOn(), -1);
    List.ColumnClick(1);
    EXPECT_EQ(Column(List, 1), (QStringList { "9", "10", "100" }));
    EXPECT_TRUE(List.AscendingOrder());
    EXPECT_EQ(List.SortedOn(), 1);
    // The arrow is kept as rendered pixels, since QIcon offers no comparison of its own. Later
    // checks compare against this ascending picture.
    const QImage downArrow = List.headerItem()->icon(1).pixmap(16).toImage();
    List.ColumnClick(1);
    EXPECT_EQ(Column(List, 1), (QStringList { "100", "10", "9" }));
    EXPECT_FALSE(List.AscendingOrder());
    EXPECT_NE(List.headerItem()->icon(1).pixmap(16).toImage(), downArrow);

    int clicked = -1;
    List.OnColumnClick = [&clicked](int c) { clicked = c; };
    // Emitting the header's signal tests the connection from header to list, which the direct
    // ColumnClick calls above bypass.
    List.header()->sectionClicked(0);
    EXPECT_EQ(clicked, 0);
    // Moving to another column starts ascending again, although column 1 was left descending.
    EXPECT_TRUE(List.AscendingOrder());
    EXPECT_EQ(Column(List, 0), (QStringList { "0", "1", "2" }));
    EXPECT_NE(List.headerItem()->icon(1).pixmap(16).toImage(), downArrow)
        << "the other column shows no arrow";
}

// On an unsorted list the first click on column 0 sorts descending, whereas a first click on
// column 1 sorts ascending. Rows "0", "1" therefore come back as "1", "0".
TEST_F(ListViewTest, FirstClickOnColumnZeroReverses)
{
    Fill({ QStringLiteral("x"), QStringLiteral("y") });
    List.ColumnClick(0);
    EXPECT_FALSE(List.AscendingOrder());
    EXPECT_EQ(Column(List, 0), (QStringList { "1", "0" }));
}

TEST_F(ListViewTest, ResortKeepsTheDirectionOrUsesTheDefault)
{
    Fill({ QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a") });
    // With no column clicked yet, Resort works on column 0 and its argument picks the direction:
    // true for ascending, false for descending.
    List.Resort(true);
    EXPECT_EQ(Column(List, 0), (QStringList { "0", "1", "2" }));
    List.Resort(false);
    EXPECT_EQ(Column(List, 0), (QStringList { "2", "1", "0" }));
    List.ColumnClick(1);
    List.AddItem({ QStringLiteral("3"), QStringLiteral("0") });
    // Once a column has been clicked, the argument no longer decides. Column 1 stays ascending
    // despite false, and the new "0" moves from the end to the front.
    List.Resort(false);
    EXPECT_EQ(Column(List, 1), (QStringList { "0", "a", "b", "c" }));
}

TEST_F(ListViewTest, CopyMenuCopiesTheColumnOfTheSelectedRow)
{
    Fill({ QStringLiteral("first"), QStringLiteral("second") });
    QMenu menu;
    List.SetCopySubItem(&menu);
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[1]->text(), QStringLiteral("Value"));
    // The signal is emitted by hand, so the entries refresh their enabled state without a popup
    // opening. It has to be repeated after the selection changes.
    menu.aboutToShow();
    EXPECT_FALSE(menu.actions()[1]->isEnabled());
    List.setCurrentItem(List.topLevelItem(1));
    menu.aboutToShow();
    EXPECT_TRUE(menu.actions()[1]->isEnabled());
    menu.actions()[1]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("second"));
    menu.actions()[0]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1"));
}

TEST(TreeView, LoadFromXmlBuildsElementsAttributesAndText)
{
    TStTreeView tree;
    tree.LoadFromXml(
        R"(<?xml version="1.0"?><info><system title="x"><version major="5"/></system>text</info>)");
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* info = tree.topLevelItem(0);
    EXPECT_EQ(info->text(0), QStringLiteral("info"));
    EXPECT_TRUE(info->isExpanded());
    // The two children are the system element and the text node. The title attribute adds no child
    // of its own; it becomes part of the label, system "x".
    ASSERT_EQ(info->childCount(), 2);
    QTreeWidgetItem* system = info->child(0);
    EXPECT_EQ(system->text(0), QStringLiteral("system \"x\""));
    EXPECT_FALSE(system->isExpanded());
    EXPECT_EQ(info->child(1)->text(0), QStringLiteral("text"));
    ASSERT_EQ(system->childCount(), 1);
    QTreeWidgetItem* version = system->child(0);
    // The major attribute becomes a row with its value as a child row, so the path below ends in
    // version/major/5.
    ASSERT_EQ(version->childCount(), 1);
    EXPECT_EQ(version->child(0)->text(0), QStringLiteral("major"));
    EXPECT_EQ(version->child(0)->child(0)->text(0), QStringLiteral("5"));
    EXPECT_EQ(TStTreeView::GetNodePath(version->child(0)->child(0), QStringLiteral("/")),
        QStringLiteral("info/system \"x\"/version/major/5"));
    EXPECT_EQ(TStTreeView::GetNodePath(nullptr, QStringLiteral("/")), QString());

    // An unmatched end tag and Windows-1250 text do no harm.
    tree.LoadFromXml("</a><b>\x9e\xe1</b>");
    // A count of 1 shows that the second load replaced the first tree and that the stray end tag
    // added no row.
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->text(0), QString::fromUtf8("žá"));
}

TEST(TreeView, NodesStateSurvivesARebuild)
{
    const char* xml = "<a><b><c>x</c></b><d><e>y</e></d></a><f>z</f>";
    TStTreeView tree;
    tree.LoadFromXml(xml);
    QTreeWidgetItem* d = tree.topLevelItem(0)->child(1);
    d->setExpanded(true);
    // b is closed and d opened, so the restore has to reproduce both states and not just open
    // everything.
    tree.topLevelItem(0)->child(0)->setExpanded(false);
    tree.setCurrentItem(d->child(0));
    tree.SaveNodesState();
    tree.LoadFromXml(xml);
    // A load leaves the top row open, as the test above shows. Closing it here proves that the
    // later open state comes from RestoreNodesState.
    tree.topLevelItem(0)->setExpanded(false);
    tree.RestoreNodesState();
    // Rows are looked up again from the top, because d points into the tree of the first load.
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
    EXPECT_TRUE(tree.topLevelItem(0)->child(1)->isExpanded());
    EXPECT_FALSE(tree.topLevelItem(0)->child(0)->isExpanded());
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0)->child(1)->child(0));
}

TEST(TreeView, RightClickSelectsWhenAsked)
{
    TStTreeView tree;
    tree.resize(200, 200);
    tree.LoadFromXml("<a>x</a><b>y</b>");
    tree.show();
    tree.setCurrentItem(tree.topLevelItem(0));
    // The rectangle is in viewport coordinates, which is why the clicks go to the viewport and not
    // to the tree itself.
    const QPoint second = tree.visualItemRect(tree.topLevelItem(1)).center();
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, second);
    // With RightClickSelect left at its default, a right click must not move the current row.
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));
    tree.RightClickSelect = true;
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, second);
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(1));
}

namespace {

// A red picture with a white border; its bottom-right pixel makes white the transparent colour.
QIcon RedPicture()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Red covers pixels 2 to 13 in both directions, so the centre at (8, 8) is red while the
    // corners stay white.
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x)
            image.setPixel(x, y, qRgb(200, 0, 0));
    return QIcon(QPixmap::fromImage(image));
}

// The colour at the middle of a tab's picture.
QRgb PictureCentre(TStPageControl& pages, int tab)
{
    const QImage shot = pages.Tabs()->grab().toImage();
    const QRect r = pages.Tabs()->tabRect(tab);
    const bool active = tab == pages.currentIndex();
    // The 16 pixel picture starts 8 pixels from the left of an active tab and is centred
    // vertically; on an inactive tab it lies 4 pixels further left and 4 lower. The final + 8
    // reaches its middle. In a tab 24 high the sample is at (16, 12) when active and (12, 16) when
    // inactive, relative to the tab's corner.
    const QPoint at(
        r.left() + 8 - (active ? 0 : 4) + 8, r.top() + (r.height() - 16) / 2 + (active ? 0 : 4) + 8);
    // The grabbed image is in device pixels, so the logical point is scaled. At ratio 2, (16, 12)
    // becomes (32, 24).
    return shot.pixel(at * shot.devicePixelRatio());
}

} // namespace

TEST(PageControl, ActiveTabInColourOthersAndLonePageInGrey)
{
    const int grey = GrayValue(200, 0, 0);
    TStPageControl pages;
    pages.resize(300, 200);
    pages.addTab(new QWidget, RedPicture(), QStringLiteral("One"));
    pages.show();
    // The only page is current, yet its picture is grey; colour appears once there is a second tab
    // to tell it from.
    EXPECT_EQ(PictureCentre(pages, 0), qRgb(grey, grey, grey)) << "a single page";
    pages.addTab(new QWidget, RedPicture(), QStringLiteral("Two"));
    EXPECT_EQ(PictureCentre(pages, 0), qRgb(200, 0, 0));
    EXPECT_EQ(PictureCentre(pages, 1), qRgb(grey, grey, grey));
    pages.setCurrentIndex(1);
    EXPECT_EQ(PictureCentre(pages, 1), qRgb(200, 0, 0));
    EXPECT_EQ(PictureCentre(pages, 0), qRgb(grey, grey, grey));
}
