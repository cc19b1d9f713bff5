/*
 * Maps the field kinds to Qt widgets through parallel switches over Field.Kind. CreateFieldControl
 * decides the widget class, and the functions after it cast Field.Control back to that class or a
 * base of it, so a new or changed kind must be handled alike in all the switches. Values cross as
 * TVariant: PutFieldValue and PutInitialValue write them to the widget, ReadFieldValue writes them
 * back to the field. Memo line ends and shortcut codes are converted on both ways.
 */
#include "dialogs/StFieldControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>

#include "base/StrUtils.h"
#include "dialogs/StCoreLink.h"
#include "dialogs/StDateTimeField.h"
#include "ui/StFileEdit.h"
#include "ui/StFontsCombo.h"
#include "ui/StNumEdit.h"
#include "ui/StPwdEdit.h"

namespace {

constexpr int ShiftBit = 0x2000;
constexpr int CtrlBit = 0x4000;
constexpr int AltBit = 0x8000;

// Qt keys and the virtual-key codes of the same keys; letters and digits share their codes.
constexpr struct {
    int Qt;
    int Vk;
} KeyCodes[] = { { Qt::Key_Backspace, 8 }, { Qt::Key_Tab, 9 }, { Qt::Key_Return, 13 }, { Qt::Key_Enter, 13 },
    { Qt::Key_Pause, 19 }, { Qt::Key_Escape, 27 }, { Qt::Key_Space, 32 }, { Qt::Key_PageUp, 33 },
    { Qt::Key_PageDown, 34 }, { Qt::Key_End, 35 }, { Qt::Key_Home, 36 }, { Qt::Key_Left, 37 },
    { Qt::Key_Up, 38 }, { Qt::Key_Right, 39 }, { Qt::Key_Down, 40 }, { Qt::Key_Insert, 45 },
    { Qt::Key_Delete, 46 } };

// Colours an edit's background as editable, or in the button colour when it is not. The colour is
// taken from the application's palette rather than the widget's own, so enabling again restores
// the standard look.
void SetBackground(QWidget* W, bool Enabled)
{
    QPalette P = W->palette();
    const QPalette Base = QApplication::palette(W);
    P.setColor(QPalette::Base, Enabled ? Base.color(QPalette::Base) : Base.color(QPalette::Button));
    W->setPalette(P);
}

// Paints a label as enabled or greyed without disabling the widget itself.
void SetTextColour(QWidget* W, bool Enabled)
{
    QPalette P = W->palette();
    const QPalette Base = QApplication::palette(W);
    P.setColor(QPalette::WindowText,
        Enabled ? Base.color(QPalette::WindowText) : Base.color(QPalette::Disabled, QPalette::WindowText));
    W->setPalette(P);
}

// Field values hold memo lines separated by CR LF while the control gets LF alone; ReadFieldValue
// makes the opposite change.
QString Lines(const TVariant& Value) { return ToQString(ReplaceAll(VarToStr(Value), "\r\n", "\n")); }

} // namespace

// Builds the code from the main key plus modifier bits. Ctrl+Shift+A gives 0x41 + 0x4000 + 0x2000
// = 0x6041, and F5 gives 0x70 + 4 = 0x74. A key that is neither a letter, a digit, F1 to F24 nor
// in KeyCodes gives 0.
int ShortcutFromKeys(int QtKeyCombination)
{
    // Removes the modifier bits, so that the comparisons below see the bare key.
    const int Key = QtKeyCombination & ~static_cast<int>(Qt::KeyboardModifierMask);
    int Vk = 0;
    if ((Key >= Qt::Key_A && Key <= Qt::Key_Z) || (Key >= Qt::Key_0 && Key <= Qt::Key_9))
        Vk = Key;
    else if (Key >= Qt::Key_F1 && Key <= Qt::Key_F24)
        Vk = 0x70 + (Key - Qt::Key_F1);
    for (const auto& K : KeyCodes)
        if (K.Qt == Key)
            Vk = K.Vk;
    // Without a known main key there is no shortcut, so modifiers alone give 0 and not a code made
    // of modifier bits.
    if (Vk == 0)
        return 0;
    if (QtKeyCombination & Qt::ShiftModifier)
        Vk |= ShiftBit;
    if (QtKeyCombination & Qt::ControlModifier)
        Vk |= CtrlBit;
    if (QtKeyCombination & Qt::AltModifier)
        Vk |= AltBit;
    return Vk;
}

