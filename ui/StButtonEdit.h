// Edits with a button inside their right edge: the plain button edit and the base of the file,
// folder and number edits.
#pragma once

#include <functional>
#include <string>

#include <QImage>
#include <QPointer>

#include "ui/StEdit.h"

#include <QMenu>
class TStSpeedButton;

// The look of the embedded button; every setter applies all of it again.
class TButtonOptions {
public:
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    QMenu* ClickMenu() const { return FClickMenu; }
    void SetClickMenu(QMenu* Value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    const QImage& Glyph() const { return FGlyph; }
    void SetGlyph(const QImage& Value);
    const QString& Hint() const { return FHint; }
    void SetHint(const QString& Value);
    const std::string& Resource() const { return FResource; }
    void SetResource(const std::string& Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);

    std::function<void()> OnChange;

private:
    void Changed();

    QString FCaption;
    QPointer<QMenu> FClickMenu;
    bool FFlat = true;
    QImage FGlyph;
    QString FHint;
    std::string FResource;
    int FWidth = 20;
};

class TStCustomButtonEdit : public TStEdit {
    Q_OBJECT
public:
    explicit TStCustomButtonEdit(QWidget* parent = nullptr);

    TButtonOptions& ButtonOptions() { return FButtonOptions; }
    TStSpeedButton* Button() const { return FButton; }
    // Raised by a click of the button unless the edit is read-only.
    std::function<void()> OnButtonClick;

protected:
    // Made once, when the edit is first shown or asked for its button.
    virtual void CreateButtons();
    virtual int ButtonsWidth() const;
    // Keeps the text clear of the buttons.
    virtual void FitText();
    virtual void ButtonClicked();
    void ApplyOptions();

    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TButtonOptions FButtonOptions;
    TStSpeedButton* FButton = nullptr;
};

class TStButtonEdit : public TStCustomButtonEdit {
    Q_OBJECT
public:
    using TStCustomButtonEdit::TStCustomButtonEdit;
};
