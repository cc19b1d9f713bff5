/*
 * Gives popup menus a shared style that measures and paints their items itself: icon, check mark,
 * caption, shortcut and submenu arrow. Install registers a handler that takes a form and prepares
 * the menus in it. PrepareMenu and PrepareItem call each other to walk down the submenus, and
 * Prepare picks the custom style or the default one for each menu. The measuring and painting
 * halves of the style must reserve the same widths, or captions get cut off.
 */
#include "ui/StMenuObject.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include "core/StCoreHandlers.h"
#include "ui/StCoreLink.h"
#include "ui/StDrawUtils.h"

namespace {

// Side of the check mark's square in pixels; sizing and painting both reserve this plus 4.
constexpr int CheckSize = 12;

void DrawCheckMark(QPainter& painter, QRect box, const QColor& color)
{
    painter.save();
    painter.setPen(QPen(color, 2));
    // Two strokes meet near the bottom: in a 12-pixel box at 0,0 they run from (2,5) to (5,9) and
    // on to (10,2).
    painter.drawLine(box.left() + 2, box.center().y(), box.left() + 5, box.bottom() - 2);
    painter.drawLine(box.left() + 5, box.bottom() - 2, box.right() - 1, box.top() + 2);
    painter.restore();
}

class TStMenuStyle : public QProxyStyle {
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
        const QWidget* widget) const override
    {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuItem || !item || item->menuItemType == QStyleOptionMenuItem::Separator)
            return result;
        const bool hasImages = item->maxIconWidth > 0;
        // The same condition as in drawControl: a menu without icons always keeps a check column,
        // one with icons only widens its checked items.
        if (item->checked || !hasImages)
            result.rwidth() += CheckSize + 4;
        if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
            result.rwidth() += 8;
        return result;
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // Separators, scrollers and tear-off handles, like all other controls, keep the base
        // style's look.
        if (element != CE_MenuItem || !item || item->menuItemType == QStyleOptionMenuItem::Separator
            || item->menuItemType == QStyleOptionMenuItem::Scroller
            || item->menuItemType == QStyleOptionMenuItem::TearOff) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const QPalette& pal = item->palette;
        const QRect r = item->rect;
        const bool selected = item->state & State_Selected;
        const bool enabled = item->state & State_Enabled;
        const bool hasImages = item->maxIconWidth > 0;
        const int listSize = pixelMetric(PM_SmallIconSize, option, widget);
        painter->save();
        painter->fillRect(r, pal.color(QPalette::Window));
        QFont font = item->font;
        if (item->menuItemType == QStyleOptionMenuItem::DefaultItem)
            font.setBold(true);
        painter->setFont(font);

