// The find and replace dialog that every source panel shares: search text, replacement, case,
// whole words, scope and the prompt before each replacement.
#pragma once

#include <functional>

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class TStButton;

class TfrmEditCoreFind : public QDialog {
    Q_OBJECT
public:
    // The dialog's "all" result.
    static constexpr int mrAll = 8;

    explicit TfrmEditCoreFind(QWidget* parent = nullptr);

    // Find mode or replace mode: caption, height and the "all" button.
    void SetReplaceMode(bool Replace);
    // Shows the dialog modally; a test may answer in its place through NextAnswer.
    int Execute();
    // Set by a test: called once instead of the modal loop with the dialog ready; returns the
    // dialog's result (1 OK, 2 cancel, 8 all).
    static std::function<int(TfrmEditCoreFind&)> NextAnswer;

    QGroupBox* grbText;
    QLineEdit* edtText;
    QGroupBox* grbReplace;
    QLineEdit* edtReplace;
    QCheckBox* chkPrompt;
    QGroupBox* grbOptions;
    QCheckBox* chkCase;
    QCheckBox* chkWhole;
    QGroupBox* grbScope;
    QRadioButton* chkGlobal;
    QRadioButton* chkSelected;
    TStButton* btnOk;
    TStButton* btnCancel;
    TStButton* btnAll;

protected:
    void showEvent(QShowEvent* event) override;
};
