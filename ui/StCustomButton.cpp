/*
 * Implements a button whose frame is left to the subclass. The mouse handlers track a press in
 * FState and FTracking instead of using QAbstractButton's handlers; a release over the button
 * calls click(), and the clicked signal leads to DoClick, which runs BeforeClick, the menu,
 * OnClick and AfterClick in that order. paintEvent draws from the same state and also does late
 * setup: once the core has started it takes the settings and pictures, then fills in a caption or
 * hint from the dictionary.
 */
#include "ui/StCustomButton.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "ui/StCoreLink.h"

TStCustomButton::TStCustomButton(QWidget* parent)
    : QAbstractButton(parent)
{
    FColor = palette().color(QPalette::Button);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, &TStCustomButton::DoClick);
}

void TStCustomButton::SetButtonShape(TButtonShape Value)
{
    FButtonShape = Value;
    update();
}

void TStCustomButton::SetClickMenu(QMenu* Value)
{
    FClickMenu = Value;
    update();
}

void TStCustomButton::SetColor(const QColor& Value)
{
    FColor = Value;
    update();
}

void TStCustomButton::SetGlyph(const QImage& Value)
{
    FGlyph = Value;
    // A null FGray means not made yet; GrayGlyph builds it from the new picture when it is next
    // needed.
    FGray = {};
    update();
}

void TStCustomButton::SetDisabled(const QImage& Value)
{
    FDisabled = Value;
    update();
}

void TStCustomButton::SetGrayedInactive(bool Value)
{
    ApplyGrayedInactive(Value);
    update();
}

void TStCustomButton::ApplyGrayedInactive(bool Value)
{
    FGrayedInactive = CoreGrayedInactive(Value);
    if (!FResource.empty())
        LoadPictures();
    FGray = {};
}

void TStCustomButton::SetResource(const std::string& Value)
{
    FResource = Value;
    LoadPictures();
    FGray = {};
    update();
}

void TStCustomButton::SetTranslate(const std::string& Value)
{
    FTranslate = Value;
    update();
}

void TStCustomButton::SetCaption(const QString& Value)
{
    setText(Value);
    UpdateAccessibleName();
    updateGeometry();
}

void TStCustomButton::SetHint(const QString& Value)
{
    setToolTip(Value);
    UpdateAccessibleName();
}

void TStCustomButton::UpdateAccessibleName()
{
    QString name = text();
    name.remove(QLatin1Char('&'));
    setAccessibleName(name.isEmpty() ? toolTip() : name);
}

void TStCustomButton::LoadPictures()
{
    if (FResource.empty() || !CoreExists())
        return;
    // Works on copies: without a picture library CoreLoadImage returns false, and pictures set by
    // hand stay. The callers clear FGray afterwards, as it may still show the old glyph.
    QImage normal = FGlyph;
    QImage disabled = FDisabled;
    if (CoreLoadImage(FResource, normal, true)) {
        CoreLoadImage(FResource, disabled, false);
        FGlyph = normal;
        FDisabled = disabled;
    }
}

void TStCustomButton::Loaded() { SetGrayedInactive(FGrayedInactive); }

const QImage& TStCustomButton::GrayGlyph()
{
    if (FGray.isNull() && !FGlyph.isNull())
        FGray = GrayBitmap(FGlyph, palette().color(QPalette::Button));
    return FGray;
}

void TStCustomButton::TranslateByWidth()
{
    if (FTranslate.empty())
        return;
    // Up to 25 pixels wide the translation becomes the hint, above that the caption. Without a
    // caption, a 24-pixel button gets a hint and a 75-pixel one a caption; a 75-pixel button that
    // has a caption is left alone.
    const bool narrow = width() <= 25;
    if (!(text().isEmpty() || (toolTip().isEmpty() && narrow)))
        return;
    const QString translated = CoreTranslate(FTranslate, narrow ? tfRemoveAmpersands : tfKeepAmpersands);
    if (translated.isEmpty())
        return;
    if (!narrow)
        SetCaption(translated);
    else
        SetHint(translated);
}

