/*
 * Sorts the rows of a tree widget by one column, working out a key per cell first and then
 * comparing keys as integers, dates or locale text. A header click sets the direction and the
 * arrows, sorts, and then tells the owner; Resort repeats the last clicked sort. FSortColumn
 * decides whether a click flips the direction, while FSortedOn stays -1 until the first click. The
 * copy menu is separate from sorting and works on the current row.
 */
#include "ui/StListView.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QCollator>
#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>

#include "ui/StProgramBitmaps.h"

namespace {

// Whole numbers as the platform reads them: an optional sign, then decimal digits, or "$" or
// "0x" and hexadecimal digits.
std::optional<qint64> IntegerValue(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    QStringView rest(text);
    bool negative = false;
    if (rest.front() == QLatin1Char('-') || rest.front() == QLatin1Char('+')) {
        negative = rest.front() == QLatin1Char('-');
        rest = rest.mid(1);
    }
    int base = 10;
    if (rest.startsWith(QLatin1Char('$'))) {
        base = 16;
        rest = rest.mid(1);
    } else if (rest.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        rest = rest.mid(2);
    }
    // A lone sign or prefix, such as "-" or "$", is not a number.
    if (rest.isEmpty())
        return std::nullopt;
    // For "-$1F" the digits give 1, then 1 * 16 + 15 = 31, and the result is -31.
    qint64 value = 0;
    for (QChar c : rest) {
        const int digit = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
            : base == 16 && c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')
            ? c.toLower().unicode() - 'a' + 10
            : -1;
        // The limit is tested before multiplying, so the product cannot overflow. In base 10,
        // 922337203685477580 may still take a 7 but not an 8; longer values make the text no
        // number at all.
        if (digit < 0 || value > (std::numeric_limits<qint64>::max() - digit) / base)
            return std::nullopt;
        value = value * base + digit;
    }
    return negative ? -value : value;
}

// A date-time of the locale as days since 30 December 1899; 0 when the text is none.
double DateTimeValue(const QString& text)
{
    // Text without any digit is ruled out before the costlier locale parsing.
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        return 0;
    const QLocale locale;
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    QDateTime value = locale.toDateTime(text, QLocale::ShortFormat);
    // The forms are tried from fullest to shortest: date with time, date alone at midnight, time
    // alone.
    if (!value.isValid()) {
        const QDate date = locale.toDate(text, QLocale::ShortFormat);
        if (date.isValid())
            value = QDateTime(date, QTime(0, 0));
    }
    if (!value.isValid()) {
        const QTime time = locale.toTime(text, QLocale::ShortFormat);
        if (!time.isValid())
            return 0;
        // A time alone is a fraction of a day: 6:00 is 21600000 / 86400000 = 0.25.
        return time.msecsSinceStartOfDay() / 86400000.0;
    }
    return epoch.msecsTo(value) / 86400000.0;
}

// The locale's text order, letter case counting.
QCollator Collator()
{
    QCollator collator { QLocale() };
    collator.setCaseSensitivity(Qt::CaseSensitive);
    return collator;
}

// What the comparison needs of one cell, worked out once per sort.
struct TSortKey {
    std::optional<qint64> Integer;
    double Date = 0;
    std::optional<QCollatorSortKey> Text;
};

// The first kind that applies decides. Integers count only when both cells have one; one date is
// enough for the date comparison, where a cell without a date stands as 0. Missing text keys
// compare equal.
int Compare(const TSortKey& a, const TSortKey& b)
{
    if (a.Integer && b.Integer)
        return *a.Integer < *b.Integer ? -1 : *a.Integer > *b.Integer ? 1 : 0;
    if (a.Date != 0 || b.Date != 0)
        return a.Date < b.Date ? -1 : a.Date > b.Date ? 1 : 0;
    return a.Text && b.Text ? a.Text->compare(*b.Text) : 0;
}

TSortKey KeyOf(const QString& text, const QCollator& collator)
{
    return { IntegerValue(text), DateTimeValue(text), collator.sortKey(text) };
}

// The header images in the button colours: black becomes the shadow, white the highlight,
// everything else the face.
QIcon Recoloured(const QString& name, const QPalette& palette)
{
    QImage image = LoadProgramBitmap(name).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The mask drops the alpha byte, which would otherwise keep black from comparing equal
            // to 0.
            const QRgb p = line[x] & 0xFFFFFF;
            line[x] = (p == 0       ? palette.color(QPalette::Dark)
                    : p == 0xFFFFFF ? palette.color(QPalette::Light)
                                    : palette.color(QPalette::Button))
                          .rgb();
        }
    }
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

int CompareListTexts(const QString& a, const QString& b)
{
    const QCollator collator = Collator();
    return Compare(KeyOf(a, collator), KeyOf(b, collator));
}

TStListView::TStListView(QWidget* parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, &TStListView::ColumnClick);
}

QTreeWidgetItem* TStListView::AddItem(const QStringList& Cells) { return new QTreeWidgetItem(this, Cells); }

