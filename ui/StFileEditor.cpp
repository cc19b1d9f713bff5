/*
 * Runs the life of one document around its name and the Modified flag, while the owner's callbacks
 * handle the content. New, open and close pass through AskSave first when there are unsaved
 * changes. A save without a name goes to SaveFileAs, which returns to SaveFile once a name is
 * chosen.
 */
#include "ui/StFileEditor.h"

#include <QFileInfo>
#include <QWidget>

#include "ui/StCoreLink.h"
#include "ui/StFileDialog.h"

TStFileEditor::TStFileEditor(QObject* parent)
    : QObject(parent)
{
}

void TStFileEditor::Changed()
{
    if (OnFileChanged)
        OnFileChanged();
}

bool TStFileEditor::AskSave()
{
    if (!CoreRequired())
        return false;
    const int answer = CoreConfirmCancel(Options.SaveConfirm());
    // Answers: 1 is yes, 0 is no, 2 is cancel; a yes whose save fails also stops the action.
    FCancelled = answer == 2;
    if (answer == 1)
        return SaveFile();
    return answer == 0;
}

void TStFileEditor::NewFile(bool ClearName)
{
    if (Modified && !AskSave())
        return;
    if (ClearName)
        FileName.clear();
    if (OnFileNew)
        OnFileNew();
    // Modified is cleared last, so changes the owner flags while its handlers fill the document do
    // not count.
    Changed();
    Modified = false;
}

bool TStFileEditor::OpenFile()
{
    if (Modified && !AskSave())
        return false;
    // The dialog works on a copy, so cancelling leaves FileName as it was.
    QString name = FileName;
    if (!TStFileDialog::Execute(qobject_cast<QWidget*>(parent()), TFileDialogKind::fdOpen, Options, name))
        return false;
    FileName = name;
    if (OnFileOpen)
        OnFileOpen();
    Changed();
    Modified = false;
    return true;
}

bool TStFileEditor::SaveFile()
{
    if (FileName.isEmpty())
        return SaveFileAs();
    try {
        if (OnFileSave)
            OnFileSave();
    } catch (...) {
        // The owner's handler reports its own errors; the document stays modified.
        return false;
    }
    Modified = false;
    return true;
}

bool TStFileEditor::SaveFileAs()
{
    QString name = FileName;
    if (!TStFileDialog::Execute(qobject_cast<QWidget*>(parent()), TFileDialogKind::fdSave, Options, name))
        return false;
    FileName = name;
    const bool saved = SaveFile();
    Changed();
    return saved;
}

bool TStFileEditor::CloseFile()
{
    if (!Modified)
        return true;
    return AskSave();
}

void TStFileEditor::Loaded(const QStringList& Params)
{
    if (HandleCmdLine && !Params.isEmpty() && QFileInfo(Params.constFirst()).isFile()) {
        FileName = Params.constFirst();
        if (OnFileOpen)
            OnFileOpen();
    } else {
        FileName.clear();
    }
    Changed();
}
