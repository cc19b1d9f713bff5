/*
 * A focusless button that can latch down among its siblings. No object stands for a group: buttons
 * under one parent with the same nonzero index form it, and a change in one is passed directly to
 * the others, which release themselves and copy the sender's all-up setting.
 */
#include "ui/StSpeedButton.h"

#include <QPainter>

TStSpeedButton::TStSpeedButton(QWidget* parent)
    : TStCustomButton(parent)
{
    DesignedSize = { 23, 22 };
    resize(DesignedSize);
    setFocusPolicy(Qt::NoFocus);
}

void TStSpeedButton::SetAllowAllUp(bool Value)
{
    FAllowAllUp = Value;
    NotifyGroup();
}

void TStSpeedButton::SetDown(bool Value)
{
    if (FGroupIndex == 0)
        Value = false;
    // Clicking the down button of a group without AllowAllUp ends here, so it stays down.
    // GroupPressed gets round this rule by clearing FDown itself.
    if (Value == FDown || (FDown && !Value && !FAllowAllUp))
        return;
    FDown = Value;
    update();
    if (FDown)
        NotifyGroup();
}

void TStSpeedButton::SetFlat(bool Value)
{
    FFlat = Value;
    update();
}

void TStSpeedButton::SetGroupIndex(int Value)
{
    FGroupIndex = Value;
    if (FGroupIndex == 0)
        FDown = false;
    NotifyGroup();
    update();
}

void TStSpeedButton::NotifyGroup()
{
    if (FGroupIndex == 0 || !parentWidget())
        return;
    for (auto* other : parentWidget()->findChildren<TStSpeedButton*>(Qt::FindDirectChildrenOnly)) {
        if (other != this)
            other->GroupPressed(FGroupIndex, this);
    }
}

void TStSpeedButton::GroupPressed(int Group, TStSpeedButton* Sender)
{
    if (Group != FGroupIndex)
        return;
    // Only a sender that is down releases others; one that merely changed its setting leaves them
    // latched.
    if (FDown && Sender->FDown) {
        FDown = false;
        update();
    }
    FAllowAllUp = Sender->FAllowAllUp;
}

void TStSpeedButton::LeftButtonDown() { SetDown(!FDown); }

void TStSpeedButton::PaintFrame(QPainter& painter)
{
    const bool pressed = State() == TState::stPressed;
    if (!(Hot() || !FFlat || FDown || pressed))
        return;
    DrawButtonFrame(painter, rect(), palette(), ButtonShape(), false, !FFlat, pressed || FDown);
}
