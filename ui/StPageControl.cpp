/*
 * A tab widget gets its own tab bar, which decides at each paint between the platform's drawing
 * and its own. Its own drawing goes tab by tab: the style's empty tab shape, then the picture,
 * then the caption in the room that is left.
 */
#include "ui/StPageControl.h"

#include <QPainter>
#include <QStyleOptionTab>
#include <QStylePainter>

#include "ui/StCoreLink.h"
#include "ui/StDrawUtils.h"

TStTabBar::TStTabBar(QWidget* parent)
    : QTabBar(parent)
{
}

void TStTabBar::paintEvent(QPaintEvent* event)
{
    // Asked at each paint, so a changed setting shows with the next repaint; without a core the
    // last value stays.
    if (CoreExists())
        OwnerDraw = CoreGrayedInactive(OwnerDraw);
    if (!OwnerDraw) {
        QTabBar::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    const QSize imageSize = iconSize();
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        const bool active = i == currentIndex();
        // The platform's tab outline, without its picture and caption.
        QStyleOptionTab option;
        initStyleOption(&option, i);
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_TabBarTabShape, option);

        int captionLeft = r.left();
        const QIcon icon = tabIcon(i);
        if (!icon.isNull()) {
            // The picture of an inactive tab sits 4 pixels further left and 4 lower. With a 16
            // pixel picture in a tab 24 high, the top offset is 4 when active and 8 otherwise.
            const QPoint at(r.left() + 8 - (active ? 0 : 4),
                r.top() + (r.height() - imageSize.height()) / 2 + (active ? 0 : 4));
            const QImage picture = icon.pixmap(imageSize).toImage();
            if (active && count() > 1) {
                painter.drawImage(at, picture);
            } else {
                // Laid over the page's background first, so its transparent parts turn face colour.
                QImage work(imageSize, QImage::Format_ARGB32);
                work.fill(palette().color(QPalette::Window));
                QPainter(&work).drawImage(0, 0, picture);
                DrawTransparent(painter, at, GrayBitmap(work, palette().color(QPalette::Button)));
            }
            captionLeft += imageSize.width() + 6;
        }
        // Centred in what the picture leaves; without a picture that is the width of the tab.
        QRect caption(captionLeft, r.top(), r.right() - captionLeft, r.height());
        caption.translate(0, active ? -2 : 2);
        painter.setPen(
            palette().color(isTabEnabled(i) ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, tabText(i));
    }
}

TStPageControl::TStPageControl(QWidget* parent)
    : QTabWidget(parent)
    , FTabs(new TStTabBar(this))
{
    // Qt requires the bar to be replaced before the first page is added.
    setTabBar(FTabs);
}
