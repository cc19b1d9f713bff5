/*
 * Builds the editor window and carries a gateway definition between its controls and a file. The
 * toolbar buttons call sysEditor, which calls back into the sysEditorFile handlers; these fill the
 * window with SetDefinition or store what Definition gathers from it. User edits arrive in
 * edtTitleChange and mark the file as modified, except while Loading is set. TBusyScope counts
 * running transfers in BusyCount, and closeEvent puts off closing until the count is back at zero.
 * The constructor must finish the controls before Definition or SetDefinition is called, because
 * both look controls up by object name.
 */
#include "app/frmMainU.h"

#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/DefinitionBinding.h"
#include "app/EditorText.h"
#include "app/FormBuild.h"
#include "app/frmFieldU.h"
#include "base/FileUtils.h"
#include "core/QtText.h"
#include "core/StAppCore.h"
#include "core/StImageList.h"
#include "core/StMessages.h"
#include "core/StTranslateUtils.h"
#include "core/StUpdateSettings.h"
#include "engine/StSmsSender.h"
#include "engine/StWebForm.h"
#include "net/StHttpRequest.h"
#include "ui/StEditCoreMain.h"
#include "ui/StFileEditor.h"
#include "ui/StListView.h"
#include "ui/StNumEdit.h"
#include "ui/StPageControl.h"
#include "ui/StSpeedButton.h"

namespace {

constexpr const char* Title = "Sms Relayster Editor";
constexpr const char* Version = "1.02";

// A control named after its component, inside a group that gives its accessible name.
template <typename T> T* Control(QGroupBox* Box, const char* Name)
{
    auto* Widget = new T(Box);
    // The object name is more than a label: Definition and SetDefinition find the control by it
    // through the binding tables, so renaming a control means changing its binding as well.
    Widget->setObjectName(QString::fromLatin1(Name));
    Widget->setAccessibleName(Box->title());
    Box->layout()->addWidget(Widget);
    return Widget;
}

TStNumEdit* NumberControl(QGroupBox* Box, const char* Name)
{
    auto* Edit = Control<TStNumEdit>(Box, Name);
    Edit->SetNumType(TNumType::ntInteger);
    Edit->Step = 1;
    // The start value is set before the caller connects textChanged, so it does not count as an
    // edit.
    Edit->SetValue(0);
    return Edit;
}

// The edits hold whole numbers; a value is rounded when read.
int NumberValue(const TStNumEdit* Edit) { return static_cast<int>(std::lround(Edit->Value())); }

} // namespace

// The order of the steps matters. sysEditor exists before any control, since the change signals
// end in edtTitleChange, which uses it. imlMain is filled before the tabs take their icons, and
// FormCreate comes last because it works on the finished window.
TfrmMain::TfrmMain(QWidget* Parent)
    : QMainWindow(Parent)
    , sysEditor(new TStFileEditor(this))
    , intSms(std::make_unique<TStSmsSender>())
    , intWebForm(std::make_unique<TStWebForm>())
    , intRequest(std::make_unique<TStHttpRequest>())
{
    setObjectName(QStringLiteral("frmMain"));
    setFont(QFont(QStringLiteral("Verdana"), 8));
    resize(677, 428);
    setMinimumSize(677, 428);
    imlMain = new TStImageList(this);
    // The position of a line is the image number used in the Tabs table below: 0 is
    // document.checked for tabMain, 4 is web.execute for tabTest. Inserting a line shifts the
    // icons after it.
    imlMain->Resources.SetText("document.checked\ndocument.source\nphone\ndocument.add\nweb.execute");
    imlMain->Rebuild();

    sysEditor->Options.SetDialogType(TDialogType::dtStandart);
    sysEditor->Options.SetDefaultExt(QStringLiteral("def"));
    sysEditor->HandleCmdLine = false;
    sysEditor->OnFileNew = [this] { sysEditorFileNew(); };
    sysEditor->OnFileOpen = [this] { sysEditorFileOpen(); };
    sysEditor->OnFileSave = [this] { sysEditorFileSave(); };
    sysEditor->OnFileChanged = [this] { sysEditorFileChanged(); };

    intSms->ConnectType = ctDirect;
    intSms->SmsTimeOut = 0;
    intSms->SmsType = TSmsType::normal;
    intSms->SendAsMail = false;
    intWebForm->FormIndex = 0;
    intWebForm->RepeatNum = 0;
    intRequest->Method = mtGet;

    BuildToolbar();
    pgcMain = new TStPageControl(this);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    pgcMain->setAccessibleName(QStringLiteral("pgcMain"));
    pgcMain->setIconSize(QSize(16, 16));
    tabMain = BuildMainTab();
    tabResult = BuildResultTab();
    tabPrefixes = BuildPrefixesTab();
    tabFields = BuildFieldsTab();
    tabTest = BuildTestTab();
    const struct {
        QWidget* Tab;
        const char* Name;
        const char* Caption;
        int Image;
    } Tabs[] = {
        { tabMain, "tabMain", "Základní", 0 },
        { tabResult, "tabResult", "Odezvy", 1 },
        { tabPrefixes, "tabPrefixes", "Předvolby", 2 },
        { tabFields, "tabFields", "Pole", 3 },
        { tabTest, "tabTest", "Test", 4 },
    };
    for (const auto& T : Tabs) {
        T.Tab->setObjectName(QString::fromLatin1(T.Name));
        T.Tab->setAccessibleName(QString::fromUtf8(T.Caption));
        pgcMain->addTab(T.Tab, imlMain->Icon(T.Image), QString::fromUtf8(T.Caption));
    }
    setCentralWidget(pgcMain);
    // Connected only after the tabs are added, because QTabWidget already emits currentChanged
    // when the first tab goes in.
    connect(pgcMain, &QTabWidget::currentChanged, this, &TfrmMain::pgcMainChange);

    FormCreate();
}

