/*
 * Writes a window's placement and the values of its tagged controls to settings, and reads them
 * back. Each save step has a restore step that must agree with it on section and key. Window
 * sections carry the screen size, so each resolution has its own placement, while control sections
 * use only the names of owner and control. Control data is split over two files: sizes, pages,
 * visibility and positions go to layout, checked states and texts to options. The main form and
 * the screen override are process-wide state behind small accessors.
 */
#include "core/StSaveState.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <QWidget>

#include "base/StIniFiles.h"
#include "core/QtText.h"
#include "core/StFormComponents.h"

namespace {

// Holds the one override that SetScreenSizeOverride writes and ScreenSize reads. An empty optional
// means the real screen counts.
std::optional<QSize>& ScreenOverride()
{
    static std::optional<QSize> size;
    return size;
}

// QPointer becomes null by itself when the widget is destroyed, so MainForm() returns null after
// that and not a dangling pointer.
QPointer<QWidget>& MainFormPointer()
{
    static QPointer<QWidget> form;
    return form;
}

// The pages of a tab widget are shown and hidden by their stack, never by a saved state.
bool IsStackPage(const QWidget* control)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so a page's parent is that stack and
    // not the tab widget.
    return qobject_cast<const QStackedWidget*>(control->parentWidget());
}

// Equal minimum and maximum sizes are how Qt expresses a fixed size. For such a form only the
// position is saved and restored.
bool Sizeable(const QWidget* form) { return form->minimumSize() != form->maximumSize(); }

// While a dialog is open modally, saving and restoring both leave its visibility alone, so a
// stored value cannot hide it in mid-use.
bool ShownModally(const QWidget* form) { return form->isVisible() && form->windowModality() != Qt::NonModal; }

bool Tagged(const QObject* component)
{
    // The digit makes no difference here: 1 and 9 are treated alike, and a tag of 0 or 10 keeps
    // the component out of both saving and restoring.
    const int tag = Tag(component);
    return tag >= 1 && tag <= 9;
}

std::string ControlSection(const QWidget* owner, const QObject* control)
{
    // Owner "Main" and control "Panel1" give "Main.Panel1". Renaming either object in the program
    // orphans the values stored under the old name.
    return FromQString(owner->objectName()) + "." + FromQString(control->objectName());
}

QHeaderView* ColumnHeader(QObject* component)
{
    // QTreeWidget and QTableWidget pass these casts too, being subclasses. Null tells the callers
    // that there are no column widths to handle.
    if (auto* tree = qobject_cast<QTreeView*>(component))
        return tree->header();
    if (auto* table = qobject_cast<QTableView*>(component))
        return table->horizontalHeader();
    return nullptr;
}

// A docked control inside a splitter gets its size through the splitter.
void SetDockedSize(QWidget* control, bool horizontal, int size)
{
    // A splitter lays out its own children, so a plain resize would not last. The new size goes
    // into the splitter's list of sizes instead, and the splitter's orientation decides the
    // direction, not the horizontal argument.
    if (auto* splitter = qobject_cast<QSplitter*>(control->parentWidget())) {
        QList<int> sizes = splitter->sizes();
        const int index = splitter->indexOf(control);
        // indexOf gives -1 for a child that the splitter does not lay out; such a control keeps
        // its size.
        if (index >= 0 && index < sizes.size()) {
            sizes[index] = size;
            splitter->setSizes(sizes);
        }
        return;
    }
    if (horizontal)
        control->resize(size, control->height());
    else
        control->resize(control->width(), size);
}

