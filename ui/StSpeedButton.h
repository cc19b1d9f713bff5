// The system's tool button: never takes the focus, flat until hot, can latch down in a group.
#pragma once

#include "ui/StCustomButton.h"

class TStSpeedButton : public TStCustomButton {
    Q_OBJECT
public:
    explicit TStSpeedButton(QWidget* parent = nullptr);

    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value);
    // Down only with a GroupIndex; a down button goes up only when AllowAllUp.
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);

protected:
    bool DownLook() const override { return FDown || State() == TState::stPressed; }
    void PaintFrame(QPainter& painter) override;
    void LeftButtonDown() override;

private:
    // Tells the other buttons of the parent that this one went down or changed its group.
    void NotifyGroup();
    void GroupPressed(int Group, TStSpeedButton* Sender);

    bool FAllowAllUp = false;
    bool FDown = false;
    bool FFlat = true;
    int FGroupIndex = 0;
};