// Defined here and not in the header, where the sender, web form and request classes are only
// declared: unique_ptr needs the complete types to delete them.
TfrmMain::~TfrmMain() = default;

void TfrmMain::BuildToolbar()
{
    QToolBar* tlbMain = NewToolBar(this, "tlbMain");
    addToolBar(tlbMain);
    btnNewFile = NewToolButton(tlbMain, "btnNewFile", "Nový soubor", "document.new");
    btnOpenFile = NewToolButton(tlbMain, "btnOpenFile", "Otevřít soubor", "document.open");
    btnSaveFile = NewToolButton(tlbMain, "btnSaveFile", "Uložit soubor", "document.save");
    btnSaveFileAs = NewToolButton(tlbMain, "btnSaveFileAs", "Uložit soubor jako", "document.saveas");
    tlbMain->addSeparator();
    btnCore = NewToolButton(tlbMain, "btnCore", "", "component");
    btnCore->SetTranslate("core");
    btnCore->SetHint(Dict("core"));
    mnuCore = new QMenu(this);
    mnuCore->setObjectName(QStringLiteral("mnuCore"));
    btnCore->SetClickMenu(mnuCore);

    btnNewFile->setShortcut(QKeySequence::New);
    btnOpenFile->setShortcut(QKeySequence::Open);
    btnSaveFile->setShortcut(QKeySequence::Save);
    btnSaveFileAs->setShortcut(QKeySequence::SaveAs);
    connect(btnNewFile, &TStSpeedButton::clicked, this, &TfrmMain::btnNewFileClick);
    connect(btnOpenFile, &TStSpeedButton::clicked, this, &TfrmMain::btnOpenFileClick);
    connect(btnSaveFile, &TStSpeedButton::clicked, this, &TfrmMain::btnSaveFileClick);
    connect(btnSaveFileAs, &TStSpeedButton::clicked, this, &TfrmMain::btnSaveFileAsClick);
}

