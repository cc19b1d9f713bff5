#include "app/EditorFile.h"

#include <QFileDialog>
#include <QFileInfo>

#include "core/QtText.h"
#include "core/StMessages.h"

TEditorFile::TEditorFile(QWidget* Owner)
    : Owner(Owner)
{
}

bool TEditorFile::AskSave()
{
    if (!Modified)
        return true;
    const int Answer = ConfirmCancelMessage(FromQString(SaveConfirm));
    if (Answer == 1)
        return SaveFile();
    return Answer == 0;
}

std::string TEditorFile::ChooseFile(bool Save) const
{
    if (NextFileNameHook)
        return NextFileNameHook();
    // The filter comes as description|pattern pairs.
    const QStringList Parts = Filter.split(QLatin1Char('|'));
    QStringList Filters;
    for (int i = 0; i + 1 < Parts.size(); i += 2)
        Filters << QStringLiteral("%1 (%2)").arg(Parts[i], Parts[i + 1]);
    QFileDialog Dialog(Owner);
    Dialog.setNameFilters(Filters);
    Dialog.setDefaultSuffix(DefaultExt);
    Dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    Dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return {};
    return FromQPath(Dialog.selectedFiles().first());
}

void TEditorFile::NewFile(bool ClearName)
{
    if (!AskSave())
        return;
    if (ClearName)
        FileName.clear();
    if (OnFileNew)
        OnFileNew();
    if (OnFileChanged)
        OnFileChanged();
    Modified = false;
}

bool TEditorFile::OpenFile()
{
    if (!AskSave())
        return false;
    const std::string Chosen = ChooseFile(false);
    if (Chosen.empty())
        return false;
    FileName = Chosen;
    if (OnFileOpen)
        OnFileOpen();
    if (OnFileChanged)
        OnFileChanged();
    Modified = false;
    return true;
}

bool TEditorFile::SaveFile()
{
    if (FileName.empty())
        return SaveFileAs();
    try {
        if (OnFileSave)
            OnFileSave();
    } catch (...) {
        return false;
    }
    Modified = false;
    return true;
}

bool TEditorFile::SaveFileAs()
{
    const std::string Chosen = ChooseFile(true);
    if (Chosen.empty())
        return false;
    FileName = Chosen;
    const bool Saved = SaveFile();
    if (OnFileChanged)
        OnFileChanged();
    return Saved;
}

bool TEditorFile::CloseFile() { return AskSave(); }
