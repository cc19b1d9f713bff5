// The one way the controls ask for a file name: plain open and save dialogs, or ones with a
// picture preview. Tests answer in the dialog's place through NextFileName.
#pragma once

#include <optional>

#include <QString>

#include "ui/StDialogOptions.h"

class QFileDialog;
class QWidget;

enum class TFileDialogKind { fdOpen, fdSave };

class TStFileDialog {
public:
    // Shows the dialog with the options' type, filter, default extension and the title of its
    // kind, starting at FileName. True with the chosen name in FileName.
    static bool Execute(
        QWidget* Parent, TFileDialogKind Kind, const TDialogOptions& Options, QString& FileName);

    // The answer of the next dialog instead of showing it: a name, or an empty optional for
    // "cancelled". The default extension is added as the dialog would add it.
    static std::optional<std::optional<QString>> NextFileName;
    // How many dialogs were asked for (shown or answered).
    static int Shown;

    // Gives a dialog the options' kind, title, filter, default extension and start name; the
    // picture kind adds its preview.
    static void Setup(
        QFileDialog& Dialog, TFileDialogKind Kind, const TDialogOptions& Options, const QString& FileName);

    // The "|"-separated filter in the form the dialog understands.
    static QString QtFilter(const QString& Filter);
    // Name, with "." + DefaultExt when it has no extension of its own.
    static QString WithDefaultExt(const QString& Name, const QString& DefaultExt);
};
