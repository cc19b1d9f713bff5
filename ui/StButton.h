// The system's push button: focusable, with a modal result, default and cancel keys.
#pragma once

#include "ui/StCustomButton.h"

class TStButton : public TStCustomButton {
    Q_OBJECT
public:
    explicit TStButton(QWidget* parent = nullptr);

    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value) { FModalResult = Value; }
    // The button that Enter clicks now: the focused push button, else the Default one.
    bool ActsAsDefault() const;

protected:
    void PaintFrame(QPainter& painter) override;
    void BeforeClick() override;
    void AfterClick() override;
    void LeftButtonDown() override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool FDefault = false;
    bool FCancel = false;
    int FModalResult = 0;
};
