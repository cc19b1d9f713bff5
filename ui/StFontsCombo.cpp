/*
 * Fills a combo box with the installed font families, each row carrying its kind as item data, and
 * paints the rows through a delegate that reads the pictures from the combo. UpdateFonts rebuilds
 * the whole list whenever the kind filter or the excluded names change, and before the list opens
 * when AutoUpdate is set. While the list is open, the highlighted signal drives ShowPreview, which
 * creates its window on first use and then reuses it; closing the list hides it.
 */
#include "ui/StFontsCombo.h"

#include <algorithm>
#include <numeric>

#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "ui/StProgramBitmaps.h"

namespace {

// Holds the row's TFontType bit; the empty top row holds 0 and so gets no picture.
constexpr int KindRole = Qt::UserRole + 1;

// Smooth scaling is tested first, so a family that passes it is never classed as raster, whatever
// the later tests would say.
int KindOf(const QString& family)
{
    if (QFontDatabase::isSmoothlyScalable(family))
        return TrueTypeFonts;
    if (QFontDatabase::isBitmapScalable(family) || !QFontDatabase::isScalable(family))
        return RasterFonts;
    return OtherFonts;
}

// Each row: the kind picture 2 pixels from the left, the name after the picture column.
class TFontDelegate : public QStyledItemDelegate {
public:
    explicit TFontDelegate(TStFontsCombo* combo)
        : QStyledItemDelegate(combo)
        , Combo(combo)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The 6 extra pixels are the 4 that paint() leaves before the name, plus 2 to spare at the
        // right.
        return { QStyledItemDelegate::sizeHint(option, index).width() + ImageColumn() + 6,
            ItemHeight(option) };
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        const int kind = index.data(KindRole).toInt();
        const QImage* picture = kind == TrueTypeFonts ? &Combo->TrueTypeBmp
            : kind == DeviceFonts                     ? &Combo->DeviceBmp
            : kind == RasterFonts                     ? &Combo->RasterBmp
                                                      : nullptr;
        if (picture && !picture->isNull()) {
            QImage masked = picture->convertToFormat(QImage::Format_ARGB32);
            // The bottom-left pixel names the transparent colour. It is kept by value because the
            // loop clears that pixel too.
            const QRgb transparent = masked.pixel(0, masked.height() - 1);
            for (int y = 0; y < masked.height(); ++y)
                for (int x = 0; x < masked.width(); ++x)
                    if (masked.pixel(x, y) == transparent)
                        masked.setPixel(x, y, 0);
            painter->drawImage(option.rect.left() + 2,
                option.rect.top() + (option.rect.height() - masked.height()) / 2, masked);
        }
        const QRect text = option.rect.adjusted(ImageColumn() + 4, 0, 0, 0);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data().toString());
    }

    // The widest of the three pictures sets the column, so names line up whatever the kind of
    // their row.
    int ImageColumn() const
    {
        return std::max({ Combo->TrueTypeBmp.width(), Combo->RasterBmp.width(), Combo->DeviceBmp.width() });
    }

    int ItemHeight(const QStyleOptionViewItem& option) const
    {
        return std::max({ option.fontMetrics.height() + 1, Combo->TrueTypeBmp.height(),
                   Combo->RasterBmp.height(), Combo->DeviceBmp.height() })
            + 2;
    }

private:
    TStFontsCombo* Combo;
};

} // namespace

TStHintWindow::TStHintWindow(QWidget* parent)
    : QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("StHintWindow"));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setMargin(2);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
}

TStFontsCombo::TStFontsCombo(QWidget* parent)
    : QComboBox(parent)
{
    TrueTypeBmp = LoadProgramBitmap(QStringLiteral("STTTF"));
    RasterBmp = LoadProgramBitmap(QStringLiteral("STFON"));
    DeviceBmp = LoadProgramBitmap(QStringLiteral("STPRN"));
    // The preview starts in the tooltip colours; both can be changed through Preview afterwards.
    Preview.Color = QToolTip::palette().color(QPalette::ToolTipBase);
    Preview.FontColor = QToolTip::palette().color(QPalette::ToolTipText);
    setItemDelegate(new TFontDelegate(this));
    setEditable(false);
    connect(this, &QComboBox::highlighted, this, &TStFontsCombo::ShowPreview);
    UpdateFonts();
}