// Apart from the text branches at the end, the blocks do not exclude each other: a table view
// docked left writes its column widths, its Width and its Visible flag. RestoreControl follows the
// same blocks, so a key added here needs its counterpart there.
void SaveControl(TStMemIniFile& layout, TStMemIniFile& options, QWidget* owner, QObject* component)
{
    const std::string section = ControlSection(owner, component);
    if (QHeaderView* header = ColumnHeader(component))
        for (int i = 0; i < header->count(); ++i)
            layout.WriteInteger(section, "W" + std::to_string(i), header->sectionSize(i));
    if (auto* tabs = qobject_cast<QTabWidget*>(component))
        layout.WriteInteger(section, "Active", tabs->currentIndex());
    if (auto* button = qobject_cast<QAbstractButton*>(component)) {
        // Check boxes and radio buttons are checkable as well, so they must be tested first or
        // their state would land under "Down".
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
            options.WriteBool(section, "Checked", button->isChecked());
        else if (button->isCheckable())
            options.WriteBool(section, "Down", button->isChecked());
    }
    if (auto* control = qobject_cast<QWidget*>(component)) {
        const TAlign align = Align(control);
        // Only the extent that the docking leaves free is stored: a panel at the left keeps its
        // width, one at the top its height.
        if (align == alLeft || align == alRight)
            layout.WriteInteger(section, "Width", control->width());
        else if (align == alTop || align == alBottom)
            layout.WriteInteger(section, "Height", control->height());
        // isHidden tells whether the control itself was hidden. isVisible would also be false for
        // a control whose window is not shown, and saving then would record it as hidden.
        if (!IsStackPage(control))
            layout.WriteBool(section, "Visible", !control->isHidden());
    }
    if (auto* bar = qobject_cast<QToolBar*>(component))
        for (QWidget* band : bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Names starting with "qt_" belong to Qt's own helper widgets, and an unnamed widget
            // would have no section of its own.
            if (band->objectName().isEmpty() || band->objectName().startsWith(QLatin1String("qt_")))
                continue;
            // Widgets in a bar get a three-part section, such as "Main.ToolBar1.Zoom".
            const std::string bandSection = section + "." + FromQString(band->objectName());
            layout.WriteInteger(bandSection, "Top", band->y());
            layout.WriteInteger(bandSection, "Left", band->x());
        }
    if (auto* edit = qobject_cast<QLineEdit*>(component))
        options.WriteString(section, "Text", FromQString(edit->text()));
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(component))
        options.WriteString(section, "Text", FromQString(memo->toPlainText()));
    else if (auto* rich = qobject_cast<QTextEdit*>(component))
        options.WriteString(section, "Text", FromQString(rich->toPlainText()));
    else if (auto* combo = qobject_cast<QComboBox*>(component))
        options.WriteString(section, "Text", FromQString(combo->currentText()));
}

// Sets the state silently, then emits clicked by hand, so the handler runs even when the state did
// not change. A handler must therefore expect clicked(false) as well.
void RestoreButton(
    TStMemIniFile& options, const std::string& section, QAbstractButton* button, const char* key)
{
    // Without a stored value the button keeps its present state.
    const bool checked = options.ReadBool(section, key, button->isChecked());
    {
        // The inner scope ends the blocking before the emit below, which would otherwise be
        // swallowed.
        const QSignalBlocker blocker(button);
        button->setChecked(checked);
    }
    emit button->clicked(checked);
}

void RestoreCombo(QComboBox* combo, const QString& text)
{
    const QSignalBlocker blocker(combo);
    // Fixed-string matching ignores case. In a list that cannot be edited, a stored text with no
    // matching item gives index -1, which clears the selection.
    if (combo->isEditable())
        combo->setEditText(text);
    else
        combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString));
}

// Most missing keys fall back to the control's present value; "Active" falls back to 0 and
// "Visible" to true. The signals emitted here run handlers at once, while controls that come later
// in the walk still hold their old values.
void RestoreControl(TStMemIniFile& layout, TStMemIniFile& options, QWidget* owner, QObject* component)
{
    const std::string section = ControlSection(owner, component);
    if (QHeaderView* header = ColumnHeader(component))
        for (int i = 0; i < header->count(); ++i)
            header->resizeSection(
                i, layout.ReadInteger(section, "W" + std::to_string(i), header->sectionSize(i)));
    if (auto* tabs = qobject_cast<QTabWidget*>(component)) {
        // A tab widget always shows a page: an index beyond the last keeps the current one.
        const int active = layout.ReadInteger(section, "Active", 0);
        if (active >= 0 && active < tabs->count()) {
            const QSignalBlocker blocker(tabs);
            tabs->setCurrentIndex(active);
        }
        // Emitted after the blocker's scope and also when the stored index was refused, so the
        // handler always hears of the page really shown.
        emit tabs->currentChanged(tabs->currentIndex());
    }
    if (auto* button = qobject_cast<QAbstractButton*>(component)) {
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
            RestoreButton(options, section, button, "Checked");
        else if (button->isCheckable())
            RestoreButton(options, section, button, "Down");
    }
    if (auto* control = qobject_cast<QWidget*>(component)) {
        const TAlign align = Align(control);
        if (align == alLeft || align == alRight)
            SetDockedSize(control, true, layout.ReadInteger(section, "Width", control->width()));
        else if (align == alTop || align == alBottom)
            SetDockedSize(control, false, layout.ReadInteger(section, "Height", control->height()));
        // If the parent is hidden, setVisible only records the wish and the control appears
        // together with its parent.
        if (!IsStackPage(control))
            control->setVisible(layout.ReadBool(section, "Visible", true));
    }
    if (auto* bar = qobject_cast<QToolBar*>(component))
        for (QWidget* band : bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (band->objectName().isEmpty() || band->objectName().startsWith(QLatin1String("qt_")))
                continue;
            const std::string bandSection = section + "." + FromQString(band->objectName());
            band->move(layout.ReadInteger(bandSection, "Left", band->x()),
                layout.ReadInteger(bandSection, "Top", band->y()));
        }
    if (auto* edit = qobject_cast<QLineEdit*>(component)) {
        const QString text = ToQString(options.ReadString(section, "Text", FromQString(edit->text())));
        {
            // Blocks the signal setText would send when the text differs; the emit after this
            // scope then gives one call whether it differs or not.
            const QSignalBlocker blocker(edit);
            edit->setText(text);
        }
        // Passes the text the edit now holds, which a maximum length may have made shorter than
        // the stored one.
        emit edit->textChanged(edit->text());
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(component)) {
        // Nothing is emitted by hand for the two multi-line editors, because setPlainText raises
        // their textChanged itself.
        memo->setPlainText(ToQString(options.ReadString(section, "Text", FromQString(memo->toPlainText()))));
    } else if (auto* rich = qobject_cast<QTextEdit*>(component)) {
        rich->setPlainText(ToQString(options.ReadString(section, "Text", FromQString(rich->toPlainText()))));
    } else if (auto* combo = qobject_cast<QComboBox*>(component)) {
        RestoreCombo(
            combo, ToQString(options.ReadString(section, "Text", FromQString(combo->currentText()))));
        // Reports the text the combo box accepted, which is empty when a fixed list had no match.
        emit combo->currentTextChanged(combo->currentText());
    }
}

} // namespace

