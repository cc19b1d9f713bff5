/*
 * Reads texts from ini-style language files and puts them on the widgets of a form. TranslateForm
 * walks the form's components, joins object name and property into a key and sends it through
 * Lookup, which follows "@" references into a dictionary section. An empty result leaves the
 * present text alone. Cached reads share a single open file in a static slot, so asking for
 * another path closes the previous one.
 */
#include "core/StTranslateUtils.h"

#include <memory>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVariant>

#include "base/CodePage.h"
#include "base/FileUtils.h"
#include "base/StIniFiles.h"
#include "base/StrUtils.h"
#include "base/StringList.h"
#include "core/QtText.h"
#include "core/StFormComponents.h"

namespace {

// Path names the file that File was opened from; the two are set and cleared together.
struct TLanguageCache {
    std::string Path;
    std::unique_ptr<TStIniFile> File;
};

TLanguageCache& Cache()
{
    static TLanguageCache cache;
    return cache;
}

// The cache owns the result. The reference dies when another path is requested or
// FreeLanguageCache runs, so it must not be stored.
TStIniFile& CachedFile(const std::string& path)
{
    TLanguageCache& cache = Cache();
    if (!cache.File || cache.Path != path) {
        cache.File = std::make_unique<TStIniFile>(path);
        cache.Path = path;
    }
    return *cache.File;
}

// "lang/german.lng" becomes "lang/german.sln".
std::string CompanionPath(const std::string& path) { return RemoveFileExt(path) + ".sln"; }

// A window-section value: "@key" refers to the dictionary, anything else is used as read.
std::string Lookup(const std::string& path, std::string_view section, std::string_view key, int flags)
{
    // This reference is used again below, so nothing in between may make the cache switch to
    // another path.
    TStIniFile& file = CachedFile(path);
    const std::string value = file.ReadString(section, key);
    // The flags do not touch a direct value; only a dictionary text goes through them. "@Save"
    // looks up the key "Save".
    if (value.empty() || value[0] != '@')
        return value;
    // The reference is read from the open file, which reloads itself when it changed on disk:
    // the same text a fresh read gives, without parsing the file again for every reference.
    const std::string_view reference = std::string_view(value).substr(1);
    std::string text = file.ReadString("_dict", reference);
    // The companion is read uncached so that the main file keeps its place in the slot for the
    // next component.
    if (text.empty())
        text = ReadLanguageValue(CompanionPath(path), "_dict", reference, false);
    return ApplyTranslateFlags(std::move(text), flags);
}

std::string ComponentKey(const QObject* component, std::string_view property)
{
    return FromQString(component->objectName()) + "." + std::string(property);
}

bool SetCaptionProperty(QObject* component, const QString& text)
{
    // Asks for a declared property first, because setProperty on an unknown name would merely
    // attach a dynamic property and the text would never show.
    const int index = component->metaObject()->indexOfProperty("caption");
    if (index < 0)
        return false;
    component->setProperty("caption", text);
    return true;
}

// A page of a tab widget takes its caption as the tab's text.
bool SetTabText(QWidget* page, const QString& text)
{
    // The page's parent is the tab widget's inner stack, so the tab widget is two levels up.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (!tabs)
        return false;
    const int index = tabs->indexOf(page);
    if (index < 0)
        return false;
    tabs->setTabText(index, text);
    return true;
}

// A declared "caption" property wins over the widget's class. Signals are not blocked, so setting
// the text of an edit can run its handlers.
void SetControlText(QObject* component, const QString& text)
{
    if (SetCaptionProperty(component, text))
        return;
    auto* widget = qobject_cast<QWidget*>(component);
    if (!widget)
        return;
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        plain->setPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(widget))
        rich->setPlainText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // The text of a fixed list is one of its items, so it is left alone.
        if (combo->isEditable())
            combo->setEditText(text);
    } else if (auto* dock = qobject_cast<QDockWidget*>(widget))
        dock->setWindowTitle(text);
    else
        SetTabText(widget, text);
}

void TranslateColumns(QAbstractItemView* view, const std::string& path, std::string_view section)
{
    QAbstractItemModel* model = view->model();
    if (!model)
        return;
    // QTreeWidget keeps its column titles in a header item; other views get theirs through the
    // model.
    auto* tree = qobject_cast<QTreeWidget*>(view);
    for (int i = 0; i < model->columnCount(); ++i) {
        // The first column of a view named "List1" is looked up as "List1.Columns[0]".
        const std::string text
            = Lookup(path, section, ComponentKey(view, "Columns[" + std::to_string(i) + "]"), 0);
        if (text.empty())
            continue;
        if (tree)
            tree->headerItem()->setText(i, ToQString(text));
        else
            model->setHeaderData(i, Qt::Horizontal, ToQString(text));
    }
}

