// File name and modified flag of the edited definition, with the new, open, save, save-as and
// close commands; the owner reads and writes the file through the events.
#pragma once

#include <functional>
#include <string>

#include <QString>

class QWidget;

class TEditorFile {
public:
    explicit TEditorFile(QWidget* Owner);

    std::string FileName;
    bool Modified = false;
    QString DefaultExt;
    QString Filter;
    QString SaveConfirm;
    std::function<void()> OnFileNew;
    std::function<void()> OnFileOpen;
    // Raises to report a failed save.
    std::function<void()> OnFileSave;
    std::function<void()> OnFileChanged;

    void NewFile(bool ClearName);
    bool OpenFile();
    bool SaveFile();
    bool SaveFileAs();
    bool CloseFile();

    // Tests answer the file dialogs here; an empty name cancels the dialog.
    static inline std::function<std::string()> NextFileNameHook;

private:
    // True when the pending action may go on.
    bool AskSave();
    std::string ChooseFile(bool Save) const;

    QWidget* Owner;
};