void TStCustomButton::paintEvent(QPaintEvent*)
{
    if (FPainting)
        return;
    FPainting = true;
    // While the core exists but has not started, each paint takes its settings again and still
    // draws. The first paint after the start sets FFirstPaintDone, queues another paint and draws
    // nothing; the next one translates and draws with the loaded pictures.
    if (!FFirstPaintDone && CoreExists()) {
        // No repaint asked for from inside the paint.
        ApplyGrayedInactive(FGrayedInactive);
        if (CoreStarted()) {
            FFirstPaintDone = true;
            update();
            // Each way out must clear the flag, or later paints would return at once.
            FPainting = false;
            return;
        }
    }
    if (FFirstPaintDone)
        TranslateByWidth();

    QPainter painter(this);
    painter.setFont(font());
    painter.fillRect(rect(), FColor);

    const bool enabled = isEnabled();
    const QImage* picture = nullptr;
    if (!FGlyph.isNull()) {
        if (enabled)
            picture = FGrayedInactive && !FHot ? &GrayGlyph() : &FGlyph;
        else if (!FDisabled.isNull())
            picture = &FDisabled;
        else
            picture = FGrayedInactive ? &GrayGlyph() : &FGlyph;
    }
    const bool down = DownLook();
    QRect captionArea = rect();
    if (picture)
        captionArea.setLeft(picture->width() + 2);
    if (down)
        captionArea.translate(1, 1);
    const QString caption = text();
    const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    if (!caption.isEmpty()) {
        if (enabled) {
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.drawText(captionArea, flags, caption);
        } else {
            DrawEmbossedText(painter, captionArea, flags, caption, palette());
        }
    }
    if (picture) {
        QPoint at;
        // When down, a picture beside a caption moves right and down by 1, a lone picture only
        // down.
        if (!caption.isEmpty())
            at = { down ? 9 : 8, (height() - picture->height()) / 2 };
        else
            at = { (width() - picture->width()) / 2, (height() - picture->height()) / 2 };
        if (down)
            at.ry() += 1;
        DrawTransparent(painter, at, *picture);
    } else if (!FResource.empty()) {
        // Missing pictures stay visible.
        painter.setPen(FDisabled.isNull() ? Qt::blue : Qt::red);
        painter.drawLine(2, 2, 5, 2);
        painter.drawLine(2, 2, 2, 5);
        painter.drawLine(4, 2, 2, 4);
    }
    if (FClickMenu) {
        const int w = width(), h = height();
        painter.setPen(Qt::black);
        painter.drawLine(w - 5, h - 3, w - 2, h - 3);
        painter.drawLine(w - 3, h - 5, w - 3, h - 2);
        painter.drawLine(w - 5, h - 3, w - 3, h - 5);
    }
    // Comes last, so that the frame lies over background, picture and caption.
    PaintFrame(painter);
    FPainting = false;
}

void TStCustomButton::TrackMouse(bool inside)
{
    // While the menu is open the pointer is elsewhere, yet the button must stay pressed until
    // DoClick resets it.
    if (FMenuOpen)
        return;
    // Remembered so that changeEvent and event can work out the hot look again when the window's
    // activation changes, with no mouse event to give the position.
    FInside = inside;
    const bool hot = inside && window()->isActiveWindow();
    TState state = FState;
    // Dragging off while the mouse button is held leads to stPressedOutside and dragging back to
    // stPressed; FTracking stays set throughout.
    if (FTracking) {
        if (state == TState::stPressed && !inside)
            state = TState::stPressedOutside;
        else if (state == TState::stPressedOutside && inside)
            state = TState::stPressed;
    } else if (state == TState::stPressedOutside) {
        state = TState::stUp;
    }
    if (hot != FHot || state != FState) {
        FHot = hot;
        FState = state;
        update();
    }
}

void TStCustomButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || FMenuOpen) {
        event->ignore();
        return;
    }
    LeftButtonDown();
    FState = TState::stPressed;
    FTracking = true;
    TrackMouse(rect().contains(event->position().toPoint()));
    update();
}

void TStCustomButton::mouseMoveEvent(QMouseEvent* event)
{
    TrackMouse(rect().contains(event->position().toPoint()));
}

void TStCustomButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !FTracking) {
        event->ignore();
        return;
    }
    const bool over = rect().contains(event->position().toPoint()) && window()->isActiveWindow();
    // The press ends before click() runs the menu and handler inside it, so that moves arriving
    // meanwhile are not taken for a drag.
    FTracking = false;
    FState = TState::stUp;
    update();
    if (over)
        click();
    TrackMouse(rect().contains(event->position().toPoint()));
}

void TStCustomButton::enterEvent(QEnterEvent*) { TrackMouse(true); }

void TStCustomButton::leaveEvent(QEvent*) { TrackMouse(false); }

void TStCustomButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ActivationChange)
        TrackMouse(FInside);
    // GrayBitmap has mixed the palette's Button colour into the grey copy.
    if (event->type() == QEvent::PaletteChange)
        FGray = {};
    if (event->type() == QEvent::ToolTipChange)
        UpdateAccessibleName();
    QAbstractButton::changeEvent(event);
}

bool TStCustomButton::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        TrackMouse(FInside);
    return QAbstractButton::event(event);
}

QSize TStCustomButton::sizeHint() const
{
    QSize size = DesignedSize;
    if (!text().isEmpty()) {
        const int picture = FGlyph.isNull() ? 0 : FGlyph.width() + 10;
        // A caption 40 pixels wide beside a 16-pixel glyph needs 40 + 26 + 16 = 82, which replaces
        // a designed width of 75. The mnemonic's ampersand is not drawn, so it is not measured.
        const int needed
            = fontMetrics().horizontalAdvance(QString(text()).remove(QLatin1Char('&'))) + picture + 16;
        size.setWidth(std::max(size.width(), needed));
    }
    return size;
}

void TStCustomButton::DoClick()
{
    BeforeClick();
    if (FClickMenu) {
        // The button stays pressed while its menu is open.
        FMenuOpen = true;
        FState = TState::stPressed;
        // repaint rather than update: exec blocks in its own event loop, and the pressed look has
        // to be drawn before that.
        repaint();
        FClickMenu->exec(parentWidget() ? parentWidget()->mapToGlobal(QPoint(x(), y() + height()))
                                        : mapToGlobal(QPoint(0, height())));
        FMenuOpen = false;
    }
    // Reached however the menu was closed: OnClick runs even if no entry was chosen.
    FState = TState::stUp;
    FTracking = false;
    update();
    // The handler may close and delete the window that holds this button.
    const QPointer<TStCustomButton> self(this);
    if (OnClick)
        OnClick();
    if (self)
        AfterClick();
}
