// The demonstration window: a box of each kind, the standard choices, the core menu and a few
// controls whose values are kept until the next start.
#pragma once

#include <QMainWindow>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;

class TfrmDemo : public QMainWindow {
    Q_OBJECT

public:
    explicit TfrmDemo(QWidget* parent = nullptr);

    QMenu* mnuDemo;
    QMenu* mnuCore;
    QGroupBox* grbSaved;
    QCheckBox* chkRemember;
    QLabel* lblNote;
    QLineEdit* edtNote;
    QLabel* lblHelp;

private:
    // One entry of the messages menu: name, designed caption, shortcut and command.
    void AddCommand(
        const char* name, const char* caption, const QKeySequence& shortcut, void (TfrmDemo::*command)());

    void itmInfoClick();
    void itmErrorClick();
    void itmConfirmClick();
    void itmConfirmCancelClick();
    void itmSelectListClick();
    void itmSelectFolderClick();
    void itmGalleryClick();
    void ShowAnswer(const std::string& answer);
};
