/*
 * Edits whose button opens a file dialog or a folder picker and puts the choice into the text;
 * when read-only, the button only takes the focus.
 */
#include "ui/StFileEdit.h"

#include "ui/StCoreLink.h"
#include "ui/StFileDialog.h"

TStFileEdit::TStFileEdit(QWidget* parent)
    : TStCustomButtonEdit(parent)
{
    ButtonOptions().SetResource("folder.open");
}

void TStFileEdit::ButtonClicked()
{
    setFocus();
    if (isReadOnly())
        return;
    QString name = text();
    if (TStFileDialog::Execute(this, TFileDialogKind::fdOpen, DialogOptions, name))
        setText(name);
    // Runs after a cancelled dialog too, but not for a read-only edit.
    if (OnButtonClick)
        OnButtonClick();
}

TStFolderEdit::TStFolderEdit(QWidget* parent)
    : TStCustomButtonEdit(parent)
{
    ButtonOptions().SetResource("folder.close");
}

void TStFolderEdit::ButtonClicked()
{
    setFocus();
    if (isReadOnly())
        return;
    QString folder;
    if (CoreSelectFolder(DialogOptions.OpenTitle(), folder))
        setText(folder);
    if (OnButtonClick)
        OnButtonClick();
}