QWidget* TfrmMain::BuildMainTab()
{
    auto* Tab = new QWidget;
    auto* Grid = new QGridLayout(Tab);
    Grid->setVerticalSpacing(0);
    Grid->setContentsMargins(6, 2, 6, 2);
    // Makes a group with one line edit in a grid of four columns. The title at column 0 with a
    // span of 2 fills columns 0 and 1, which leaves 2 and 3 for author and e-mail. textChanged
    // also fires on setText, which is why SetDefinition has to set Loading.
    auto Text
        = [&](const char* GroupName, const char* Caption, const char* Name, int Row, int Column, int Span) {
              QGroupBox* Box = NewGroup(Tab, GroupName, Caption);
              Grid->addWidget(Box, Row, Column, 1, Span);
              auto* Edit = Control<QLineEdit>(Box, Name);
              connect(Edit, &QLineEdit::textChanged, this, &TfrmMain::edtTitleChange);
              return Edit;
          };
    auto Number = [&](const char* GroupName, const char* Caption, const char* Name, int Row, int Column) {
        QGroupBox* Box = NewGroup(Tab, GroupName, Caption);
        Grid->addWidget(Box, Row, Column);
        TStNumEdit* Edit = NumberControl(Box, Name);
        connect(Edit, &TStNumEdit::textChanged, this, &TfrmMain::edtTitleChange);
        return Edit;
    };

    edtTitle = Text("grbTitle", "Název", "edtTitle", 0, 0, 2);
    edtAuthor = Text("grbAuthor", "Autor", "edtAuthor", 0, 2, 1);
    edtEmail = Text("grbEmail", "Email", "edtEmail", 0, 3, 1);
    edtDate = Text("grbDate", "Datum", "edtDate", 1, 0, 1);
    edtUnique = Text("grbUnique", "Unikátní název", "edtUnique", 1, 1, 3);
    edtUrl = Text("grbUrl", "Url formuláře", "edtUrl", 2, 0, 4);
    edtPost = Text("grbPost", "Post parametry url formuláře", "edtPost", 3, 0, 4);
    edtMaxLength = Number("grbMaxLength", "Maximální velikost", "edtMaxLength", 4, 0);
    edtMsgLength = Number("grbMsgLength", "Velikost zprávy", "edtMsgLength", 4, 1);
    edtFormIndex = Number("grbFormIndex", "Index formuláře", "edtFormIndex", 4, 2);
    edtRepeat = Number("grbRepeat", "Opakovat", "edtRepeat", 4, 3);

    QGroupBox* grbFormat = NewGroup(Tab, "grbFormat", "Formát emailu");
    Grid->addWidget(grbFormat, 5, 0, 1, 3);
    // The insert buttons sit above the edit, in the group's caption line.
    auto* FormatButtons = new QHBoxLayout;
    FormatButtons->setContentsMargins(0, 0, 4, 0);
    auto Insert = [&](const char* Name, const char* Caption) {
        // The buttons belong to the tab, not to the group, so they stay out of the group's own
        // layout and can share its grid cells.
        auto* Button = new TStSpeedButton(Tab);
        Button->setObjectName(QString::fromLatin1(Name));
        Button->SetCaption(QString::fromUtf8(Caption));
        Button->setFixedSize(75, 17);
        FormatButtons->addWidget(Button);
        return Button;
    };
    btnPrefix = Insert("btnPrefix", "Předvolba");
    btnNumber = Insert("btnNumber", "Číslo");
    Grid->addLayout(FormatButtons, 5, 0, 1, 3, Qt::AlignTop | Qt::AlignRight);
    edtFormat = Control<QLineEdit>(grbFormat, "edtFormat");
    connect(edtFormat, &QLineEdit::textChanged, this, &TfrmMain::edtTitleChange);
    connect(btnPrefix, &TStSpeedButton::clicked, this, &TfrmMain::btnPrefixClick);
    connect(btnNumber, &TStSpeedButton::clicked, this, &TfrmMain::btnNumberClick);
    edtEmailLength = Number("grbEmailLength", "Velikost emailu", "edtEmailLength", 5, 3);

    QGroupBox* grbOptions = NewGroup(Tab, "grbOptions", "Možnosti");
    Grid->addWidget(grbOptions, 6, 0, 2, 2);
    auto Option = [&](const char* Name, const char* Caption) {
        auto* Box = Control<QCheckBox>(grbOptions, Name);
        Box->setText(QString::fromUtf8(Caption));
        // Control has set the group's title as the accessible name. The three boxes share one
        // group, so each needs its own caption to be told apart.
        Box->setAccessibleName(Box->text());
        return Box;
    };
    chkAutoMail = Option("chkAutoMail", "Automatická odpověd na email");
    chkConfirmMail = Option("chkConfirmMail", "Potvrzení doručení na email");
    chkMessageType = Option("chkMessageType", "Nastavení typu zprávy");
    // clicked comes only from the user, unlike toggled. A setChecked call in SetDefinition or in
    // the handler of the opposite box therefore does not run these handlers.
    connect(chkAutoMail, &QCheckBox::clicked, this, &TfrmMain::chkAutoMailClick);
    connect(chkConfirmMail, &QCheckBox::clicked, this, &TfrmMain::chkConfirmMailClick);
    connect(chkMessageType, &QCheckBox::clicked, this, &TfrmMain::edtTitleChange);
    edtSubstNormal = Text("grbSubstNormal", "Náhrada normálního typu", "edtSubstNormal", 6, 2, 2);
    edtSubstDisplay = Text("grbSubstDisplay", "Náhrada typu na display", "edtSubstDisplay", 7, 2, 2);
    // Row 8 is empty and takes the spare height, so the rows above stay together when the window
    // grows.
    Grid->setRowStretch(8, 1);
    return Tab;
}

