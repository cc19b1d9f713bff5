// The one window every message box is: information, error (with an optional source text and
// report button), yes/no and yes/no/cancel.
#pragma once

#include <string>

#include <QDialog>

#include "core/StMessages.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TfrmMessage : public QDialog {
    Q_OBJECT

public:
    // Counts itself among the open boxes until it is destroyed, and takes its cascaded place.
    explicit TfrmMessage(TMessageKind kind);
    ~TfrmMessage() override;

    // Texts, captions and visible buttons of the kind. An empty caption gives the kind's default.
    void Setup(std::string_view text, std::string_view caption, std::string_view source,
        std::string_view sourceCaption, bool sysInfo);

    TMessageKind Kind() const { return FKind; }
    const std::string& SourceText() const { return FSource; }
    const std::string& SourceCaption() const { return FSourceCaption; }

    QLabel* imgIcon;
    QPlainTextEdit* memMain;
    QPushButton* btnOk;
    QPushButton* btnNo;
    QPushButton* btnCancel;
    QToolButton* btnSource;
    QToolButton* btnSysInfo;
    QMenu* mnuMain;
    QAction* itmSource;

    // Esc and closing the window end the box with mrCancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnSourceClick();
    void btnSysInfoClick();

    TMessageKind FKind;
    std::string FSource;
    std::string FSourceCaption;
};
