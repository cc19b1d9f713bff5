// Settings of the file dialogs that the file editor component and the file edits share.
#pragma once

#include <functional>

#include <QString>

enum class TDialogType { dtStandart, dtImage };

class TDialogOptions {
public:
    TDialogType DialogType() const { return FDialogType; }
    void SetDialogType(TDialogType Value);
    // Added to a typed file name that has no extension.
    const QString& DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const QString& Value);
    // Pairs of description and pattern, all separated by "|" ("Definitions|*.def|All|*").
    const QString& Filter() const { return FFilter; }
    void SetFilter(const QString& Value);
    const QString& SaveTitle() const { return FSaveTitle; }
    void SetSaveTitle(const QString& Value);
    // Also the title of the folder dialog.
    const QString& OpenTitle() const { return FOpenTitle; }
    void SetOpenTitle(const QString& Value);
    // The question asked before unsaved changes would be lost.
    const QString& SaveConfirm() const { return FSaveConfirm; }
    void SetSaveConfirm(const QString& Value);

    // Raised after any member was set.
    std::function<void()> OnChange;

private:
    void Changed();

    TDialogType FDialogType = TDialogType::dtStandart;
    QString FDefaultExt;
    QString FFilter;
    QString FSaveTitle;
    QString FOpenTitle;
    QString FSaveConfirm;
};