QWidget* TfrmMain::BuildResultTab()
{
    auto* Tab = new QWidget;
    auto* Layout = new QVBoxLayout(Tab);
    QGroupBox* grbTimeout = NewGroup(Tab, "grbTimeout", "Timeout");
    Layout->addWidget(grbTimeout);
    // Unlike the number edits of the main tab, this one takes free text.
    edtTimeout = Control<QLineEdit>(grbTimeout, "edtTimeout");
    connect(edtTimeout, &QLineEdit::textChanged, this, &TfrmMain::edtTitleChange);
    QGroupBox* grbOk = NewGroup(Tab, "grbOk", "Úspěšné odeslání");
    Layout->addWidget(grbOk, 1);
    memOk = Control<QPlainTextEdit>(grbOk, "memOk");
    connect(memOk, &QPlainTextEdit::textChanged, this, &TfrmMain::edtTitleChange);
    return Tab;
}

void TfrmMain::FormCreate()
{
    // The update address belongs to the installation (System/install.dat), with the maker's
    // server as its default.
    AppCore->WebUpdate.RemoteFile = LoadUpdateSettings(AppCore->AppDir).RemoteFile;
    // AppDir is joined without a separator, so it must already end in one. The folder is created
    // here because the test tab later writes test.def into it.
    intSms->DefsDir = AppCore->AppDir + "TempDefs";
    ForceFolders(intSms->DefsDir);
    sysEditorFileChanged();
}

