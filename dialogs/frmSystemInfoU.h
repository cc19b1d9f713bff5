// The system information and error report window: the machine and installation as a tree, and
// the dialog that mails the report to the maker.
#pragma once

#include <string>

#include <QDialog>

class QToolBar;
class TStImageList;
class TStSmtp;
class TStSpeedButton;
class TStTreeView;
class TStXmlEdit;

class TfrmSystemInfo : public QDialog {
    Q_OBJECT

public:
    explicit TfrmSystemInfo(QWidget* parent = nullptr);
    ~TfrmSystemInfo() override;

    QToolBar* tlbMain;
    TStSpeedButton* btnCollapse;
    TStSpeedButton* btnExpand;
    TStSpeedButton* btnSend;
    TStSpeedButton* btnSetup;
    TStTreeView* trvInfo;
    TStImageList* imlInfo;
    TStXmlEdit* sysSend;
    TStSmtp* intSmtp;

    // The document shown and attached, and the error text the report is about.
    void SetDocument(const std::string& document);
    const std::string& Document() const { return FDocument; }
    std::string ErrorText;

private:
    void SendGetValues();
    void SendSetValues();

    std::string FDocument;
};

// Gathers the document, shows it modally with ErrorText kept for the report, and releases the
// window.
void ShowSystemInfo(const std::string& ErrorText);
// Makes ShowSystemInfo the core's report command.
void InstallSystemInfoWindow();
