// A number edit: two spin buttons, Up and Down, and a filter that lets only number characters
// in.
#pragma once

#include "ui/StButtonEdit.h"

enum class TNumType { ntInteger, ntFloat };

class TStNumEdit : public TStCustomButtonEdit {
    Q_OBJECT
public:
    explicit TStNumEdit(QWidget* parent = nullptr);

    TNumType NumType() const { return FNumType; }
    void SetNumType(TNumType Value);
    // The text as a number, 0 when it is none; written truncated toward zero for integers, in
    // the shortest general form for floats.
    double Value() const;
    void SetValue(double Value);
    double Step = 1.0;

    TStSpeedButton* UpButton() const { return FUp; }
    TStSpeedButton* DownButton() const { return FDown; }
    void Spin(double Delta);

protected:
    void CreateButtons() override;
    int ButtonsWidth() const override { return 14; }
    void FitText() override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Filter();

    TNumType FNumType = TNumType::ntInteger;
    TStSpeedButton* FUp = nullptr;
    TStSpeedButton* FDown = nullptr;
    bool FShown = false;
};
