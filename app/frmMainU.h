// The editor's main window: one gateway definition in five tabs (basic settings, answer texts,
// prefixes, fields, test sending) with the file commands in its toolbar.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include <QMainWindow>

#include "engine/StGatewayDefinition.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QStatusBar;
class QTreeWidgetItem;
class QUrl;
class TStFileEditor;
class TStEditCoreMain;
class TStImageList;
class TStListView;
class TStNumEdit;
class TStPageControl;
class TStSpeedButton;
class TStXmlEdit;
struct TEditParams;
class TStHttpRequest;
class TStSmsSender;
class TStWebForm;
class TfrmField;

// A definition that could not be written; the user has been told why.
class EStSaveFailed : public std::runtime_error {
public:
    explicit EStSaveFailed(const std::string& Path)
        : std::runtime_error("The definition could not be saved to " + Path)
    {
    }
};

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* Parent = nullptr);
    ~TfrmMain() override;

    // The field dialog, created by the program entry beside this window.
    TfrmField* FieldDialog = nullptr;

    // The window's content as a definition, and the other way round.
    TStGatewayDefinition Definition() const;
    void SetDefinition(const TStGatewayDefinition& Definition);
    // Writes the window to Path, replacing the file whole; raises EStSaveFailed, after telling
    // the user why, when the file could not be replaced (it then stays as it was).
    void SaveDefinition(const std::string& Path);
    // The file in the private definitions folder that test sends go through.
    std::string TestDefinitionPath() const;
    // Whether a transfer is running; the window then refuses to start another one.
    bool Busy() const { return BusyCount > 0; }

    // Toolbar.
    TStSpeedButton* btnNewFile;
    TStSpeedButton* btnOpenFile;
    TStSpeedButton* btnSaveFile;
    TStSpeedButton* btnSaveFileAs;
    TStSpeedButton* btnCore;
    QMenu* mnuCore;
    TStImageList* imlMain;
    TStPageControl* pgcMain;
    QWidget* tabMain;
    QWidget* tabResult;
    QWidget* tabPrefixes;
    QWidget* tabFields;
    QWidget* tabTest;

    // Basic settings and answers.
    QLineEdit* edtTitle;
    QLineEdit* edtAuthor;
    QLineEdit* edtEmail;
    QLineEdit* edtDate;
    QLineEdit* edtUnique;
    QLineEdit* edtUrl;
    QLineEdit* edtPost;
    TStNumEdit* edtMaxLength;
    TStNumEdit* edtMsgLength;
    TStNumEdit* edtFormIndex;
    TStNumEdit* edtRepeat;
    QLineEdit* edtFormat;
    TStSpeedButton* btnPrefix;
    TStSpeedButton* btnNumber;
    TStNumEdit* edtEmailLength;
    QCheckBox* chkAutoMail;
    QCheckBox* chkConfirmMail;
    QCheckBox* chkMessageType;
    QLineEdit* edtSubstNormal;
    QLineEdit* edtSubstDisplay;
    QLineEdit* edtTimeout;
    QPlainTextEdit* memOk;

    // Prefix and field tables.
    TStListView* lsvPrefixes;
    TStSpeedButton* btnNewPrefix;
    TStSpeedButton* btnEditPrefix;
    TStSpeedButton* btnDeletePrefix;
    TStListView* lsvFields;
    TStSpeedButton* btnNewField;
    TStSpeedButton* btnEditField;
    TStSpeedButton* btnDeleteField;
    TStSpeedButton* btnGetFields;

    // Test sending.
    TStSpeedButton* btnSend;
    QComboBox* cmbPrefix;
    QLineEdit* edtNumber;
    QLineEdit* edtMessage;
    TStPageControl* pgcTest;
    QWidget* tabForm;
    QWidget* tabFormSource;
    QWidget* tabResponse;
    QWidget* tabResponseSource;
    // The page views, created the first time the test tab is shown (the editor starts without
    // a browser engine and source editors); the browser views stay empty panels when the browser
    // library cannot be loaded. Both source panels are read-only.
    QWidget* intForm = nullptr;
    QWidget* itnBrowser = nullptr;
    TStEditCoreMain* memForm = nullptr;
    TStEditCoreMain* memSource = nullptr;
    QStatusBar* stbTest;

    TStFileEditor* sysEditor;
    std::unique_ptr<TStSmsSender> intSms;
    std::unique_ptr<TStWebForm> intWebForm;
    std::unique_ptr<TStHttpRequest> intRequest;
    // Made at its first use: its field tables are large.
    TStXmlEdit* sysEditPrefixes = nullptr;

    // Handlers.
    void FormCreate();
    void FormShow();
    void sysEditorFileChanged();
    void sysEditorFileNew();
    void sysEditorFileOpen();
    void sysEditorFileSave();
    void btnNewFileClick();
    void btnOpenFileClick();
    void btnSaveFileClick();
    void btnSaveFileAsClick();
    void edtTitleChange();
    void chkAutoMailClick();
    void chkConfirmMailClick();
    void btnPrefixClick();
    void btnNumberClick();

    void lsvPrefixesChange();
    void lsvFieldsChange();
    void btnNewPrefixClick();
    void btnEditPrefixClick();
    void btnDeletePrefixClick();
    void lsvPrefixesDblClick();
    void sysEditPrefixesBeforeExecute();
    void sysEditPrefixesTranslateValues(TEditParams& Params);
    void sysEditPrefixesGetValues(TEditParams& Params);
    void sysEditPrefixesSetValues(TEditParams& Params);
    void btnNewFieldClick(bool Edit);
    void btnDeleteFieldClick();
    void btnGetFieldsClick();

    void tabTestShow();
    void btnSendClick();

    // The type labels of the field table, read when the window is shown.
    QString IndexLabel;
    QString FieldLabel;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    // Counts a running transfer and shows the wait cursor until it ends, also on failure.
    class TBusyScope {
    public:
        explicit TBusyScope(TfrmMain& Owner);
        ~TBusyScope();
        TBusyScope(const TBusyScope&) = delete;
        TBusyScope& operator=(const TBusyScope&) = delete;

    private:
        TfrmMain& Owner;
    };

    void BuildToolbar();
    TStXmlEdit& PrefixDialog();
    QWidget* BuildMainTab();
    QWidget* BuildResultTab();
    QWidget* BuildPrefixesTab();
    QWidget* BuildFieldsTab();
    QWidget* BuildTestTab();
    void CreateTestViews();
    static void Navigate(QWidget* Browser, const QUrl& Url);
    void pgcMainChange(int Index);

    void AddPrefixRow(const TStPrefixRow& Row);
    QTreeWidgetItem* AddFieldRow(const TStFieldRow& Row, const std::string& PageValue = {});
    static void MarkTemplateRow(QTreeWidgetItem* Row);
    bool IsIndexRow(const QTreeWidgetItem* Row) const;

    bool Loading = false;
    bool Shown = false;
    int BusyCount = 0;
    bool CloseWhenIdle = false;
};
