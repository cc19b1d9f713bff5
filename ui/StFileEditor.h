// New, open, save, save-as and close around one document file: the file name, the modified
// flag, the dialogs and the question about unsaved changes. Reading and writing are the owner's.
#pragma once

#include <functional>

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringList>

#include "ui/StDialogOptions.h"

class TStFileEditor : public QObject {
    Q_OBJECT
public:
    explicit TStFileEditor(QObject* parent = nullptr);

    QString FileName;
    // Set by the owner, cleared by the component.
    bool Modified = false;
    TDialogOptions Options;
    bool HandleCmdLine = false;

    std::function<void()> OnFileNew;
    std::function<void()> OnFileOpen;
    // May throw to report a failed save; the document then stays modified.
    std::function<void()> OnFileSave;
    std::function<void()> OnFileChanged;

    void NewFile(bool ClearName);
    bool OpenFile();
    bool SaveFile();
    bool SaveFileAs();
    // True when the document may be closed.
    bool CloseFile();
    // The owner is ready: with HandleCmdLine an existing file named by the first parameter is
    // opened.
    void Loaded(const QStringList& Params = QCoreApplication::arguments().mid(1));

    // Set by the last save question: its answer was cancel.
    bool Cancelled() const { return FCancelled; }

private:
    // The yes/no/cancel question: true when the action may go on (no, or yes and saved).
    bool AskSave();
    void Changed();

    bool FCancelled = false;
};
