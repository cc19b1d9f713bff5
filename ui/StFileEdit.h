// Edits that hold a file or folder name and pick it with a dialog from their button.
#pragma once

#include "ui/StButtonEdit.h"
#include "ui/StDialogOptions.h"

class TStFileEdit : public TStCustomButtonEdit {
    Q_OBJECT
public:
    explicit TStFileEdit(QWidget* parent = nullptr);
    TDialogOptions DialogOptions;

protected:
    void ButtonClicked() override;
};

class TStFolderEdit : public TStCustomButtonEdit {
    Q_OBJECT
public:
    explicit TStFolderEdit(QWidget* parent = nullptr);
    TDialogOptions DialogOptions;

protected:
    void ButtonClicked() override;
};
