/*
 * Exercises the custom buttons, the command label, the menu style and the controls gallery as real
 * Qt widgets, driven by synthetic mouse and key events. Appearance is checked by grabbing a widget
 * and comparing single pixels with known colours, mostly from one red and white test picture.
 * Behaviour is checked through button states, callbacks and dialog results. Hover effects and
 * translated texts may arrive only after events are processed, so those checks poll with the QTRY
 * macros, while direct pixel checks follow once the state is settled.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "UiCoreTest.h"
#include "ui/StButton.h"
#include "ui/StCommandLabel.h"
#include "ui/StDrawUtils.h"
#include "ui/StMenuObject.h"
#include "ui/StSpeedButton.h"

namespace {

constexpr QRgb Red = qRgb(200, 0, 0);

// A red square on white; the white bottom corners make white the transparent colour.
QImage KnownPicture()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x)
            image.setPixel(x, y, Red);
    return image;
}

// Uses the same GrayValue as the widgets, so pixel tests check that grey is applied, while the
// Formula test pins the actual numbers.
QRgb GreyOf(QRgb c)
{
    const int g = GrayValue(qRed(c), qGreen(c), qBlue(c));
    return qRgb(g, g, g);
}

// The colour of one pixel in widget coordinates. On a scaled display the grabbed image is larger
// than the widget, hence the factor. The alpha byte is forced to opaque so that the result can be
// compared with qRgb values, which are opaque too.
QRgb At(QWidget& w, QPoint p)
{
    const QImage shot = w.grab().toImage();
    return shot.pixel(p * shot.devicePixelRatio()) | 0xFF000000u;
}

// Sends the move directly with the held buttons in the event, as in a drag. The position is
// relative to the widget and may lie outside it.
void MouseTo(QWidget* w, QPoint pos, Qt::MouseButtons held)
{
    QMouseEvent move(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// A shown and active window holding the widgets under test.
class ButtonsTest : public testing::Test {
protected:
    void SetUp() override
    {
        Window.resize(300, 200);
        Window.show();
        Window.activateWindow();
        // Focus and keyboard events depend on an active window, so no test body starts before
        // this. Widgets added afterwards need their own show call, because the window is already
        // visible, and are deleted with it as their parent.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    }
    QWidget Window;
};

} // namespace

TEST(GrayConversion, Formula)
{
    // Each row is red, green, blue and the expected grey. The pure colours give 75, 151 and 28,
    // which add up to 254, yet white must give 255. Rounding each channel before adding would
    // therefore fail.
    const int rows[][4] = { { 0, 0, 0, 0 }, { 255, 255, 255, 255 }, { 255, 0, 0, 75 }, { 0, 255, 0, 151 },
        { 0, 0, 255, 28 }, { 200, 100, 50, 124 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row[0] << "," << row[1] << "," << row[2]);
        EXPECT_EQ(GrayValue(row[0], row[1], row[2]), row[3]);
    }
}

TEST(GrayConversion, TransparentColourBecomesTheBackgroundAndPalettesTurnGrey)
{
    const QImage grey = GrayBitmap(KnownPicture(), QColor(10, 20, 30));
    EXPECT_EQ(grey.pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(grey.pixel(8, 8), GreyOf(Red));

    // For a palette picture the colour table turns grey and the format stays indexed. Both pixels
    // are checked, so every entry of the two-colour table is covered.
    QImage indexed(2, 1, QImage::Format_Indexed8);
    indexed.setColorTable({ qRgb(255, 0, 0), qRgb(0, 0, 255) });
    indexed.setPixel(0, 0, 0);
    indexed.setPixel(1, 0, 1);
    const QImage greyIndexed = GrayBitmap(indexed, Qt::white);
    EXPECT_EQ(greyIndexed.format(), QImage::Format_Indexed8);
    EXPECT_EQ(greyIndexed.pixel(0, 0), GreyOf(qRgb(255, 0, 0)));
    EXPECT_EQ(greyIndexed.pixel(1, 0), GreyOf(qRgb(0, 0, 255)));
}

TEST_F(ButtonsTest, PictureIsGreyUntilHotAndInColourWithoutTheSetting)
{
    auto* button = new TStSpeedButton(&Window);
    button->move(10, 10);
    button->SetGlyph(KnownPicture());
    button->show();
    // This point falls on the red square, while (4, 4) below falls on its white border.
    const QPoint centre(11, 11);
    EXPECT_EQ(At(*button, centre), GreyOf(Red));
    QTest::mouseMove(button, centre);
    QTRY_VERIFY(button->Hot());
    EXPECT_EQ(At(*button, centre), Red);
    // Moving to a free spot of the window is what takes the mouse off the button.
    QTest::mouseMove(&Window, QPoint(200, 150));
    QTRY_VERIFY(!button->Hot());
    EXPECT_EQ(At(*button, centre), GreyOf(Red));

    // Without the setting the picture is in colour even though the mouse is elsewhere.
    button->SetGrayedInactive(false);
    EXPECT_EQ(At(*button, centre), Red);
    // White, the transparent colour, shows the face.
    EXPECT_EQ(At(*button, QPoint(4, 4)), button->Color().rgb());
}

TEST_F(ButtonsTest, DisabledLookUsesTheGreyCopyAndEmbossesTheCaption)
{
    auto* button = new TStButton(&Window);
    button->SetGlyph(KnownPicture());
    button->SetCaption(QStringLiteral("W"));
    button->setEnabled(false);
    button->show();
    // Half the picture's width to the right of its left edge at 8, which lands on the red square.
    const QPoint picture(8 + 8, 11 + 1);
    EXPECT_EQ(At(*button, picture), GreyOf(Red));
    button->SetGrayedInactive(false);
    EXPECT_EQ(At(*button, picture), Red);
    QImage disabled = KnownPicture();
    disabled.fill(Qt::blue);
    // The bottom corners decide the transparent colour. In a plain blue picture blue itself would
    // become transparent and nothing would be drawn, so one corner gets another colour.
    disabled.setPixel(0, 15, qRgb(1, 2, 3));
    button->SetDisabled(disabled);
    // A picture set for the disabled state replaces the one derived from the normal glyph.
    EXPECT_EQ(At(*button, picture), qRgb(0, 0, 255));

    const QImage shot = button->grab().toImage();
    const QRgb light = button->palette().color(QPalette::Light).rgb();
    const QRgb dark = button->palette().color(QPalette::Dark).rgb();
    int lightPixels = 0, darkPixels = 0;
    // The scan starts at 24, right of the 16 pixel picture that begins at 8, and stays 3 pixels
    // inside the edges so that the light and dark lines of the frame are not counted. Both colours
    // must occur, as embossed text is drawn once in each.
    for (int y = 3; y < shot.height() - 3; ++y)
        for (int x = 24; x < shot.width() - 3; ++x) {
            lightPixels += (shot.pixel(x, y) | 0xFF000000u) == light;
            darkPixels += (shot.pixel(x, y) | 0xFF000000u) == dark;
        }
    EXPECT_GT(lightPixels, 0);
    EXPECT_GT(darkPixels, 0);
}

TEST_F(ButtonsTest, PressMoveOffReleaseDoesNotClick)
{
    auto* button = new TStButton(&Window);
    button->show();
    int clicks = 0;
    button->OnClick = [&clicks] { ++clicks; };
    // The outside point is in window coordinates, so the button's position is subtracted wherever
    // it is used. The inside point is already relative to the button.
    const QPoint inside(10, 10), outside(200, 150);
    QTest::mousePress(button, Qt::LeftButton, {}, inside);
    EXPECT_EQ(button->State(), TStCustomButton::TState::stPressed);
    MouseTo(button, outside - button->pos(), Qt::LeftButton);
    EXPECT_EQ(button->State(), TStCustomButton::TState::stPressedOutside);
    MouseTo(button, inside, Qt::LeftButton);
    EXPECT_EQ(button->State(), TStCustomButton::TState::stPressed);
    MouseTo(button, outside - button->pos(), Qt::LeftButton);
    // The release comes while the state is stPressedOutside, so it only returns the button to
    // stUp. The full click afterwards shows that the button still works.
    QTest::mouseRelease(button, Qt::LeftButton, {}, outside - button->pos());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->State(), TStCustomButton::TState::stUp);
    QTest::mouseClick(button, Qt::LeftButton, {}, inside);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonsTest, SpeedButtonGroups)
{
    auto* a = new TStSpeedButton(&Window);
    auto* b = new TStSpeedButton(&Window);
    b->move(30, 0);
    a->show();
    b->show();
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_FALSE(a->Down()) << "group 0 never stays down";
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_TRUE(a->Down());
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_TRUE(a->Down()) << "without AllowAllUp the down button stays down";
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    // Set on one button, read on the other: the value belongs to the group. Only now may a click
    // release the button that is down and leave the group with none.
    b->SetAllowAllUp(true);
    EXPECT_TRUE(a->AllowAllUp()) << "the group shares AllowAllUp";
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_FALSE(b->Down());
}

TEST_F(ButtonsTest, MenuOpensFirstThenOnClickRuns)
{
    auto* button = new TStButton(&Window);
    button->show();
    QMenu menu;
    menu.addAction(QStringLiteral("entry"));
    QStringList order;
    QObject::connect(&menu, &QMenu::aboutToShow, [&] {
        order << QStringLiteral("menu");
        EXPECT_EQ(button->State(), TStCustomButton::TState::stPressed);
        // The timer fires once the menu runs its event loop and closes it again. Nothing else in
        // the test would close the menu, and OnClick runs only after that.
        QTimer::singleShot(0, &menu, &QMenu::close);
    });
    button->SetClickMenu(&menu);
    button->OnClick = [&order] { order << QStringLiteral("click"); };
    button->click();
    EXPECT_EQ(order, (QStringList { "menu", "click" }));
    EXPECT_EQ(button->State(), TStCustomButton::TState::stUp);
}

TEST_F(ButtonsTest, DefaultAndCancelKeysCloseADialogWithTheModalResult)
{
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    auto* ok = new TStButton(&dialog);
    ok->SetCaption(QStringLiteral("&OK"));
    ok->SetDefault(true);
    ok->SetModalResult(1);
    auto* other = new TStButton(&dialog);
    other->SetModalResult(5);
    auto* cancel = new TStButton(&dialog);
    cancel->SetCancel(true);
    cancel->SetModalResult(2);
    // One key press per row, sent to the widget in Focus. Result 0 together with Closes false
    // means that no button was clicked.
    struct TRow {
        const char* Name;
        QWidget* Focus;
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
        int Result;
        bool Closes;
    };
    const TRow rows[] = {
        { "Enter in an edit clicks the default button", edit, Qt::Key_Return, Qt::NoModifier, 1, true },
        { "Enter on another button clicks that one", other, Qt::Key_Return, Qt::NoModifier, 5, true },
        { "Esc clicks the cancel button", edit, Qt::Key_Escape, Qt::NoModifier, 2, true },
        { "Ctrl+Enter clicks nothing", edit, Qt::Key_Return, Qt::ControlModifier, 0, false },
        { "Space clicks the focused button", other, Qt::Key_Space, Qt::NoModifier, 5, true },
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // Clears the result of the previous row, so that a key which does nothing cannot pass with
        // an old value.
        dialog.setResult(0);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        row.Focus->setFocus();
        QTest::keyClick(row.Focus, row.Key, row.Mods);
        EXPECT_EQ(dialog.result(), row.Result);
        EXPECT_EQ(dialog.isVisible(), !row.Closes);
        // Needed for the Ctrl+Enter row, which leaves the dialog open; each row has to start from
        // a hidden dialog.
        dialog.hide();
    }
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Alt+O is the shortcut given by the ampersand in "&OK". The last row ended with 5, so a
    // result of 1 can only come from this button.
    QTest::keyClick(&dialog, Qt::Key_O, Qt::AltModifier);
    QTRY_COMPARE(dialog.result(), 1);
}

TEST(CommandLabel, OpensItsCommandUnlessTheClickIsHandled)
{
    QStringList opened;
    // The opener is static and the replacement refers to a local list, so it must be put back
    // before the test returns. The checks in between are EXPECT, which do not leave the function
    // early.
    const auto saved = TStCommandLabel::CommandOpener;
    TStCommandLabel::CommandOpener = [&opened](const QString& c) { opened << c; };
    TStCommandLabel label;
    label.setText(QStringLiteral("home page"));
    label.Command = QStringLiteral("https://example.org/");
    label.resize(100, 20);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_TRUE(label.font().underline());
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList { QStringLiteral("https://example.org/") });
    bool handled = false;
    label.OnClick = [&handled] { handled = true; };
    QTest::keyClick(&label, Qt::Key_Space);
    EXPECT_TRUE(handled);
    // The size is still 1: with OnClick set, the space key ran the handler and the command was not
    // opened a second time.
    EXPECT_EQ(opened.size(), 1);
    TStCommandLabel::CommandOpener = saved;
}

TEST(MenuObject, PicturesGreyUntilSelected)
{
    QMenu menu;
    QAction* item = menu.addAction(QIcon(QPixmap::fromImage(KnownPicture())), QStringLiteral("Item"));
    menu.addAction(QStringLiteral("Plain"))->setCheckable(true);
    TMenuObject::Instance().PrepareMenu(&menu);
    EXPECT_EQ(menu.style(), TMenuObject::Instance().Style());
    menu.show();
    const QRect r = menu.actionGeometry(item);
    // The centre of the 16 pixel icon, which sits 2 pixels right of and 1 pixel below the item's
    // corner. The geometry is asked for after show, when the menu has been laid out.
    const QPoint centre(r.left() + 2 + 8, r.top() + 1 + 8);
    EXPECT_EQ(At(menu, centre), GreyOf(Red));
    menu.setActiveAction(item);
    EXPECT_EQ(At(menu, centre), Red);
}

// A button without a caption is named by its hint. A caption loses its ampersand, which marks the
// shortcut and should not be read aloud.
TEST(Accessibility, ButtonsAreNamedByCaptionOrHint)
{
    TStSpeedButton tool;
    tool.SetHint(QStringLiteral("Find next"));
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(&tool)->text(QAccessible::Name), QStringLiteral("Find next"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&tool)->role(), QAccessible::Button);
    TStButton push;
    push.SetCaption(QStringLiteral("&Save"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&push)->text(QAccessible::Name), QStringLiteral("Save"));
}

class ButtonsCoreTest : public UiCoreTest { };

TEST_F(ButtonsCoreTest, TranslationByWidthAndPicturesByName)
{
    MakeCore();
    QWidget window;
    auto* narrow = new TStSpeedButton(&window);
    narrow->SetTranslate("sysinfo");
    auto* wide = new TStButton(&window);
    wide->move(30, 0);
    wide->SetTranslate("sysinfo");
    window.show();
    // One text key serves both: the small speed button shows the text as a hint without the
    // ampersand, the wide button as its caption with it. The wide one gets no hint, since that
    // would repeat the caption.
    QTRY_COMPARE(narrow->Hint(), QStringLiteral("System information"));
    QTRY_COMPARE(wide->Caption(), QStringLiteral("&System information"));
    EXPECT_TRUE(wide->Hint().isEmpty());

    narrow->SetResource("pause");
    ASSERT_FALSE(narrow->Glyph().isNull());
    // QImage shares its data but behaves as a value, so this copy keeps the first picture after
    // the glyph is replaced.
    const QImage pause = narrow->Glyph();
    narrow->SetResource("play");
    EXPECT_NE(narrow->Glyph(), pause);
    EXPECT_FALSE(narrow->GrayGlyph().isNull());

    // A name without a picture shows the blue mark.
    narrow->SetResource("no.such.picture");
    EXPECT_TRUE(narrow->Glyph().isNull());
    EXPECT_EQ(At(*narrow, QPoint(3, 2)), qRgb(0, 0, 255));

    // With the core's setting off, asking a single button for grey pictures has no effect.
    Core->GrayedInactive = false;
    narrow->SetGrayedInactive(true);
    EXPECT_FALSE(narrow->GrayedInactive()) << "the core's setting wins";
}

#include <QCheckBox>

#include "ui/frmControlsGallery.h"

TEST(Gallery, EveryControlIsNamedForAssistiveTechnology)
{
    TfrmControlsGallery gallery;
    gallery.show();
    int controls = 0;
    for (QWidget* w : gallery.findChildren<QWidget*>()) {
        // inherits compares class names as text, so derived classes count too. A new kind of
        // control is checked only once its name is added here.
        const bool ours = w->inherits("TStCustomButton") || w->inherits("TStEdit")
            || w->inherits("TStFontsCombo") || w->inherits("TStListView") || w->inherits("TStTreeView")
            || w->inherits("TStPageControl") || w->inherits("TStEditCoreMain")
            || w->inherits("TStCommandLabel");
        // Controls hidden inside the gallery are passed over. Visibility is asked relative to the
        // gallery, so the state of the window itself does not matter.
        if (!ours || !w->isVisibleTo(&gallery))
            continue;
        ++controls;
        SCOPED_TRACE(w->metaObject()->className() + std::string(" ") + w->objectName().toStdString());
        EXPECT_FALSE(w->objectName().isEmpty());
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(reader, nullptr);
        EXPECT_FALSE(reader->text(QAccessible::Name).isEmpty());
    }
    // Keeps the test from passing on an empty loop, for instance after a class has been renamed
    // and its text no longer matches.
    EXPECT_GT(controls, 20);
    gallery.SetGrayedInactive(false);
    // Setting the value in code must also move the check box, so that the display agrees with the
    // state.
    EXPECT_FALSE(gallery.chkGrayed->isChecked());
}
