// The test sending tab of the main window.
#include "app/frmMainU.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLibrary>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "app/EditorText.h"
#include "app/FormBuild.h"
#include "base/FileUtils.h"
#include "base/StIniFiles.h"
#include "base/StringList.h"
#include "core/QtText.h"
#include "core/StAppCore.h"
#include "engine/StSmsSender.h"
#include "net/StHttpRequest.h"
#include "ui/StEditCoreMain.h"
#include "ui/StEditCoreToolbars.h"
#include "ui/StPageControl.h"
#include "ui/StSpeedButton.h"

namespace {

// The layout installs itself on the tab through its parent argument. SourceView and
// CreateTestViews fetch it again with layout(), so a page must keep it. The caption doubles as the
// accessible name because the views placed on the page copy it from there.
QWidget* Page(QTabWidget* Pages, const char* Name, const char* Caption)
{
    auto* Tab = new QWidget;
    Tab->setObjectName(QString::fromLatin1(Name));
    Tab->setAccessibleName(QString::fromUtf8(Caption));
    new QVBoxLayout(Tab);
    Tab->layout()->setContentsMargins(0, 0, 0, 0);
    Pages->addTab(Tab, QString::fromUtf8(Caption));
    return Tab;
}

// An HTML source panel with its clipboard and search toolbars above it.
TStEditCoreMain* SourceView(QWidget* Tab, const char* Name)
{
    auto* Bars = new QHBoxLayout;
    auto* Clip = new TStEditCoreClipTlb(Tab);
    Clip->setObjectName(QStringLiteral("%1ClipTlb").arg(QString::fromLatin1(Name)));
    auto* Search = new TStEditCoreFindTlb(Tab);
    Search->setObjectName(QStringLiteral("%1FindTlb").arg(QString::fromLatin1(Name)));
    Bars->addWidget(Clip);
    Bars->addWidget(Search);
    Bars->addStretch();
    auto* View = new TStEditCoreMain(Tab);
    View->setObjectName(QString::fromLatin1(Name));
    View->setAccessibleName(Tab->accessibleName());
    View->SetSyntax(TSyntaxType::etHtml);
    View->SetReadOnly(true);
    Clip->SetEditMain(View);
    Search->SetEditMain(View);
    // The cast is unchecked and holds because Page gives its tabs a QVBoxLayout; the plain QLayout
    // interface has no stretch factor to hand the spare height to the editor.
    auto* Layout = static_cast<QVBoxLayout*>(Tab->layout());
    Layout->addLayout(Bars);
    Layout->addWidget(View, 1);
    return View;
}

} // namespace

