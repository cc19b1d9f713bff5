/*
 * Turns clicks and keys on a push button into a dialog's result. The button uses Space alone and
 * ignores other keys, so Enter and Esc travel up to the window, where one TDialogKeys filter,
 * installed when a button is shown, picks the button to click. Mouse and key clicks then take the
 * same path: BeforeClick stores the modal result in the dialog, the base class runs the menu and
 * OnClick, and AfterClick closes the dialog.
 */
#include "ui/StButton.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPainter>

namespace {

bool CanTakeFocus(const TStButton* button)
{
    return button->isVisible() && button->isEnabled() && button->focusPolicy() != Qt::NoFocus;
}

// Enter and Esc that no control of the window used reach the window itself; one filter per
// window hands them to its default and cancel buttons.
class TDialogKeys : public QObject {
public:
    explicit TDialogKeys(QWidget* window)
        : QObject(window)
    {
        // The class has no Q_OBJECT, so findChild cannot tell it from other QObject children by
        // type; Install recognises it by this name.
        setObjectName(QStringLiteral("StDialogKeys"));
        window->installEventFilter(this);
    }

    static void Install(QWidget* window)
    {
        // Direct children only: a dialog owned by this window may hold a filter of its own, which
        // must not count here.
        if (!window->findChild<TDialogKeys*>(QStringLiteral("StDialogKeys"), Qt::FindDirectChildrenOnly))
            new TDialogKeys(window);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the numeric keypad carries KeypadModifier and must not be taken for a
        // combination such as Shift+Enter.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods != Qt::NoModifier)
            return false;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool escape = key->key() == Qt::Key_Escape;
        if (!enter && !escape)
            return false;
        const auto buttons = static_cast<QWidget*>(watched)->findChildren<TStButton*>();
        for (TStButton* button : buttons) {
            if (button->window() != watched || !CanTakeFocus(button))
                continue;
            if ((enter && button->ActsAsDefault()) || (escape && button->Cancel())) {
                button->click();
                // Ends the event here, so that QDialog's own handling of Enter and Esc does not
                // run as well.
                return true;
            }
        }
        return false;
    }
};

} // namespace

TStButton::TStButton(QWidget* parent)
    : TStCustomButton(parent)
{
    DesignedSize = { 75, 23 };
    resize(DesignedSize);
    setFocusPolicy(Qt::StrongFocus);
}

void TStButton::SetDefault(bool Value)
{
    FDefault = Value;
    update();
}

bool TStButton::ActsAsDefault() const
{
    const QWidget* focus = QApplication::focusWidget();
    if (const auto* focused = qobject_cast<const TStButton*>(focus); focused && focused->window() == window())
        return focused == this;
    return FDefault;
}

void TStButton::showEvent(QShowEvent* event)
{
    TDialogKeys::Install(window());
    TStCustomButton::showEvent(event);
}

void TStButton::focusInEvent(QFocusEvent* event)
{
    // Whichever button acts as default has changed.
    for (TStButton* other : window()->findChildren<TStButton*>())
        other->update();
    TStCustomButton::focusInEvent(event);
}

void TStButton::focusOutEvent(QFocusEvent* event)
{
    for (TStButton* other : window()->findChildren<TStButton*>())
        other->update();
    TStCustomButton::focusOutEvent(event);
}

void TStButton::LeftButtonDown() { setFocus(Qt::MouseFocusReason); }

void TStButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    event->ignore();
}

void TStButton::BeforeClick()
{
    if (auto* dialog = qobject_cast<QDialog*>(window()))
        dialog->setResult(FModalResult);
}

void TStButton::AfterClick()
{
    auto* dialog = qobject_cast<QDialog*>(window());
    // FModalResult is read again after OnClick, so a handler can set it to 0 to keep the dialog
    // open. A dialog the handler has already closed keeps the result it was closed with.
    if (dialog && FModalResult != 0 && dialog->isVisible())
        dialog->done(FModalResult);
}

void TStButton::PaintFrame(QPainter& painter)
{
    const bool pressed = State() == TState::stPressed;
    DrawButtonFrame(painter, rect(), palette(), ButtonShape(), ActsAsDefault(), Hot(), pressed);
    if (hasFocus()) {
        const int inset = ButtonShape() == TButtonShape::bsRoundRect ? 4 : 3;
        // drawRect with a one-pixel pen reaches one pixel past the right and bottom, hence the
        // extra 1. At 75 by 23 and inset 3 the outline runs from x 3 to 71 and y 3 to 19, leaving
        // 3 pixels on each side.
        QRect focusRect = rect().adjusted(inset, inset, -inset - 1, -inset - 1);
        if (pressed)
            focusRect.translate(1, 1);
        QPen pen(palette().color(QPalette::ButtonText));
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(focusRect);
    }
}
