/*
 * Completes typed text in place. The key handler first decides whether the coming edit may be
 * completed, then the base class makes the edit and reports it, which runs the search through the
 * sorted items. Matching uses folded copies, while the item itself is put in as written.
 */
#include "ui/StEdit.h"

#include <algorithm>

#include <QKeyEvent>

#include "base/CodePage.h"
#include "base/StrUtils.h"
#include "core/QtText.h"
#include "ui/StCoreLink.h"

namespace {

// The form two texts are matched in: lower case, without diacritics.
std::string Folded(const QString& text) { return AnsiLowerCase(StripDiacritics(FromQString(text))); }

} // namespace

TStEdit::TStEdit(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &TStEdit::Complete);
}

void TStEdit::SetItems(const QStringList& Value)
{
    FItems = Value;
    std::stable_sort(FItems.begin(), FItems.end(), [](const QString& a, const QString& b) {
        return AnsiCompareText(FromQString(a), FromQString(b)) < 0;
    });
}

void TStEdit::keyPressEvent(QKeyEvent* event)
{
    FCompletionAllowed = event->key() != Qt::Key_Backspace && event->key() != Qt::Key_Delete;
    QLineEdit::keyPressEvent(event);
}

void TStEdit::Complete()
{
    if (!AutoComplete || !FCompletionAllowed)
        return;
    const QString typed = text();
    if (typed.isEmpty())
        return;
    const std::string prefix = Folded(typed);
    for (const QString& item : FItems) {
        const std::string candidate = Folded(item);
        if (candidate.size() >= prefix.size() && candidate.compare(0, prefix.size(), prefix) == 0) {
            if (item != typed) {
                // With "Prachatice" and "Praha" listed, "pra" becomes "Prachatice" with "chatice"
                // selected, so the next key overwrites the tail. setText does not emit textEdited,
                // so this does not run itself again.
                setText(item);
                setSelection(static_cast<int>(typed.size()), static_cast<int>(item.size() - typed.size()));
            }
            return;
        }
    }
}