void TStFontsCombo::SetFontName(const QString& Value)
{
    // MatchFixedString compares the whole name and ignores letter case.
    const int index = findText(Value, Qt::MatchFixedString);
    if (index >= 0)
        setCurrentIndex(index);
}

void TStFontsCombo::SetFontsType(TFontsType Value)
{
    FFontsType = Value;
    UpdateFonts();
}

void TStFontsCombo::SetNoFonts(const QStringList& Value)
{
    FNoFonts = Value;
    UpdateFonts();
}

int TStFontsCombo::FontKind(int Index) const { return itemData(Index, KindRole).toInt(); }

void TStFontsCombo::UpdateFonts()
{
    // Read before clear(), which drops the selection.
    const QString selected = currentText();
    QStringList families;
    QList<int> kinds;
    for (const QString& family : QFontDatabase::families()) {
        const int kind = KindOf(family);
        // FFontsType is a set of bits: with 3 (TrueTypeFonts and RasterFonts) a raster family
        // stays, as 3 & 2 is 2, while one of kind 8 gives 0 and is skipped.
        if (!(FFontsType & kind) || FNoFonts.contains(family, Qt::CaseInsensitive)
            || families.contains(family))
            continue;
        families << family;
        kinds << kind;
    }
    // Indexes are sorted instead of names, so each family keeps its kind: "Courier", "arial" gives
    // the order 1, 0, which is then used for both lists.
    QList<int> order(families.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [&](int a, int b) { return families[a].compare(families[b], Qt::CaseInsensitive) < 0; });
    clear();
    addItem(QString());
    setItemData(0, 0, KindRole);
    for (int i : order) {
        addItem(families[i]);
        setItemData(count() - 1, kinds[i], KindRole);
    }
    const int again = findText(selected, Qt::MatchFixedString);
    // A font that is no longer listed falls back to the empty entry at 0.
    setCurrentIndex(again >= 0 ? again : 0);
}

void TStFontsCombo::showPopup()
{
    if (AutoUpdate)
        UpdateFonts();
    QComboBox::showPopup();
    // Must follow the base call, because ShowPreview does nothing while the view is hidden. It
    // shows the current font without waiting for a highlight.
    ShowPreview(currentIndex());
}

void TStFontsCombo::hidePopup()
{
    QComboBox::hidePopup();
    if (FPreviewWindow)
        FPreviewWindow->hide();
}

void TStFontsCombo::ShowPreview(int Index)
{
    if (!Preview.Visible || Index < 0 || !view()->isVisible())
        return;
    if (!FPreviewWindow)
        FPreviewWindow = new TStHintWindow(this);
    const QString name = itemText(Index);
    QString text = Preview.Text.isEmpty() ? name : Preview.Text;
    text.replace(QStringLiteral("%1"), name);
    QFont f(name);
    f.setPointSize(Preview.FontSize);
    f.setBold(Preview.Bold);
    f.setItalic(Preview.Italic);
    FPreviewWindow->setFont(f);
    QPalette p = FPreviewWindow->palette();
    p.setColor(QPalette::Window, Preview.Color);
    p.setColor(QPalette::WindowText, Preview.FontColor);
    FPreviewWindow->setPalette(p);
    FPreviewWindow->setText(text);
    FPreviewWindow->setMaximumWidth(Preview.MaxWidth);
    FPreviewWindow->adjustSize();
    const QSize size = FPreviewWindow->size();
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    const bool left = Preview.Position == TPreviewPosition::ppLeftTop
        || Preview.Position == TPreviewPosition::ppLeftBottom;
    const bool top
        = Preview.Position == TPreviewPosition::ppLeftTop || Preview.Position == TPreviewPosition::ppRightTop;
    // With the combo at x 100, 150 wide, Margin 2 and a preview 80 wide, the left side gives 100 -
    // 2 - 80 = 18 and the right side 100 + 150 + 2 = 252.
    const int x = left ? topLeft.x() - Preview.Margin - size.width() : topLeft.x() + width() + Preview.Margin;
    // The bottom positions align the lower edges: a combo at y 50, 24 high, with a preview 40 high
    // gives 34. The size must therefore be settled by adjustSize() before this.
    const int y = top ? topLeft.y() : topLeft.y() + height() - size.height();
    FPreviewWindow->move(x, y);
    FPreviewWindow->show();
}