// Builds the light controls and four empty pages; CreateTestViews fills the pages later. The tab
// is returned without a parent, and pgcMain takes ownership when the constructor adds it.
QWidget* TfrmMain::BuildTestTab()
{
    auto* Tab = new QWidget;
    auto* Layout = new QVBoxLayout(Tab);

    QToolBar* tlbTest = NewToolBar(Tab, "tlbTest");
    btnSend = NewToolButton(tlbTest, "btnSend", "Odeslat", "send");
    // Key_Return is the main Enter key; Qt reports the keypad's as Key_Enter, which this shortcut
    // does not cover.
    btnSend->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    connect(btnSend, &TStSpeedButton::clicked, this, &TfrmMain::btnSendClick);

    auto* Inputs = new QHBoxLayout;
    QGroupBox* grbPrefix = NewGroup(Tab, "grbPrefix", "Předvolba");
    cmbPrefix = new QComboBox(grbPrefix);
    cmbPrefix->setObjectName(QStringLiteral("cmbPrefix"));
    cmbPrefix->setAccessibleName(grbPrefix->title());
    cmbPrefix->setMaxVisibleItems(20);
    cmbPrefix->setEditable(false);
    grbPrefix->layout()->addWidget(cmbPrefix);
    QGroupBox* grbNumber = NewGroup(Tab, "grbNumber", "Číslo");
    edtNumber = new QLineEdit(grbNumber);
    edtNumber->setObjectName(QStringLiteral("edtNumber"));
    edtNumber->setAccessibleName(grbNumber->title());
    edtNumber->setProperty("tag", 1);
    grbNumber->layout()->addWidget(edtNumber);
    QGroupBox* grbMessage = NewGroup(Tab, "grbMessage", "Zpráva");
    edtMessage = new QLineEdit(grbMessage);
    edtMessage->setObjectName(QStringLiteral("edtMessage"));
    edtMessage->setAccessibleName(grbMessage->title());
    edtMessage->setProperty("tag", 1);
    grbMessage->layout()->addWidget(edtMessage);
    Inputs->addWidget(tlbTest);
    // The stretch factors share the width 1:1:3, so 500 free pixels give about 100 to the prefix,
    // 100 to the number and 300 to the message. The toolbar has no factor and keeps its own width.
    Inputs->addWidget(grbPrefix, 1);
    Inputs->addWidget(grbNumber, 1);
    Inputs->addWidget(grbMessage, 3);

    pgcTest = new TStPageControl(Tab);
    pgcTest->setObjectName(QStringLiteral("pgcTest"));
    pgcTest->setAccessibleName(QStringLiteral("pgcTest"));
    tabForm = Page(pgcTest, "tabForm", "Formulář");
    tabFormSource = Page(pgcTest, "tabFormSource", "Zdroj");
    tabResponse = Page(pgcTest, "tabResponse", "Výsledek");
    tabResponseSource = Page(pgcTest, "tabResponseSource", "Zdroj výsledku");

    stbTest = new QStatusBar(Tab);
    stbTest->setObjectName(QStringLiteral("stbTest"));
    stbTest->setAccessibleName(QStringLiteral("stbTest"));
    stbTest->setSizeGripEnabled(false);

    Layout->addLayout(Inputs);
    Layout->addWidget(pgcTest, 1);
    Layout->addWidget(stbTest);
    return Tab;
}

// The browser views cost a browser engine, so the editor starts without them and loads the
// engine's library only now. Without the library the views are plain, empty panels.
void TfrmMain::CreateTestViews()
{
    // intForm is set near the end of the setup, so a value here means the views exist. Without
    // this test a later visit or send would add a second set to the same pages.
    if (intForm)
        return;
    memForm = SourceView(tabFormSource, "memForm");
    memSource = SourceView(tabResponseSource, "memSource");
    using TCreateBrowserView = QWidget* (*)(QWidget*);
    // resolve() returns null when the library cannot be loaded and also when it lacks the symbol;
    // the lambda below tests for that. The cast is unchecked, so the exported function must have
    // exactly this signature.
    const auto Create = reinterpret_cast<TCreateBrowserView>(
        QLibrary::resolve(ToQPath(AppCore->AppDir + "System/browserview.so"), "CreateBrowserView"));
    auto View = [&](QWidget* Tab, const char* Name) {
        QWidget* Browser = Create ? Create(Tab) : new QWidget(Tab);
        Browser->setObjectName(QString::fromLatin1(Name));
        Browser->setAccessibleName(Tab->accessibleName());
        Tab->layout()->addWidget(Browser);
        return Browser;
    };
    intForm = View(tabForm, "intForm");
    itnBrowser = View(tabResponse, "itnBrowser");
}

// Both views take their address through the browser's "url" property.
void TfrmMain::Navigate(QWidget* Browser, const QUrl& Url) { Browser->setProperty("url", Url); }

// FormCreate sets DefsDir without a trailing slash, so a folder ending in "TempDefs" becomes
// "TempDefs/test.def".
std::string TfrmMain::TestDefinitionPath() const
{
    return IncludeTrailingSlash(intSms->DefsDir) + "test.def";
}