        int textLeft = r.left();
        // Set when an icon or check mark is drawn, so that the highlight below does not paint over
        // it.
        bool mark = false;
        if (hasImages && !item->icon.isNull()) {
            mark = true;
            const QPoint at(r.left() + 2, r.top() + 1);
            // The icon has three looks: full colour in a raised frame when selected, the disabled
            // picture when disabled, and a version from GrayBitmap otherwise.
            if (selected) {
                const QRect edge(r.left(), r.top(), listSize + 4, listSize + 3);
                painter->setPen(pal.color(QPalette::Light));
                painter->drawLine(edge.topLeft(), edge.topRight());
                painter->drawLine(edge.topLeft(), edge.bottomLeft());
                painter->setPen(pal.color(QPalette::Dark));
                painter->drawLine(edge.bottomLeft(), edge.bottomRight());
                painter->drawLine(edge.topRight(), edge.bottomRight());
                painter->drawPixmap(at, item->icon.pixmap(listSize, QIcon::Normal));
            } else if (!enabled) {
                painter->drawPixmap(at, item->icon.pixmap(listSize, QIcon::Disabled));
            } else {
                const QImage picture = item->icon.pixmap(listSize, QIcon::Normal).toImage();
                DrawTransparent(*painter, at, GrayBitmap(picture, pal.color(QPalette::Button)));
            }
        }
        // Every item of a menu with icons is indented, even one without its own. From a left edge
        // of 0 and 16-pixel icons the caption starts at 16 + 4 + 4 = 24, or at 40 when checked;
        // without icons it starts at 4 + 12 + 4 = 20.
        if (hasImages)
            textLeft += listSize + 4;
        textLeft += 4;
        if (item->checked) {
            mark = true;
            DrawCheckMark(*painter,
                QRect(textLeft, r.top() + (r.height() - CheckSize) / 2, CheckSize, CheckSize),
                selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::WindowText));
        }
        if (item->checked || !hasImages)
            textLeft += CheckSize + 4;
        if (selected) {
            if (mark)
                painter->fillRect(QRect(textLeft - 2, r.top(), r.right() - textLeft + 3, r.height()),
                    pal.color(QPalette::Highlight));
            else
                painter->fillRect(r, pal.color(QPalette::Highlight));
        }
        QString caption = item->text;
        QString shortcut;
        // A tab splits the item text: "Open\tCtrl+O" gives the caption "Open" at the left and
        // "Ctrl+O" at the right of the same rectangle.
        if (const int tab = caption.indexOf(QLatin1Char('\t')); tab >= 0) {
            shortcut = caption.mid(tab + 1);
            caption.truncate(tab);
        }
        const QRect textRect(textLeft, r.top(), r.right() - textLeft - 4, r.height());
        const int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
        auto drawText = [&](const QString& text, int align) {
            if (text.isEmpty())
                return;
            // The embossed look is used only off the highlight; a disabled item that is selected
            // gets flat text in the disabled colour.
            if (!enabled && !selected) {
                DrawEmbossedText(*painter, textRect, flags | align, text, pal);
                return;
            }
            painter->setPen(!enabled ? pal.color(QPalette::Disabled, QPalette::WindowText)
                    : selected       ? pal.color(QPalette::HighlightedText)
                                     : pal.color(QPalette::WindowText));
            painter->drawText(textRect, flags | align, text);
        };
        drawText(caption, Qt::AlignLeft);
        drawText(shortcut, Qt::AlignRight);
        if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
            // A copy is needed because the arrow has its own rectangle, 8 by 8 pixels, starting 10
            // before the right edge.
            QStyleOption arrow = *option;
            arrow.rect = QRect(r.right() - 10, r.top() + (r.height() - 8) / 2, 8, 8);
            QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
        }
        painter->restore();
    }
};

} // namespace

TMenuObject& TMenuObject::Instance()
{
    static TMenuObject instance;
    return instance;
}

QStyle* TMenuObject::Style()
{
    if (!FStyle) {
        FStyle = new TStMenuStyle;
        // setStyle() does not take ownership, so the application object becomes the owner. It must
        // exist before the first call for that to work.
        FStyle->setParent(QCoreApplication::instance());
    }
    return FStyle;
}

void TMenuObject::Prepare(QMenu* Menu)
{
    // With no core the custom drawing is on; otherwise the core's setting decides. A null style
    // returns the menu to the application's style, so calling this again follows a changed
    // setting.
    const bool ownerDrawn = !CoreExists() || CoreGrayedInactive(true);
    Menu->setStyle(ownerDrawn ? Style() : nullptr);
}

void TMenuObject::PrepareItem(QAction* Item)
{
    if (Item->isSeparator() || Item->text() == QLatin1String("-"))
        return;
    // The style belongs to menus, not items, so the menus showing this item are prepared.
    for (QObject* shown : Item->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(shown))
            Prepare(menu);
    }
    if (Item->menu())
        PrepareMenu(Item->menu());
}

void TMenuObject::PrepareMenu(QMenu* Menu)
{
    for (QAction* item : Menu->actions())
        PrepareItem(item);
    // An empty menu has no item to reach it through, so it is prepared directly.
    if (Menu->actions().isEmpty())
        Prepare(Menu);
}

void TMenuObject::Install()
{
    CoreHandlers().PrepareMenus = [](QWidget* form) {
        // The form may itself be a menu, which findChildren would not return. Nested menus can be
        // reached more than once; that only sets the style again.
        if (auto* menu = qobject_cast<QMenu*>(form))
            Instance().PrepareMenu(menu);
        for (QMenu* menu : form->findChildren<QMenu*>())
            Instance().PrepareMenu(menu);
    };
}