TfrmMain::TBusyScope::TBusyScope(TfrmMain& Owner)
    : Owner(Owner)
{
    // A count, not a flag, so that scopes may nest. Each scope also pushes one override cursor and
    // pops one, which keeps Qt's cursor stack balanced.
    ++Owner.BusyCount;
    Owner.btnSend->setEnabled(false);
    Owner.btnGetFields->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TfrmMain::TBusyScope::~TBusyScope()
{
    QApplication::restoreOverrideCursor();
    // With two scopes open, ending the inner one takes the count from 2 to 1 and leaves the
    // buttons disabled; the outer one reaches 0 and goes on.
    if (--Owner.BusyCount > 0)
        return;
    Owner.btnSend->setEnabled(true);
    Owner.btnGetFields->setEnabled(true);
    if (Owner.CloseWhenIdle) {
        // Cleared before the new attempt: if the file is then not closed and the window stays, the
        // end of a later transfer must not close it unasked.
        Owner.CloseWhenIdle = false;
        // The close is queued, not called, because this destructor runs inside the handler that
        // did the transfer. The event loop delivers it after that handler has returned, and
        // closeEvent then makes its checks again.
        QTimer::singleShot(0, &Owner, &QWidget::close);
    }
}

void TfrmMain::showEvent(QShowEvent* Event)
{
    QMainWindow::showEvent(Event);
    // Qt also sends show events when a minimized window is restored; the flag keeps FormShow, and
    // its change of focus, to the first one.
    if (!Shown) {
        Shown = true;
        FormShow();
    }
}

void TfrmMain::FormShow()
{
    RefreshAccessibleNames(this);
    IndexLabel = Dict("index");
    FieldLabel = Dict("field");
    sysEditor->Options.SetFilter(Dict("EditorFilter"));
    sysEditor->Options.SetSaveConfirm(Dict("SaveConfirm"));
    if (pgcMain->currentWidget() == tabMain)
        edtTitle->setFocus();
}

void TfrmMain::closeEvent(QCloseEvent* Event)
{
    // A transfer waits inside a handler of this window; the window closes once it is back.
    if (Busy()) {
        // Remembers the wish to close; the destructor of the last TBusyScope carries it out.
        CloseWhenIdle = true;
        Event->ignore();
        return;
    }
    if (sysEditor->CloseFile())
        Event->accept();
    else
        Event->ignore();
}

void TfrmMain::sysEditorFileChanged()
{
    const QString Name = sysEditor->FileName.isEmpty() ? Dict("newfile", tfLowerCase) : sysEditor->FileName;
    // The arg() overload with several arguments replaces them in one pass, so a "%1" inside a file
    // name is left alone. A new file gives a title such as "Sms Relayster Editor 1.02 [...]" with
    // the translated word in the brackets.
    setWindowTitle(
        QStringLiteral("%1 %2 [%3]").arg(QString::fromLatin1(Title), QString::fromLatin1(Version), Name));
    setAccessibleName(windowTitle());
}

TStGatewayDefinition TfrmMain::Definition() const
{
    TStGatewayDefinition D;
    // A binding pairs an object name with a pointer to a member of the definition. The result of
    // findChild is used unchecked, so the name must exist in the window and the control must have
    // the type asked for.
    for (const TTextBinding& B : TextBindings())
        D.*B.Value = FromQString(findChild<QLineEdit*>(QString::fromLatin1(B.Control))->text());
    // NumberValue rounds to the nearest whole number, halves away from zero: 159.6 is stored as
    // 160 and 2.5 as 3.
    for (const TNumberBinding& B : NumberBindings())
        D.*B.Value = NumberValue(findChild<TStNumEdit*>(QString::fromLatin1(B.Control)));
    for (const TOptionBinding& B : OptionBindings())
        D.*B.Value = findChild<QCheckBox*>(QString::fromLatin1(B.Control))->isChecked();
    D.SentOk.clear();
    // An empty memo still gives one empty line, because split returns a list with one empty string
    // for empty text.
    for (const QString& Line : memOk->toPlainText().split(QLatin1Char('\n')))
        D.SentOk.push_back(FromQString(Line));
    // The rows are read in the order the list holds them at the moment, so sorting the table also
    // changes their order in the definition.
    for (int i = 0; i < lsvPrefixes->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* Row = lsvPrefixes->topLevelItem(i);
        D.Prefixes.push_back(
            { FromQString(Row->text(0)), FromQString(Row->text(1)), FromQString(Row->text(2)) });
    }
    for (int i = 0; i < lsvFields->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* Row = lsvFields->topLevelItem(i);
        TStFieldRow Field;
        Field.Name = FromQString(Row->text(0));
        Field.Template = FromQString(Row->text(1));
        Field.Index = FromQString(Row->text(2));
        Field.Kind = IsIndexRow(Row) ? TStFieldKind::fkIndex : TStFieldKind::fkField;
        D.Fields.push_back(std::move(Field));
    }
    return D;
}

void TfrmMain::SetDefinition(const TStGatewayDefinition& D)
{
    // Filling the window is no edit of the definition.
    Loading = true;
    // The reverse of Definition, through the same bindings. A control added to one direction by
    // hand needs the other as well, or its value is lost between open and save.
    for (const TTextBinding& B : TextBindings())
        findChild<QLineEdit*>(QString::fromLatin1(B.Control))->setText(ToQString(D.*B.Value));
    for (const TNumberBinding& B : NumberBindings())
        findChild<TStNumEdit*>(QString::fromLatin1(B.Control))->SetValue(D.*B.Value);
    for (const TOptionBinding& B : OptionBindings())
        findChild<QCheckBox*>(QString::fromLatin1(B.Control))->setChecked(D.*B.Value);
    QStringList Lines;
    for (const std::string& Line : D.SentOk)
        Lines << ToQString(Line);
    memOk->setPlainText(Lines.join(QLatin1Char('\n')));
    lsvPrefixes->clear();
    for (const TStPrefixRow& Row : D.Prefixes)
        AddPrefixRow(Row);
    // Sorted once after the last row is in, not row by row.
    lsvPrefixes->Resort(true);
    lsvFields->clear();
    for (const TStFieldRow& Row : D.Fields)
        AddFieldRow(Row);
    lsvFields->Resort(true);
    Loading = false;
}

// A new file takes the same path as an opened one, with a default definition, so nothing of the
// previous file stays in the bound controls.
void TfrmMain::sysEditorFileNew() { SetDefinition(TStGatewayDefinition()); }

void TfrmMain::sysEditorFileOpen()
{
    TStGatewayDefinition D;
    // Loaded into a local object first: if Load throws, the window still shows its former content.
    D.Load(FromQPath(sysEditor->FileName));
    SetDefinition(D);
    // Leaving the test tab also matters for sending: the next visit runs tabTestShow, which brings
    // the opened definition into test.def.
    pgcMain->setCurrentWidget(tabMain);
}

// A failed save leaves here as EStSaveFailed and passes through sysEditor's call, so it does not
// look like a save that worked.
void TfrmMain::sysEditorFileSave() { SaveDefinition(FromQPath(sysEditor->FileName)); }

void TfrmMain::SaveDefinition(const std::string& Path)
{
    if (Definition().Save(Path))
        return;
    const QFileInfo Target(ToQPath(Path));
    const QFileInfo Folder(Target.absolutePath());
    QString Reason;
    // The checks only find words for a failure that has already happened. They go from the outside
    // in: a missing folder would make the later tests meaningless, and a read-only file is named
    // before the rights of the folder. What fits none of them gets the general text.
    if (!Folder.isDir())
        Reason = Dict("SaveNoFolder");
    else if (Target.exists() && !Target.isWritable())
        Reason = Dict("SaveReadOnly");
    else if (!Folder.isWritable())
        Reason = Dict("SaveNoRights");
    else
        Reason = Dict("SaveFailed");
    ErrorMessage(FromQString(Dict("SaveError")) + "\n" + Path + "\n" + FromQString(Reason));
    // Thrown after the message, so a caller that catches it, as tabTestShow does, need not tell
    // the user again.
    throw EStSaveFailed(Path);
}

void TfrmMain::btnNewFileClick() { sysEditor->NewFile(true); }
void TfrmMain::btnOpenFileClick() { sysEditor->OpenFile(); }
void TfrmMain::btnSaveFileClick() { sysEditor->SaveFile(); }
void TfrmMain::btnSaveFileAsClick() { sysEditor->SaveFileAs(); }

// The common end of the change signals from the edits, the memo and the check boxes. It only ever
// sets the mark and leaves clearing it to others.
void TfrmMain::edtTitleChange()
{
    if (!Loading)
        sysEditor->Modified = true;
}

void TfrmMain::chkAutoMailClick()
{
    edtTitleChange();
    // The two mail options exclude each other, but both may be off: checking one clears the other,
    // and unchecking one leaves the other alone. The rule is applied on clicks; SetDefinition
    // shows the options as they are stored.
    if (chkAutoMail->isChecked())
        chkConfirmMail->setChecked(false);
}

void TfrmMain::chkConfirmMailClick()
{
    edtTitleChange();
    if (chkConfirmMail->isChecked())
        chkAutoMail->setChecked(false);
}

// insert() puts the text at the cursor and replaces a selection: with the cursor at the start of
// "@sms" the result is "<prefix>@sms". The edit's textChanged signal then marks the file as
// modified.
void TfrmMain::btnPrefixClick() { edtFormat->insert(QStringLiteral("<prefix>")); }
void TfrmMain::btnNumberClick() { edtFormat->insert(QStringLiteral("<number>")); }

void TfrmMain::pgcMainChange(int Index)
{
    // Pages are compared by widget, not by number, so the tabs can be reordered freely. For an
    // index of -1 widget() returns null, which matches none of them.
    if (pgcMain->widget(Index) == tabPrefixes)
        lsvPrefixesChange();
    else if (pgcMain->widget(Index) == tabFields)
        lsvFieldsChange();
    else if (pgcMain->widget(Index) == tabTest)
        tabTestShow();
}