QSize ScreenSize()
{
    if (ScreenOverride())
        return *ScreenOverride();
    // Without a screen the result is 0 x 0, which still gives a usable section name.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(0, 0);
}

// Passing std::nullopt returns to the real screen.
void SetScreenSizeOverride(std::optional<QSize> size) { ScreenOverride() = size; }

void SetMainForm(QWidget* form) { MainFormPointer() = form; }

QWidget* MainForm() { return MainFormPointer().data(); }

std::string FormSection(const QWidget* form)
{
    // A form named "Main" on a 1920 by 1080 screen gets "Main (1920 x 1080)". After a change of
    // resolution another section is used and the old one stays as it was.
    const QSize screen = ScreenSize();
    return FromQString(form->objectName()) + " (" + std::to_string(screen.width()) + " x "
        + std::to_string(screen.height()) + ")";
}

void SaveFormState(TStMemIniFile& file, QWidget* form)
{
    if (FormPosition(form) != poDesigned)
        return;
    const std::string section = FormSection(form);
    const Qt::WindowStates states = form->windowState();
    // Maximised is tested first, so a window carrying both flags is stored as 1.
    const int state = (states & Qt::WindowMaximized) ? 1 : (states & Qt::WindowMinimized) ? 2 : 0;
    // The geometry of a maximised or minimised window is not written, which leaves the last normal
    // position in the section untouched.
    if (state == 0) {
        file.WriteInteger(section, "Left", form->x());
        file.WriteInteger(section, "Top", form->y());
        if (Sizeable(form)) {
            file.WriteInteger(section, "Height", form->height());
            file.WriteInteger(section, "Width", form->width());
        }
    }
    file.WriteInteger(section, "State", state);
    if (!ShownModally(form))
        file.WriteBool(section, "Visible", form->isVisible());
}

void RestoreFormState(TStMemIniFile& file, QWidget* form)
{
    if (FormPosition(form) != poDesigned)
        return;
    const std::string section = FormSection(form);
    // Taken before the state is applied, because showing the form maximised would change what
    // isVisible answers.
    const bool visible
        = form == MainForm() ? form->isVisible() : file.ReadBool(section, "Visible", form->isVisible());
    // A missing State counts as normal, so a form without a stored section moves to 0, 0, keeps
    // its size and loses any maximised or minimised state.
    const int state = file.ReadInteger(section, "State", 0);
    if (state == 1) {
        MaximizeForm(form, visible);
    } else if (state == 2) {
        // Only marks the form minimised; whether it is shown is settled at the end.
        form->setWindowState(Qt::WindowMinimized);
    } else {
        form->move(file.ReadInteger(section, "Left", 0), file.ReadInteger(section, "Top", 0));
        if (Sizeable(form))
            form->resize(file.ReadInteger(section, "Width", form->width()),
                file.ReadInteger(section, "Height", form->height()));
        form->setWindowState(Qt::WindowNoState);
    }
    if (!ShownModally(form))
        form->setVisible(visible);
}

void SaveControls(TStMemIniFile& layout, TStMemIniFile& options, QWidget* owner)
{
    ForEachOwnedComponent(owner, [&](QObject* component) {
        if (Tagged(component))
            SaveControl(layout, options, owner, component);
    });
}

void RestoreControls(TStMemIniFile& layout, TStMemIniFile& options, QWidget* owner)
{
    // Handlers fire during this walk, so code that needs all values in place should run after the
    // call.
    ForEachOwnedComponent(owner, [&](QObject* component) {
        if (Tagged(component))
            RestoreControl(layout, options, owner, component);
    });
}

void MaximizeForm(QWidget* form, bool visible)
{
    // showMaximized would make a hidden form appear, whereas the state flag alone waits until the
    // form is next shown.
    if (visible)
        form->showMaximized();
    else
        form->setWindowState(Qt::WindowMaximized);
}