// The reverse of ShortcutFromKeys: 0x6041 has the low byte 0x41, which is Key_A, and its upper
// bits add Shift and Ctrl. An unknown key code gives 0, whatever the modifier bits say.
int KeysFromShortcut(int Shortcut)
{
    const int Vk = Shortcut & 0xFF;
    int Key = 0;
    if ((Vk >= 'A' && Vk <= 'Z') || (Vk >= '0' && Vk <= '9'))
        Key = Vk;
    else if (Vk >= 0x70 && Vk <= 0x87)
        Key = Qt::Key_F1 + (Vk - 0x70);
    // Code 13 stands in the table for both Return and Enter. The test for Key == 0 keeps the first
    // match, so a shortcut made with Enter comes back as Return; the order of the two entries
    // matters.
    for (const auto& K : KeyCodes)
        if (K.Vk == Vk && Key == 0)
            Key = K.Qt;
    if (Key == 0)
        return 0;
    if (Shortcut & ShiftBit)
        Key |= Qt::ShiftModifier;
    if (Shortcut & CtrlBit)
        Key |= Qt::ControlModifier;
    if (Shortcut & AltBit)
        Key |= Qt::AltModifier;
    return Key;
}

// Returns the new control with Frame as its Qt parent, or null for a kind without a case here.
// Field.Control is not set, so the caller has to store the result before the other functions can
// work on the field.
QWidget* CreateFieldControl(
    TEditItem& Field, QWidget* Frame, const TStringList& Items, const std::string& Name)
{
    QWidget* Control = nullptr;
    switch (Field.Kind) {
    case fkString: {
        auto* Edit = new QLineEdit(Frame);
        if (!Field.Mask.empty())
            Edit->setInputMask(ToQString(Field.Mask));
        Control = Edit;
        break;
    }
    case fkInteger:
    case fkFloat: {
        auto* Edit = new TStNumEdit(Frame);
        if (Field.Kind == fkFloat)
            Edit->SetNumType(TNumType::ntFloat);
        Control = Edit;
        break;
    }
    case fkDate:
    case fkTime:
        Control = new TStDateTimeField(Field.Kind == fkTime, Frame);
        break;
    case fkCombo: {
        auto* Combo = new QComboBox(Frame);
        // A list combo offers just its items; any other combo also takes typed text.
        Combo->setEditable(!Field.IsListCombo());
        Combo->setMaxVisibleItems(20);
        for (const std::string& Item : Items)
            Combo->addItem(ToQString(Item));
        // Sorting comes after the items are added, so the row numbers that PutInitialValue and
        // ReadFieldValue use count the sorted rows and not the positions in Items.
        if (Field.Sorted)
            Combo->model()->sort(0);
        // Qt selects the first item added to an empty combo box. This undoes it, so that nothing
        // is selected until a value or an index asks for it.
        Combo->setCurrentIndex(-1);
        Control = Combo;
        break;
    }
    case fkBoolean:
        Control = new QCheckBox(Frame);
        break;
    case fkImage:
    case fkFile: {
        auto* Edit = new TStFileEdit(Frame);
        Edit->DialogOptions.SetOpenTitle(ToQString(Field.Title));
        // An image field sets a dialog type in place of the field's own filter and default
        // extension.
        if (Field.Kind == fkImage) {
            Edit->DialogOptions.SetDialogType(TDialogType::dtImage);
        } else {
            Edit->DialogOptions.SetFilter(ToQString(Field.Filter));
            Edit->DialogOptions.SetDefaultExt(ToQString(Field.DefaultExt));
        }
        Control = Edit;
        break;
    }
    case fkFolder: {
        auto* Edit = new TStFolderEdit(Frame);
        Edit->DialogOptions.SetOpenTitle(ToQString(Field.Title));
        Control = Edit;
        break;
    }
    case fkPassword:
        Control = new TStPwdEdit(Frame);
        break;
    case fkProgress: {
        auto* Bar = new QProgressBar(Frame);
        // The bar counts in percent, which is what TStXmlEdit::SetFieldProgress passes; any
        // progress text goes into the title of the field's box, so the bar shows none.
        Bar->setRange(0, 100);
        Bar->setTextVisible(false);
        Control = Bar;
        break;
    }
    case fkLabel:
        Control = new QLabel(Frame);
        break;
    case fkMemo: {
        auto* Memo = new QPlainTextEdit(Frame);
        Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Control = Memo;
        break;
    }
    case fkFont: {
        auto* Fonts = new TStFontsCombo(Frame);
        Fonts->SetFontsType(TrueTypeFonts | RasterFonts);
        Fonts->Preview.Text = ToQString(DialogCore::Translate("allchars"));
        Fonts->setMaxVisibleItems(20);
        Control = Fonts;
        break;
    }
    case fkHotKey:
        Control = new QKeySequenceEdit(Frame);
        break;
    // Leaves before the naming below, which needs a control.
    default:
        return nullptr;
    }
    Control->setObjectName(ToQString(Name));
    Control->setAccessibleName(ToQString(Field.Title));
    return Control;
}

