/*
 * Keeps small button bars in step with a source panel and passes their clicks to it. The panel's
 * state event, or a new panel being set, leads to UpdateState, which enables the buttons by what
 * the panel allows at that moment. Buttons are created, looked up and told apart by their image
 * name, so a name has to be the same in the constructor, in UpdateState and in ButtonClick.
 */
#include "ui/StEditCoreToolbars.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <Qsci/qsciscintilla.h>

#include "ui/StCoreLink.h"
#include "ui/StSpeedButton.h"

TStEditCoreBasePanel::TStEditCoreBasePanel(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

void TStEditCoreBasePanel::SetEditMain(TStEditCoreMain* Value)
{
    // Held by a guarded pointer, which turns null when the panel is destroyed; the methods
    // therefore test EditMain() before using it.
    FEditMain = Value;
    UpdateState();
}

bool TStEditCoreBasePanel::event(QEvent* event)
{
    if (event->type() == static_cast<QEvent::Type>(EditCoreStateEvent)) {
        // Answered, but not marked handled: the next toolbar hears it too.
        UpdateState();
        return true;
    }
    return QFrame::event(event);
}

TStEditCoreBaseTlb::TStEditCoreBaseTlb(QWidget* parent)
    : TStEditCoreBasePanel(parent)
{
    setFixedHeight(24);
}

void TStEditCoreBaseTlb::ButtonClick(TStSpeedButton*) { }

// The name given here is the key for Button() and for the click handlers. The hint shows the bare
// key unless the core exists to translate it.
TStSpeedButton* TStEditCoreBaseTlb::AddButton(const std::string& ImageName, const char* HintKey, int Left)
{
    auto* button = new TStSpeedButton(this);
    button->setObjectName(QString::fromStdString("btn." + ImageName));
    button->move(Left, 0);
    button->SetResource(ImageName);
    button->SetHint(QString::fromLatin1(HintKey));
    if (CoreExists())
        button->SetHint(CoreTranslate(HintKey, tfRemoveAmpersands));
    button->OnClick = [this, button] { ButtonClick(button); };
    FButtons.push_back(button);
    return button;
}

TStSpeedButton* TStEditCoreBaseTlb::Button(const std::string& ImageName) const
{
    for (TStSpeedButton* button : FButtons) {
        if (button->Resource() == ImageName)
            return button;
    }
    // The UpdateState methods use the result unchecked, so a button must be added before they
    // first ask for it.
    return nullptr;
}

TStEditCoreClipTlb::TStEditCoreClipTlb(QWidget* parent)
    : TStEditCoreBaseTlb(parent)
{
    setObjectName(QStringLiteral("StEditCoreClipTlb"));
    setFixedWidth(71);
    AddButton("cut", "cut", 0);
    AddButton("copy", "copy", 23);
    AddButton("paste", "paste", 46);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TStEditCoreClipTlb::ClipboardChanged);
    // Has to follow the AddButton calls. Inside a constructor the call reaches this class's own
    // UpdateState.
    UpdateState();
}

void TStEditCoreClipTlb::ClipboardChanged()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // Needs text on the clipboard and an editable panel, so it is worked out again when either of
    // them changes.
    Button("paste")->setEnabled(data && data->hasText() && EditMain() && EditMain()->CanEdit());
}

void TStEditCoreClipTlb::UpdateState()
{
    const bool copy = EditMain() && EditMain()->HasSelection();
    Button("copy")->setEnabled(copy);
    // A true copy already implies that there is a panel, so EditMain() is not null where it is
    // used here.
    Button("cut")->setEnabled(copy && EditMain()->CanEdit());
    ClipboardChanged();
}

// The parameter hides the method Button() in this body; the action is chosen by the button's
// resource name.
void TStEditCoreClipTlb::ButtonClick(TStSpeedButton* Button)
{
    if (!EditMain())
        return;
    QsciScintilla* editor = EditMain()->Editor();
    if (Button->Resource() == "paste")
        editor->paste();
    else if (Button->Resource() == "copy")
        editor->copy();
    else if (Button->Resource() == "cut")
        editor->cut();
}

TStEditCoreFindTlb::TStEditCoreFindTlb(QWidget* parent)
    : TStEditCoreBaseTlb(parent)
{
    setObjectName(QStringLiteral("StEditCoreFindTlb"));
    // Wide enough for all three buttons (the third one starts at 46).
    setFixedWidth(71);
    AddButton("find", "find", 0);
    AddButton("find.next", "findnext", 23);
    AddButton("replace", "replace", 46);
    UpdateState();
}

void TStEditCoreFindTlb::UpdateState() { Button("replace")->setEnabled(EditMain() && EditMain()->CanEdit()); }

void TStEditCoreFindTlb::ButtonClick(TStSpeedButton* Button)
{
    if (!EditMain())
        return;
    if (Button->Resource() == "find")
        EditMain()->Find();
    else if (Button->Resource() == "find.next")
        EditMain()->FindNext();
    else if (Button->Resource() == "replace")
        EditMain()->Replace();
}