void TStListView::SetAscendingOrder(bool Value)
{
    FAscending = Value;
    // Before any header click the arrow goes to column 0, the one Resort would sort.
    SetArrows(FSortedOn < 0 ? 0 : FSortedOn);
}

void TStListView::ColumnClick(int Column)
{
    // A click on the same column flips the direction and another column starts ascending.
    // FSortColumn starts at 0, so column 0 counts as the same column even at the first click.
    if (Column == FSortColumn) {
        FAscending = !FAscending;
    } else {
        FSortColumn = Column;
        FAscending = true;
    }
    SetArrows(Column);
    FSortedOn = Column;
    SortBy(Column);
    if (OnColumnClick)
        OnColumnClick(Column);
}

void TStListView::Resort(bool DefaultAscending)
{
    if (FSortedOn >= 0) {
        SortBy(FSortedOn);
        return;
    }
    // FSortedOn is left at -1 here, so until a header is clicked each Resort takes its direction
    // from its argument. No arrow is drawn.
    FAscending = DefaultAscending;
    SortBy(0);
}

void TStListView::SortBy(int Column)
{
    // Taking the rows out of the tree changes the current item, so it is remembered and set again
    // at the end.
    QTreeWidgetItem* current = currentItem();
    QList<QTreeWidgetItem*> rows = invisibleRootItem()->takeChildren();
    struct TRow {
        TSortKey Key;
        QTreeWidgetItem* Item;
    };
    std::vector<TRow> keyed;
    keyed.reserve(static_cast<std::size_t>(rows.size()));
    // Integer keys are made for every row first; the date and collation keys cost more and are
    // built only if some cell is not an integer.
    bool allIntegers = true;
    for (QTreeWidgetItem* item : rows) {
        TSortKey key;
        key.Integer = IntegerValue(item->text(Column));
        allIntegers = allIntegers && key.Integer;
        keyed.push_back({ std::move(key), item });
    }
    // A column of whole numbers never gets to the date and text comparisons.
    if (!allIntegers) {
        const QCollator collator = Collator();
        for (TRow& row : keyed) {
            const QString text = row.Item->text(Column);
            row.Key.Date = DateTimeValue(text);
            row.Key.Text = collator.sortKey(text);
        }
    }
    const bool ascending = FAscending;
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const TRow& a, const TRow& b) {
        const int result = Compare(a.Key, b.Key);
        // Descending turns the test round instead of reversing the result, so with the stable sort
        // equal rows keep their present order in both directions.
        return ascending ? result < 0 : result > 0;
    });
    // The same item pointers go back in new places, so pointers held by the owner stay valid.
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i] = keyed[static_cast<std::size_t>(i)].Item;
    invisibleRootItem()->addChildren(rows);
    if (current)
        setCurrentItem(current);
}

void TStListView::SetArrows(int Column)
{
    const int count = columnCount();
    if (count == 0)
        return;
    const QIcon down = Recoloured(QStringLiteral("STDOWN"), palette());
    const QIcon up = Recoloured(QStringLiteral("STUP"), palette());
    const QIcon none = Recoloured(QStringLiteral("STNO"), palette());
    QTreeWidgetItem* head = headerItem();
    // Ascending shows the STDOWN picture, descending STUP; the other columns get STNO.
    for (int i = 0; i < count; ++i)
        head->setIcon(i, i == Column ? (FAscending ? down : up) : none);
}

void TStListView::changeEvent(QEvent* event)
{
    // The arrow pictures are coloured from the palette when made, so a new palette needs new ones.
    if (event->type() == QEvent::PaletteChange && FSortedOn >= 0)
        SetArrows(FSortedOn);
    QTreeWidget::changeEvent(event);
}

void TStListView::SetCopySubItem(QMenu* Value)
{
    if (FCopySubItem)
        disconnect(FCopySubItem, nullptr, this, nullptr);
    FCopySubItem = Value;
    if (!FCopySubItem)
        return;
    // The entries copy the header captions as they stand now; set up the columns before handing
    // over the menu.
    FillCopyMenu();
    connect(FCopySubItem, &QMenu::aboutToShow, this, [this] {
        // Checked at each opening, since an item can be current without being selected.
        for (QAction* action : FCopySubItem->actions())
            action->setEnabled(currentItem() != nullptr && currentItem()->isSelected());
    });
}

void TStListView::FillCopyMenu()
{
    FCopySubItem->clear();
    for (int i = 0; i < columnCount(); ++i) {
        QAction* action = FCopySubItem->addAction(headerItem()->text(i));
        connect(action, &QAction::triggered, this, [this, action] {
            QTreeWidgetItem* row = currentItem();
            if (!row)
                return;
            // The column is looked up by caption at the time of the click; the first column with
            // that caption is the one copied.
            for (int c = 0; c < columnCount(); ++c) {
                if (headerItem()->text(c) == action->text()) {
                    QApplication::clipboard()->setText(row->text(c));
                    return;
                }
            }
        });
    }
}
