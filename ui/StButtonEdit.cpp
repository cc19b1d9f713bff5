/*
 * Keeps a button inside the right edge of an edit. Each TButtonOptions setter raises OnChange,
 * which the edit ties to ApplyOptions; that copies the options to the button and has FitText place
 * it and reserve the text margin. A click by mouse or Alt+Down arrives through the button's
 * OnClick in ButtonClicked, which focuses the edit and calls OnButtonClick.
 */
#include "ui/StButtonEdit.h"

#include <QKeyEvent>

#include "ui/StSpeedButton.h"

void TButtonOptions::Changed()
{
    if (OnChange)
        OnChange();
}

void TButtonOptions::SetCaption(const QString& Value)
{
    FCaption = Value;
    Changed();
}

void TButtonOptions::SetClickMenu(QMenu* Value)
{
    // Held by QPointer and not owned: once the menu is deleted, the next ApplyOptions hands null
    // to the button.
    FClickMenu = Value;
    Changed();
}

void TButtonOptions::SetFlat(bool Value)
{
    FFlat = Value;
    Changed();
}

void TButtonOptions::SetGlyph(const QImage& Value)
{
    FGlyph = Value;
    Changed();
}

void TButtonOptions::SetHint(const QString& Value)
{
    FHint = Value;
    Changed();
}

void TButtonOptions::SetResource(const std::string& Value)
{
    FResource = Value;
    Changed();
}

void TButtonOptions::SetWidth(int Value)
{
    FWidth = Value;
    Changed();
}

TStCustomButtonEdit::TStCustomButtonEdit(QWidget* parent)
    : TStEdit(parent)
{
    FButtonOptions.OnChange = [this] { ApplyOptions(); };
    FButton = new TStSpeedButton(this);
    FButton->setObjectName(QStringLiteral("btnEdit"));
    FButton->setCursor(Qt::ArrowCursor);
    FButton->OnClick = [this] { ButtonClicked(); };
    // No setter has raised OnChange yet, so the default options are applied by hand. Virtual calls
    // from a constructor reach this class's FitText, not an override.
    ApplyOptions();
}

void TStCustomButtonEdit::CreateButtons() { }

int TStCustomButtonEdit::ButtonsWidth() const { return FButtonOptions.Width(); }

void TStCustomButtonEdit::FitText()
{
    const int w = ButtonsWidth();
    // In an edit of 100 by 22 with a width of 20 the button starts at x 79, is 20 high and leaves
    // 1 pixel free around it; the text margin is 22.
    if (FButton)
        FButton->setGeometry(width() - w - 1, 1, w, height() - 2);
    setTextMargins(0, 0, w > 0 ? w + 2 : 0, 0);
}

void TStCustomButtonEdit::ApplyOptions()
{
    if (FButton) {
        FButton->SetCaption(FButtonOptions.Caption());
        FButton->SetClickMenu(FButtonOptions.ClickMenu());
        FButton->SetFlat(FButtonOptions.Flat());
        FButton->SetGlyph(FButtonOptions.Glyph());
        FButton->SetHint(FButtonOptions.Hint());
        FButton->SetResource(FButtonOptions.Resource());
        FButton->setVisible(FButtonOptions.Width() > 0);
    }
    FitText();
}

void TStCustomButtonEdit::ButtonClicked()
{
    setFocus();
    if (!isReadOnly() && OnButtonClick)
        OnButtonClick();
}

void TStCustomButtonEdit::resizeEvent(QResizeEvent* event)
{
    TStEdit::resizeEvent(event);
    FitText();
}

void TStCustomButtonEdit::focusInEvent(QFocusEvent* event)
{
    TStEdit::focusInEvent(event);
    FitText();
}

void TStCustomButtonEdit::showEvent(QShowEvent* event)
{
    TStEdit::showEvent(event);
    // A button without caption or hint is named after its edit.
    if (FButton && FButton->accessibleName().isEmpty())
        FButton->setAccessibleName(accessibleName());
}

void TStCustomButtonEdit::keyPressEvent(QKeyEvent* event)
{
    // A hidden button, as with width 0, leaves Alt+Down to the edit.
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier && FButton
        && FButton->isVisible()) {
        FButton->click();
        return;
    }
    TStEdit::keyPressEvent(event);
}
