/*
 * Shows a link-like label that changes its look as the pointer enters, presses and leaves. A left
 * press sets FPressed; its release over the label, or Space or Enter, leads to Click, which
 * prefers OnClick to opening Command. CommandOpener is static, so replacing it affects every
 * label.
 */
#include "ui/StCommandLabel.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>

std::function<void(const QString&)> TStCommandLabel::CommandOpener
    = [](const QString& command) { QDesktopServices::openUrl(QUrl::fromUserInput(command)); };

TStCommandLabel::TStCommandLabel(QWidget* parent)
    : QLabel(parent)
{
    FNormalFont = { Qt::blue, false, false, true, false };
    MouseOverFont = { Qt::red, false, false, true, false };
    // Taken from the palette before ApplyFont below turns WindowText blue; after it, the pressed
    // look would be blue too.
    MouseDownFont = { palette().color(QPalette::WindowText), false, false, true, false };
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    ApplyFont(FNormalFont);
}

void TStCommandLabel::SetNormalFont(const TLabelFont& Value)
{
    FNormalFont = Value;
    ApplyFont(FNormalFont);
}

void TStCommandLabel::ApplyFont(const TLabelFont& Look)
{
    // Starting from the current font and palette keeps the family, the size and the other colours.
    QFont f = font();
    f.setBold(Look.Bold);
    f.setItalic(Look.Italic);
    f.setUnderline(Look.Underline);
    f.setStrikeOut(Look.StrikeOut);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Look.Color);
    setPalette(p);
}

void TStCommandLabel::Click()
{
    if (OnClick)
        OnClick();
    else if (!Command.isEmpty() && CommandOpener)
        CommandOpener(Command);
}

void TStCommandLabel::enterEvent(QEnterEvent*) { ApplyFont(MouseOverFont); }

void TStCommandLabel::leaveEvent(QEvent*) { ApplyFont(FNormalFont); }

void TStCommandLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        FPressed = true;
        ApplyFont(MouseDownFont);
    }
}

void TStCommandLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release counts only after a left press on this label; dragging off before letting go
    // cancels the click.
    if (event->button() != Qt::LeftButton || !FPressed)
        return;
    FPressed = false;
    ApplyFont(FNormalFont);
    if (rect().contains(event->position().toPoint()))
        Click();
}

void TStCommandLabel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Click();
    else
        QLabel::keyPressEvent(event);
}