// The casts rely on the control having been made by CreateFieldControl for the same kind. The five
// text kinds are handled as QLineEdit, so their edit classes must stay derived from it. A field
// without a control is skipped.
void PutFieldValue(const TEditItem& Field, const TVariant& Value)
{
    QWidget* C = Field.Control;
    if (C == nullptr)
        return;
    switch (Field.Kind) {
    case fkString:
    case fkImage:
    case fkFile:
    case fkFolder:
    case fkPassword:
        static_cast<QLineEdit*>(C)->setText(ToQString(VarToStr(Value)));
        break;
    case fkInteger:
    case fkFloat:
        static_cast<TStNumEdit*>(C)->SetValue(VarToDouble(Value));
        break;
    case fkDate:
    case fkTime:
        static_cast<TStDateTimeField*>(C)->SetValue(VarToDouble(Value));
        break;
    case fkCombo: {
        auto* Combo = static_cast<QComboBox*>(C);
        // A list combo takes a row number here, not a text: "2" selects the third row, and a text
        // that is no number converts to 0 and selects the first. PutInitialValue is the one that
        // looks up a row by its text.
        if (Field.IsListCombo())
            Combo->setCurrentIndex(VarToInt(Value));
        else
            Combo->setEditText(ToQString(VarToStr(Value)));
        break;
    }
    case fkBoolean:
        static_cast<QCheckBox*>(C)->setChecked(VarToBool(Value));
        break;
    case fkProgress:
        static_cast<QProgressBar*>(C)->setValue(VarToInt(Value));
        break;
    case fkLabel:
        static_cast<QLabel*>(C)->setText(ToQString(VarToStr(Value)));
        break;
    case fkMemo:
        static_cast<QPlainTextEdit*>(C)->setPlainText(Lines(Value));
        break;
    case fkFont:
        static_cast<TStFontsCombo*>(C)->SetFontName(ToQString(VarToStr(Value)));
        break;
    case fkHotKey:
        // Code 0 gives an empty key sequence.
        static_cast<QKeySequenceEdit*>(C)->setKeySequence(QKeySequence(KeysFromShortcut(VarToInt(Value))));
        break;
    default:
        break;
    }
}