// Views without columns, such as QListView, give false and are treated like ordinary controls.
bool HasColumns(const QAbstractItemView* view)
{
    if (qobject_cast<const QTreeView*>(view))
        return true;
    return view->inherits("QTableView");
}

// Column views, actions, menus and file dialogs return early after their own properties, so the
// Hint lookup at the end applies to the remaining kinds only.
void TranslateComponent(QObject* component, const std::string& path, std::string_view section)
{
    if (auto* view = qobject_cast<QAbstractItemView*>(component); view && HasColumns(view)) {
        TranslateColumns(view, path, section);
        return;
    }
    if (auto* action = qobject_cast<QAction*>(component)) {
        const std::string text = Lookup(path, section, ComponentKey(component, "Caption"), tfKeepAmpersands);
        if (!text.empty())
            action->setText(ToQString(text));
        return;
    }
    if (auto* menu = qobject_cast<QMenu*>(component)) {
        const std::string text = Lookup(path, section, ComponentKey(component, "Caption"), tfKeepAmpersands);
        if (!text.empty())
            menu->setTitle(ToQString(text));
        return;
    }
    if (auto* dialog = qobject_cast<QFileDialog*>(component)) {
        const std::string title
            = Lookup(path, section, ComponentKey(component, "Caption"), tfRemoveAmpersands);
        if (!title.empty())
            dialog->setWindowTitle(ToQString(title));
        // The stored filter uses "|" between its parts, so it is converted before Qt gets it.
        const std::string filter
            = Lookup(path, section, ComponentKey(component, "Filter"), tfRemoveAmpersands);
        if (!filter.empty())
            dialog->setNameFilter(FileFilterToQt(filter));
        return;
    }
    std::string text = Lookup(path, section, ComponentKey(component, "Caption"), tfKeepAmpersands);
    // "Text" is consulted only when "Caption" gave nothing.
    if (text.empty())
        text = Lookup(path, section, ComponentKey(component, "Text"), tfRemoveAmpersands);
    if (!text.empty())
        SetControlText(component, ToQString(text));
    const std::string hint = Lookup(path, section, ComponentKey(component, "Hint"), tfRemoveAmpersands);
    if (!hint.empty())
        if (auto* widget = qobject_cast<QWidget*>(component))
            widget->setToolTip(ToQString(hint));
}

} // namespace

// The order matters. With no flags "A&B" becomes "A&&B"; with tfRemoveAmpersands alone it is
// doubled first and then stripped to "AB". If both case flags are set, upper case wins.
std::string ApplyTranslateFlags(std::string text, int flags)
{
    if (flags & tfLowerCase)
        text = AnsiLowerCase(text);
    if (flags & tfUpperCase)
        text = AnsiUpperCase(text);
    if (!(flags & tfKeepAmpersands))
        text = ReplaceAll(text, "&", "&&");
    if (flags & tfRemoveAmpersands)
        text = ReplaceAll(text, "&", "");
    return text;
}

std::string ReadLanguageValue(
    const std::string& path, std::string_view section, std::string_view key, bool cached)
{
    if (cached)
        return CachedFile(path).ReadString(section, key);
    // This local file is closed on return and leaves the cached one in place.
    TStIniFile file(path);
    return file.ReadString(section, key);
}

std::string TranslateText(
    const std::string& path, std::string_view key, std::string_view section, bool cached, int flags)
{
    std::string text = ReadLanguageValue(path, section, key, cached);
    // With cached set, this fallback makes the companion the cached file, so the next cached read
    // of path opens that file again.
    if (text.empty())
        text = ReadLanguageValue(CompanionPath(path), section, key, cached);
    return ApplyTranslateFlags(std::move(text), flags);
}

std::string GetLanguageTitle(const std::string& path, std::string_view key)
{
    return ReadLanguageValue(path, "_Lang", key, true);
}

void TranslateForm(QWidget* form, const std::string& path)
{
    // A null form is ignored.
    if (!form)
        return;
    CachedFile(path);
    const std::string section = FromQString(form->objectName());
    const std::string caption = Lookup(path, section, "Caption", 0);
    if (!caption.empty())
        form->setWindowTitle(ToQString(caption));
    ForEachOwnedComponent(form, [&](QObject* component) { TranslateComponent(component, path, section); });
}

// The next cached read opens its file anew.
void FreeLanguageCache()
{
    Cache().File.reset();
    Cache().Path.clear();
}

QString FileFilterToQt(std::string_view filter)
{
    TStringList parts;
    SplitList(filter, '|', parts);
    QStringList filters;
    // Walks label and mask in pairs; a last part without a partner is dropped.
    // "Images|*.png;*.jpg" gives "Images (*.png *.jpg)", since Qt separates masks by spaces.
    for (int i = 0; i + 1 < parts.Count(); i += 2) {
        const QString masks = ToQString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << ToQString(parts[i]) + QStringLiteral(" (") + masks + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}
