/*
 * Exercises the single-line edit fields, the font list and the file dialog set-up, by key presses,
 * mouse clicks and direct calls, and compares the text, sizes or colours that result. File and
 * folder dialogs are answered in advance through static hooks, which must be filled before the
 * button is clicked. Some tests change state shared by the whole process, namely the default
 * locale and those hooks, and set it again at their end. Tests that depend on focus or hovering
 * first wait until their window is active.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontDatabase>
#include <QLocale>
#include <QTest>

#include "UiCoreTest.h"
#include "core/StMessages.h"
#include "ui/StButtonEdit.h"
#include "ui/StDrawUtils.h"
#include "ui/StEdit.h"
#include "ui/StFileDialog.h"
#include "ui/StFileEdit.h"
#include "ui/StFontsCombo.h"
#include "ui/StNumEdit.h"
#include "ui/StPwdEdit.h"
#include "ui/StSpeedButton.h"

TEST(Edit, CompletesIgnoringCaseAndDiacriticsButNotAfterBackspace)
{
    TStEdit edit;
    edit.AutoComplete = true;
    edit.SetItems({ QString::fromUtf8("Plzeň"), QStringLiteral("Praha") });
    // Matching ignores case and accents, but the list must hand back the items exactly as they
    // were given.
    EXPECT_EQ(edit.Items().first(), QString::fromUtf8("Plzeň"));
    // The completed text takes the item's spelling, so the typed "pl" turns into "Pl". The added
    // tail "zeň" is selected, which lets the next key overwrite it.
    QTest::keyClicks(&edit, QStringLiteral("pl"));
    EXPECT_EQ(edit.text(), QString::fromUtf8("Plzeň"));
    EXPECT_EQ(edit.selectedText(), QString::fromUtf8("zeň"));

    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("PLZE"));
    EXPECT_EQ(edit.text(), QString::fromUtf8("Plzeň"));

    edit.clear();
    // Completion gives "Praha" with "ha" selected. The first Backspace removes that tail and the
    // second one the "a". Neither may complete again, or the user could not shorten the text.
    // Typing "a" afterwards turns completion back on.
    QTest::keyClicks(&edit, QStringLiteral("Pra"));
    EXPECT_EQ(edit.text(), QStringLiteral("Praha"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("Pra"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("Pr"));
    QTest::keyClicks(&edit, QStringLiteral("a"));
    EXPECT_EQ(edit.text(), QStringLiteral("Praha"));

    edit.AutoComplete = false;
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("pl"));
    EXPECT_EQ(edit.text(), QStringLiteral("pl"));
}

TEST(ButtonEdit, ButtonClickFocusesAndRaisesUnlessReadOnly)
{
    QWidget window;
    auto* edit = new TStButtonEdit(&window);
    edit->resize(150, 22);
    edit->ButtonOptions().SetCaption(QStringLiteral("..."));
    edit->ButtonOptions().SetWidth(30);
    window.show();
    window.activateWindow();
    // The click has to move focus into the field, which needs an active window, so the test stops
    // here without one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(edit->Button()->width(), 30);
    // The button's 30 pixels plus a gap of 2, which keep typed text from running beneath the
    // button.
    EXPECT_EQ(edit->textMargins().right(), 32);
    int clicks = 0;
    edit->OnButtonClick = [&clicks] { ++clicks; };
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // Alt+Down is the keyboard's way to the button and runs the same callback.
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(clicks, 2);
    edit->setReadOnly(true);
    // A read-only field keeps its button, but a click no longer reaches the callback, so the count
    // stays at 2.
    edit->Button()->click();
    EXPECT_EQ(clicks, 2);
    edit->setEnabled(false);
    EXPECT_FALSE(edit->Button()->isEnabled());
}

TEST(ButtonEdit, EmbeddedPictureIsGreyUntilHotAndWhenDisabled)
{
    // A blue square covering pixels 2 to 9 on white, so the centre sampled below falls well inside
    // the coloured part.
    QImage picture(12, 12, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 2; y < 10; ++y)
        for (int x = 2; x < 10; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 200));
    QWidget window;
    auto* edit = new TStButtonEdit(&window);
    edit->resize(150, 24);
    edit->ButtonOptions().SetGlyph(picture);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    TStSpeedButton* button = edit->Button();
    const QPoint centre = button->rect().center();
    // Renders the button afresh on each call. The image is in physical pixels, so the point is
    // scaled by the pixel ratio. The alpha bits are forced on because qRgb yields opaque values,
    // and the comparison would fail otherwise.
    auto colour = [&] {
        const QImage shot = button->grab().toImage();
        return shot.pixel(centre * shot.devicePixelRatio()) | 0xFF000000u;
    };
    const int g = GrayValue(0, 0, 200);
    EXPECT_EQ(colour(), qRgb(g, g, g));
    QTest::mouseMove(button, centre);
    // Hovering is noticed through events, so the colour is read after the button reports itself as
    // hot.
    QTRY_VERIFY(button->Hot());
    EXPECT_EQ(colour(), qRgb(0, 0, 200));
    // The pointer has not moved away, so this shows that being disabled wins over being hot.
    edit->setEnabled(false);
    EXPECT_EQ(colour(), qRgb(g, g, g));
}

TEST(NumEdit, FilterValueRulesAndSpins)
{
    // Set before the field is created, because the default locale decides which decimal sign is
    // accepted and written.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TStNumEdit edit;
    edit.setText(QStringLiteral("12a3"));
    // The letter is dropped and the cursor ends up behind the last remaining digit.
    EXPECT_EQ(edit.text(), QStringLiteral("123"));
    EXPECT_EQ(edit.cursorPosition(), 3);
    // The filter looks at single characters, not at the number as a whole: x goes, while the minus
    // and the e stay although "1-e5" is no number.
    edit.setText(QStringLiteral("x1-e5"));
    EXPECT_EQ(edit.text(), QStringLiteral("1-e5"));
    // Such text can be an intermediate state while typing an exponent, so it is kept, and Value
    // falls back to 0.
    edit.setText(QStringLiteral("12e"));
    EXPECT_EQ(edit.Value(), 0.0) << "no number";
    // An integer field cuts off the fraction towards zero: 2.9 gives 2, and -2.9 gives -2 rather
    // than -3.
    edit.SetValue(2.9);
    EXPECT_EQ(edit.text(), QStringLiteral("2"));
    edit.SetValue(-2.9);
    EXPECT_EQ(edit.text(), QStringLiteral("-2"));
    edit.SetValue(0);
    // The step is 1 until it is set. With a step of 5, the down button then takes 1 to -4.
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.text(), QStringLiteral("1"));
    edit.Step = 5;
    edit.DownButton()->click();
    EXPECT_EQ(edit.text(), QStringLiteral("-4"));
    edit.setReadOnly(true);
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.text(), QStringLiteral("-4"));

    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    // A second field, built after the switch to Czech, where the comma is the decimal sign.
    TStNumEdit real;
    real.SetNumType(TNumType::ntFloat);
    // One decimal comma is allowed. The second is dropped and its digit joins the fraction, giving
    // 1,53.
    real.setText(QStringLiteral("1,5,3"));
    EXPECT_EQ(real.text(), QStringLiteral("1,53"));
    EXPECT_DOUBLE_EQ(real.Value(), 1.53);
    // This sum is not exactly 0.3 in binary. The text must keep all digits needed to read the same
    // value back, without padding shorter numbers such as 2,5.
    real.SetValue(0.1 + 0.2);
    EXPECT_EQ(real.text(), QStringLiteral("0,30000000000000004"));
    real.SetValue(2.5);
    EXPECT_EQ(real.text(), QStringLiteral("2,5"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST(NumEdit, TextIsNormalisedWhenShown)
{
    TStNumEdit edit;
    // Leading zeros pass the character filter and disappear when the field is shown.
    edit.setText(QStringLiteral("007"));
    edit.show();
    EXPECT_EQ(edit.text(), QStringLiteral("7"));
    EXPECT_EQ(edit.UpButton()->width(), 14);
    // The two buttons must fill the height without a gap, so an odd height such as 21 has to be
    // split unevenly.
    EXPECT_EQ(edit.UpButton()->height() + edit.DownButton()->height(), edit.height());
}

TEST(PwdEdit, MasksWithStarsAndKeepsTheTextFromOthers)
{
    TStPwdEdit edit;
    edit.setText(QStringLiteral("secret"));
    EXPECT_EQ(edit.text(), QStringLiteral("secret"));
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &edit), '*');
    // Asks the way a screen reader would. Hiding the characters on screen is not enough, since
    // text() still returns the real password.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&edit);
    EXPECT_FALSE(reader->text(QAccessible::Value).contains(QStringLiteral("secret")));
    ASSERT_NE(reader->textInterface(), nullptr);
    // The range 0 to 6 spans the whole word, so an unmasked reply would contain it.
    EXPECT_FALSE(reader->textInterface()->text(0, 6).contains(QStringLiteral("secret")));
}

TEST(FileEdit, DialogFillsTheTextUnlessReadOnly)
{
    TStFileEdit edit;
    edit.DialogOptions.SetDefaultExt(QStringLiteral("def"));
    edit.setText(QStringLiteral("/tmp/old.def"));
    TStFileDialog::Shown = 0;
    // Stands in for the user's choice. The name has no extension, so the default one is added:
    // "/tmp/chosen" becomes "/tmp/chosen.def".
    TStFileDialog::NextFileName = std::optional<QString>(QStringLiteral("/tmp/chosen"));
    edit.Button()->click();
    EXPECT_EQ(edit.text(), QStringLiteral("/tmp/chosen.def"));
    // An empty optional plays a cancelled dialog, which must leave the text alone.
    TStFileDialog::NextFileName = std::optional<QString>();
    edit.Button()->click();
    EXPECT_EQ(edit.text(), QStringLiteral("/tmp/chosen.def")) << "cancelled";
    edit.setReadOnly(true);
    TStFileDialog::NextFileName = std::optional<QString>(QStringLiteral("/tmp/other.def"));
    edit.Button()->click();
    // The chosen and the cancelled dialog make two. The read-only click opened none, instead of
    // opening one and ignoring its result.
    EXPECT_EQ(TStFileDialog::Shown, 2);
    EXPECT_EQ(edit.text(), QStringLiteral("/tmp/chosen.def"));
    // The read-only click left its answer unused, so it is removed before another test can pick it
    // up.
    TStFileDialog::NextFileName.reset();
    // The input alternates names and patterns separated by bars. Each pair becomes one entry, with
    // semicolons between patterns turned into spaces and entries joined by two semicolons.
    EXPECT_EQ(TStFileDialog::QtFilter(QStringLiteral("Definitions|*.def|All|*.a;*.b")),
        QStringLiteral("Definitions (*.def);;All (*.a *.b)"));
}

class FolderEditTest : public UiCoreTest { };

TEST_F(FolderEditTest, ChosenFolderBecomesTheText)
{
    MakeCore();
    TStFolderEdit edit;
    edit.setText(QStringLiteral("/old"));
    StDialogHooks::QueueNextFolder("/home/user/defs");
    edit.Button()->click();
    EXPECT_EQ(edit.text(), QStringLiteral("/home/user/defs"));
    StDialogHooks::QueueNextFolder("");
    edit.Button()->click();
    EXPECT_EQ(edit.text(), QStringLiteral("/home/user/defs"));
}

TEST(FontsCombo, ListsTheChosenKindsBelowAnEmptyEntry)
{
    TStFontsCombo combo;
    ASSERT_GT(combo.count(), 1);
    EXPECT_TRUE(combo.itemText(0).isEmpty());
    EXPECT_EQ(combo.currentIndex(), 0);
    combo.SetFontsType(TrueTypeFonts);
    // Without at least one font below the empty entry, the loop would check nothing and still
    // pass.
    ASSERT_GT(combo.count(), 1);
    for (int i = 1; i < combo.count(); ++i) {
        SCOPED_TRACE(combo.itemText(i).toStdString());
        EXPECT_TRUE(QFontDatabase::isSmoothlyScalable(combo.itemText(i)));
        EXPECT_EQ(combo.FontKind(i), TrueTypeFonts);
    }
    const QString first = combo.itemText(1);
    combo.SetFontName(first);
    EXPECT_EQ(combo.FontName(), first);
    // An unknown name is ignored, so the earlier selection survives.
    combo.SetFontName(QStringLiteral("No Such Font"));
    EXPECT_EQ(combo.FontName(), first);
    const int before = combo.count();
    // Passed in upper case to show that the exclusion ignores case. Exactly one entry goes, and it
    // is the selected one.
    combo.SetNoFonts({ first.toUpper() });
    EXPECT_EQ(combo.count(), before - 1);
    EXPECT_EQ(combo.currentIndex(), 0) << "the excluded selection falls back to the top entry";
    // Clears the only flag, leaving a set of no kinds. The list then shrinks to its empty top
    // entry.
    combo.SetFontsType(RasterFonts & ~RasterFonts);
    EXPECT_EQ(combo.count(), 1);
}

TEST(FontsCombo, PreviewShowsBesideTheOpenList)
{
    QWidget window;
    auto* combo = new TStFontsCombo(&window);
    combo->move(50, 50);
    // The placeholder is filled with the name of the current font, which is why an entry is
    // selected before the list opens.
    combo->Preview.Text = QStringLiteral("Sample %1");
    window.show();
    combo->setCurrentIndex(1);
    combo->showPopup();
    ASSERT_NE(combo->PreviewWindow(), nullptr);
    EXPECT_TRUE(combo->PreviewWindow()->isVisible());
    EXPECT_EQ(combo->PreviewWindow()->text(), QStringLiteral("Sample ") + combo->itemText(1));
    // The preview starts 2 pixels right of the combo box, in screen coordinates because it is a
    // separate window.
    EXPECT_EQ(combo->PreviewWindow()->x(), combo->mapToGlobal(QPoint(0, 0)).x() + combo->width() + 2);
    combo->hidePopup();
    EXPECT_FALSE(combo->PreviewWindow()->isVisible());
}

#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>

TEST(FileDialog, PictureKindShowsAPreviewAndItsOwnFilter)
{
    TDialogOptions options;
    // No filter is set here, so the PNG pattern found below comes from the picture kind itself.
    options.SetDialogType(TDialogType::dtImage);
    options.SetOpenTitle(QStringLiteral("Pick a picture"));
    QFileDialog dialog;
    TStFileDialog::Setup(dialog, TFileDialogKind::fdOpen, options, {});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pick a picture"));
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    EXPECT_TRUE(dialog.nameFilters().constFirst().contains(QStringLiteral("*.png")));
    auto* preview = dialog.findChild<QLabel*>(QStringLiteral("imgPreview"));
    ASSERT_NE(preview, nullptr);

    // The preview loads the file from disk, so a real picture is needed. The folder and its
    // content vanish at the end of the test.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("p.png"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path));
    // Emits the dialog's own signal, as if the user had highlighted the file, so the dialog need
    // not be shown.
    dialog.currentChanged(path);
    EXPECT_FALSE(preview->pixmap().isNull());

    // A filter given by the caller replaces the built-in picture patterns: the list checked below
    // has this single entry.
    options.SetFilter(QStringLiteral("Icons|*.ico"));
    QFileDialog save;
    TStFileDialog::Setup(save, TFileDialogKind::fdSave, options, {});
    EXPECT_EQ(save.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(save.nameFilters(), QStringList { QStringLiteral("Icons (*.ico)") });
}
