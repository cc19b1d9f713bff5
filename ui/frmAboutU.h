// The About window: the program and its maker, facts about the core and this run, the units the
// program is built from, and the maker's other programs installed here.
#pragma once

#include <QDialog>
#include <QPoint>

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTreeWidgetItem;
class TStButton;
class TStCommandLabel;
class TStImageList;
class TStListView;
class TStPageControl;
class TStTreeView;

class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    TStPageControl* pgcMain;
    QWidget* tabAbout;
    QWidget* tabCompiler;
    QWidget* tabComponents;
    QWidget* tabOther;
    QLabel* lblApp;
    QLabel* lblMaker;
    TStCommandLabel* lblHome;
    TStCommandLabel* lblEmail;
    TStCommandLabel* lblSmsEmail;
    TStCommandLabel* lblIcq;
    QFrame* pnlLogo;
    QLabel* imgLogo;
    QFrame* pnlSimple;
    QLabel* lblCompilerInfo;
    TStCommandLabel* lblCompiler;
    QLabel* lblCompiledInfo;
    QLabel* lblCompiled;
    QLabel* lblLastRunInfo;
    QLabel* lblRunned;
    QLabel* lblWinStarted;
    QLabel* lblWinStart;
    QLabel* lblCoreVersionInfo;
    QLabel* lblCoreVersion;
    TStTreeView* trvComponents;
    TStListView* lsvOther;
    TStButton* btnOk;
    TStButton* btnCoreSetup;
    TStButton* btnSysInfo;
    QLineEdit* edtSimple;
    TStImageList* imlMain;
    QMenu* mnuComponents;

    // Fills the captions and facts from the running core.
    void Fill();
    // Rebuilds the units tree and the list of other programs.
    void FillComponents();
    void FillOther();
    // The logo panel dropped with its top-left corner at pos (in the page's coordinates).
    void DropLogo(QPoint pos);
    // Puts the logo back and hides the secret field again.
    void ResetLogo();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PageChanged(int index);
    void ComponentsMenu(const QPoint& pos);
    void OpenComponent(QTreeWidgetItem* item);

    bool FDragging = false;
    QPoint FGrab;
};

// Creates, fills, shows modally and releases the About window.
void ShowAbout();
// Makes ShowAbout the core's About command.
void InstallAboutWindow();
