/*
 * Builds a main window with two menus and a small form, and runs the core's message boxes and
 * choosers from its menu commands. AddCommand ties a menu entry to a private handler. The handlers
 * fetch their texts from the global AppCore when clicked, and those that get an answer pass it to
 * ShowAnswer, which puts it in the status bar. AppCore must therefore exist for as long as
 * commands can be triggered.
 */
#include "demo/TfrmDemo.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include "base/StrUtils.h"
#include "base/StringList.h"
#include "core/QtText.h"
#include "core/StAppCore.h"
#include "core/StFormComponents.h"
#include "core/StMessages.h"
#include "core/StTranslateUtils.h"
#include "ui/frmControlsGallery.h"

TfrmDemo::TfrmDemo(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmDemo"));
    setWindowTitle(QStringLiteral("FormSmith core demonstration"));
    resize(460, 300);
    setMinimumSize(460, 300);

    // The menu has to exist before the first AddCommand call, which appends to it; the order of
    // the calls is the order of the entries.
    mnuDemo = menuBar()->addMenu(QStringLiteral("&Messages"));
    mnuDemo->setObjectName(QStringLiteral("mnuDemo"));
    AddCommand("itmInfo", "&Information...", QKeySequence(Qt::CTRL | Qt::Key_I), &TfrmDemo::itmInfoClick);
    AddCommand(
        "itmError", "&Error with details...", QKeySequence(Qt::CTRL | Qt::Key_E), &TfrmDemo::itmErrorClick);
    AddCommand("itmConfirm", "&Yes or no...", QKeySequence(Qt::CTRL | Qt::Key_Y), &TfrmDemo::itmConfirmClick);
    AddCommand("itmConfirmCancel", "Yes, no or &cancel...", QKeySequence(Qt::CTRL | Qt::Key_K),
        &TfrmDemo::itmConfirmCancelClick);
    AddCommand("itmSelectList", "Choose from a &list...", QKeySequence(Qt::CTRL | Qt::Key_L),
        &TfrmDemo::itmSelectListClick);
    AddCommand("itmSelectFolder", "Choose a &folder...", QKeySequence(Qt::CTRL | Qt::Key_F),
        &TfrmDemo::itmSelectFolderClick);
    AddCommand("itmGallery", "Controls &gallery...", QKeySequence(Qt::CTRL | Qt::Key_G), &TfrmDemo::itmGalleryClick);
    mnuDemo->addSeparator();
    // Added directly rather than through AddCommand, because QWidget::close returns bool and is
    // not a TfrmDemo member, so it does not fit the command pointer type.
    QAction* exit = mnuDemo->addAction(
        QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_Q), this, &QWidget::close);
    exit->setObjectName(QStringLiteral("itmExit"));

    // Stays empty here; main passes this menu to the core as CoreMenu before the core is started.
    mnuCore = menuBar()->addMenu(QStringLiteral("&Program"));
    mnuCore->setObjectName(QStringLiteral("mnuCore"));

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlMain"));
    grbSaved = new QGroupBox(QStringLiteral("Kept until the next start"), central);
    grbSaved->setObjectName(QStringLiteral("grbSaved"));
    chkRemember = new QCheckBox(QStringLiteral("&Remember this choice"), grbSaved);
    chkRemember->setObjectName(QStringLiteral("chkRemember"));
    SetTag(chkRemember, 1);
    lblNote = new QLabel(QStringLiteral("&Note:"), grbSaved);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    edtNote = new QLineEdit(grbSaved);
    edtNote->setObjectName(QStringLiteral("edtNote"));
    // The buddy makes the ampersand in the label work: Alt+N moves the focus to the edit field.
    lblNote->setBuddy(edtNote);
    SetTag(edtNote, 2);
    lblHelp = new QLabel(central);
    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    lblHelp->setWordWrap(true);
    lblHelp->setText(
        QStringLiteral("The window's place and size, the check box and the note are saved when the "
                       "program ends. Ctrl+Shift+R puts the window back to its designed layout."));

    auto* grid = new QGridLayout(grbSaved);
    grid->addWidget(chkRemember, 0, 0, 1, 2);
    grid->addWidget(lblNote, 1, 0);
    grid->addWidget(edtNote, 1, 1);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(grbSaved);
    layout->addWidget(lblHelp);
    layout->addStretch();
    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("stbMain"));
}

// The caption is read as UTF-8 and may hold an accelerator ampersand, while the name is plain
// Latin-1 and becomes the action's object name. The action belongs to the menu, so nothing has to
// delete it here.
void TfrmDemo::AddCommand(
    const char* name, const char* caption, const QKeySequence& shortcut, void (TfrmDemo::*command)())
{
    QAction* action = mnuDemo->addAction(QString::fromUtf8(caption), shortcut, this, command);
    action->setObjectName(QLatin1String(name));
}

void TfrmDemo::itmInfoClick() { InfoMessage(AppCore->Translate("demoinfo")); }

void TfrmDemo::itmErrorClick()
{
    ErrorMessage(AppCore->Translate("demoerror"), {}, AppCore->Translate("demosource", tfKeepAmpersands),
        "EStFileError", false);
}

void TfrmDemo::itmConfirmClick()
{
    ShowAnswer(ConfirmMessage(AppCore->Translate("demoquestion")) ? "1" : "0");
}

void TfrmDemo::itmConfirmCancelClick()
{
    // Shows the numeric result of the box as it is, so the three possible answers stay distinct
    // instead of being reduced to 1 or 0.
    ShowAnswer(std::to_string(ConfirmCancelMessage(AppCore->Translate("demoquestion"))));
}

void TfrmDemo::itmSelectListClick()
{
    const TStringList gateways("alpha.def\r\nbeta.def\r\ngamma.def\r\n");
    const int index = SelectFromList(AppCore->Translate("demolist", tfRemoveAmpersands), gateways);
    // A negative index means no choice and must not reach the list. Picking the second entry gives
    // index 1 and shows beta.def; without a choice the text is -1.
    ShowAnswer(index >= 0 ? gateways[index] : "-1");
}

void TfrmDemo::itmSelectFolderClick()
{
    // Starts empty, so an empty answer is shown when the call leaves the string untouched.
    std::string folder;
    SelectFolder(AppCore->Translate("selectfolder", tfRemoveAmpersands), folder);
    ShowAnswer(folder);
}

// Each call opens another gallery, without blocking this window. The Qt::Window flag makes it a
// top-level window although it has a parent, and WA_DeleteOnClose frees it on closing; one that is
// still open goes with its parent.
void TfrmDemo::itmGalleryClick()
{
    auto* gallery = new TfrmControlsGallery(this);
    gallery->setWindowFlag(Qt::Window);
    gallery->setAttribute(Qt::WA_DeleteOnClose);
    AppCore->PrepareForm(gallery);
    gallery->show();
}

// Puts the answer in place of %s in the translated sentence. The message has no timeout, so it
// stays until another one replaces it.
void TfrmDemo::ShowAnswer(const std::string& answer)
{
    const std::string text = ReplaceAll(AppCore->Translate("demoanswer", tfKeepAmpersands), "%s", answer);
    statusBar()->showMessage(ToQString(text));
}