// Passes everything but list combos on to PutFieldValue. For a list combo a text value takes
// precedence over ItemIndex, and its control must already be set.
void PutInitialValue(TEditItem& Field)
{
    if (Field.Kind != fkCombo || !Field.IsListCombo()) {
        PutFieldValue(Field, Field.Value);
        return;
    }
    auto* Combo = static_cast<QComboBox*>(Field.Control);
    const std::string Text = VarToStr(Field.Value);
    if (!Text.empty()) {
        // The whole item text must match, including case. A text that is not in the list leaves
        // the combo without a selection, and ItemIndex is then not tried.
        const int Found = Combo->findText(ToQString(Text), Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (Found >= 0)
            Combo->setCurrentIndex(Found);
        return;
    }
    // With the items a, b and c, index 1 selects b and OldValue becomes "b". The default index -1,
    // or one past the end, selects nothing and OldValue becomes empty.
    if (Field.ItemIndex >= 0 && Field.ItemIndex < Combo->count())
        Combo->setCurrentIndex(Field.ItemIndex);
    Field.OldValue = FromQString(Combo->currentText());
}

// The type stored in Value depends on the kind, for example a string for edits or a bool for check
// boxes. Without a control the field keeps its earlier value and index.
void ReadFieldValue(TEditItem& Field)
{
    QWidget* C = Field.Control;
    if (C == nullptr)
        return;
    // Clears an index left from an earlier reading; list combos and check boxes set it again
    // below.
    Field.ItemIndex = -1;
    switch (Field.Kind) {
    case fkString:
    case fkImage:
    case fkFile:
    case fkFolder:
    case fkPassword:
        Field.Value = FromQString(static_cast<QLineEdit*>(C)->text());
        break;
    case fkInteger:
    case fkFloat:
        Field.Value = static_cast<TStNumEdit*>(C)->Value();
        break;
    case fkDate:
    case fkTime: {
        const TDateTime Days = static_cast<TStDateTimeField*>(C)->Value();
        // A zero date or time is stored as an integer instead of a double; VarSame still treats
        // the two as equal.
        if (Days == 0)
            Field.Value = std::int32_t(0);
        else
            Field.Value = Days;
        break;
    }
    case fkCombo: {
        auto* Combo = static_cast<QComboBox*>(C);
        Field.Value = FromQString(Combo->currentText());
        if (Field.IsListCombo()) {
            Field.ItemIndex = Combo->currentIndex();
            // Without a selected row the value is the empty string, matching the index -1.
            if (Field.ItemIndex < 0)
                Field.Value = std::string();
        }
        break;
    }
    case fkBoolean: {
        const bool On = static_cast<QCheckBox*>(C)->isChecked();
        Field.Value = On;
        // A check box reports its state as an index too, 1 for checked and 0 for unchecked.
        Field.ItemIndex = On ? 1 : 0;
        break;
    }
    case fkProgress:
        Field.Value = std::int32_t(static_cast<QProgressBar*>(C)->value());
        break;
    case fkLabel:
        Field.Value = FromQString(static_cast<QLabel*>(C)->text());
        break;
    case fkMemo:
        // Turns the control's LF line ends back into CR LF, the reverse of Lines.
        Field.Value = ReplaceAll(FromQString(static_cast<QPlainTextEdit*>(C)->toPlainText()), "\n", "\r\n");
        break;
    case fkFont:
        Field.Value = FromQString(static_cast<TStFontsCombo*>(C)->FontName());
        break;
    case fkHotKey: {
        const QKeySequence Keys = static_cast<QKeySequenceEdit*>(C)->keySequence();
        // A key sequence can hold several key presses in a row; the first one alone becomes the
        // shortcut code.
        Field.Value = std::int32_t(Keys.isEmpty() ? 0 : ShortcutFromKeys(Keys[0].toCombined()));
        break;
    }
    default:
        break;
    }
}

// Text edits and memos become read-only instead of disabled, so their text can still be selected
// and copied. Combos have no read-only state and are disabled with the same background change.
// Labels change just their colour, and the remaining kinds are disabled as they are.
void EnableFieldControl(const TEditItem& Field, bool Enabled)
{
    QWidget* C = Field.Control;
    if (C == nullptr)
        return;
    switch (Field.Kind) {
    case fkString:
    case fkInteger:
    case fkFloat:
    case fkImage:
    case fkFile:
    case fkFolder:
    case fkPassword:
        static_cast<QLineEdit*>(C)->setReadOnly(!Enabled);
        SetBackground(C, Enabled);
        break;
    case fkMemo:
        static_cast<QPlainTextEdit*>(C)->setReadOnly(!Enabled);
        SetBackground(C, Enabled);
        break;
    case fkCombo:
    case fkFont:
        C->setEnabled(Enabled);
        SetBackground(C, Enabled);
        break;
    case fkLabel:
        SetTextColour(C, Enabled);
        break;
    default:
        C->setEnabled(Enabled);
        break;
    }
}

// The control is also the context object of each connection, so the connection ends with the
// control.
void ConnectFieldChange(const TEditItem& Field, std::function<void()> Changed)
{
    QWidget* C = Field.Control;
    switch (Field.Kind) {
    case fkString:
    case fkInteger:
    case fkFloat:
    case fkImage:
    case fkFile:
    case fkFolder:
    case fkPassword:
        // textChanged also fires when the program sets a different text, so PutFieldValue on such
        // a field calls Changed too.
        QObject::connect(static_cast<QLineEdit*>(C), &QLineEdit::textChanged, C, Changed);
        break;
    case fkDate:
    case fkTime:
        QObject::connect(static_cast<TStDateTimeField*>(C), &TStDateTimeField::Changed, C, Changed);
        break;
    case fkCombo:
    case fkFont:
        // Covers both a newly selected row and, in an editable combo, typed text.
        QObject::connect(static_cast<QComboBox*>(C), &QComboBox::currentTextChanged, C, Changed);
        break;
    case fkBoolean:
        // clicked answers the user alone; setChecked in PutFieldValue does not raise it.
        QObject::connect(static_cast<QCheckBox*>(C), &QCheckBox::clicked, C, Changed);
        break;
    case fkMemo:
        QObject::connect(static_cast<QPlainTextEdit*>(C), &QPlainTextEdit::textChanged, C, Changed);
        break;
    default:
        break;
    }
}

void FocusFieldControl(const TEditItem& Field)
{
    QWidget* C = Field.Control;
    if (C == nullptr)
        return;
    C->setFocus(Qt::OtherFocusReason);
    // Goes by the widget's class and not by the field kind, so any control derived from QLineEdit
    // is covered. Controls of other classes just get the focus.
    if (auto* Edit = qobject_cast<QLineEdit*>(C))
        Edit->selectAll();
    else if (auto* Memo = qobject_cast<QPlainTextEdit*>(C))
        Memo->selectAll();
}