// Runs when the test tab becomes the current one, and is where edits from the other tabs reach
// test.def. btnSendClick does not write the file, so a send works with the state stored here.
void TfrmMain::tabTestShow()
{
    CreateTestViews();
    // A send in progress reads the definitions folder; the next visit brings the edits.
    if (Busy())
        return;
    // A test definition that already holds the window's state is left as it is: the sender
    // then keeps its open copy instead of reading the file again.
    TStMemIniFile Written;
    // The comparison below is byte for byte, so the order of the entries counts: the same values
    // in another order would cause a rewrite.
    Written.SortOnSave = true;
    Definition().WriteTo(Written);
    std::string Present;
    if (!ReadFileBytes(TestDefinitionPath(), Present) || Present != Written.SaveText()) {
        try {
            SaveDefinition(TestDefinitionPath());
        } catch (const EStSaveFailed&) {
            // The user has been told; the prefixes below still come from the folder.
        }
    }
    intSms->Refresh();
    // The choice is kept by text, since its position may change with the new list. If the text is
    // gone, findText returns -1, which leaves nothing selected instead of silently picking another
    // prefix.
    const QString Previous = cmbPrefix->currentText();
    cmbPrefix->clear();
    for (const std::string& Prefix : intSms->Prefixes())
        cmbPrefix->addItem(ToQString(Prefix));
    cmbPrefix->setCurrentIndex(cmbPrefix->findText(Previous));
}

void TfrmMain::btnSendClick()
{
    if (Busy())
        return;
    // The scope needs a name: an unnamed temporary would end on this line. It lasts until the
    // answer has been displayed and also ends when something below throws.
    const TBusyScope Scope(*this);
    stbTest->clearMessage();

    CreateTestViews();
    AppCore->AssignConnection(*intRequest);
    intRequest->PostParams.SetText(FromQString(edtPost->text()));
    intRequest->Method = edtPost->text().isEmpty() ? mtGet : mtPost;
    const QString Url = edtUrl->text();
    memForm->SetText(intRequest->DownloadContent(FromQString(Url)));
    // The browser loads the address itself, apart from the download above; the post parameters go
    // only with intRequest. fromUserInput also accepts an address typed without its scheme.
    Navigate(intForm, QUrl::fromUserInput(Url));

    AppCore->AssignConnection(*intSms);
    intSms->Prefix = FromQString(cmbPrefix->currentText());
    intSms->Number = FromQString(edtNumber->text());
    intSms->Message.SetText(FromQString(edtMessage->text()));
    // Each send gets a new file name, so the code below cannot take an earlier answer for this
    // one.
    intSms->ResponseFile = AppCore->NewTempFileName();
    switch (intSms->Send()) {
    case TStSmsSender::srSent:
        stbTest->showMessage(QStringLiteral("Ok"));
        break;
    case TStSmsSender::srWait:
        stbTest->showMessage(QStringLiteral("Timeout %1 s").arg(intSms->SmsTimeOut));
        break;
    default:
        stbTest->showMessage(Dict("error"));
    }

    // The answer is shown whatever Send returned, as an error page can explain a failure. If the
    // file cannot be opened, the result pages keep their content.
    QFile Answer(ToQPath(intSms->ResponseFile));
    if (Answer.open(QIODevice::ReadOnly)) {
        const QByteArray Bytes = Answer.readAll();
        memSource->SetText(Bytes.toStdString());
        // The browser engine judges a local file by its name; the answer file has none that
        // says HTML, so the view gets a copy that has.
        const QString Page = Answer.fileName() + QStringLiteral(".html");
        // QFile::copy refuses to overwrite, so a leftover of that name has to go first. When there
        // is none, remove just returns false.
        QFile::remove(Page);
        if (Answer.copy(Page)) {
            AppCore->AddTempFile(FromQPath(Page));
            Navigate(itnBrowser, QUrl::fromLocalFile(Page));
        }
    }
}
