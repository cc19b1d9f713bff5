/*
 * Shows a document as a tree and mails it as a report through a second, generated dialog.
 * ShowSystemInfo creates the window, fills it, runs it modally and releases it. The send button
 * executes sysSend, whose callbacks load the start values from the window and, when values are
 * handed back, build the mail and send it. The window keeps the document text and the error text
 * as shared state, so both must be set before the user can press send.
 */
#include "dialogs/frmSystemInfoU.h"

#include <memory>

#include <QHeaderView>
#include <QShortcut>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/QtText.h"
#include "core/StAppCore.h"
#include "core/StCoreHandlers.h"
#include "core/StCoreInfo.h"
#include "core/StImageList.h"
#include "core/StMakerInfo.h"
#include "core/StMessages.h"
#include "core/StReportMail.h"
#include "core/StTranslateUtils.h"
#include "core/StWaitCursor.h"
#include "dialogs/StXmlEdit.h"
#include "net/StSmtp.h"
#include "ui/StSpeedButton.h"
#include "ui/StTreeView.h"

namespace {

// Without a core the untranslated key itself becomes the hint, so the button can still be built.
// The bar is the button's parent and deletes it.
TStSpeedButton* ToolButton(QToolBar* bar, const char* name, const char* image, const char* hint)
{
    auto* button = new TStSpeedButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(23, 22);
    button->SetFlat(true);
    button->SetResource(image);
    button->SetHint(ToQString(AppCore ? AppCore->Translate(hint, tfRemoveAmpersands) : std::string(hint)));
    bar->addWidget(button);
    return button;
}

} // namespace

TfrmSystemInfo::TfrmSystemInfo(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSystemInfo"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(503, 389);
    setMinimumSize(503, 389);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    setFont(font);

    tlbMain = new QToolBar(this);
    tlbMain->setObjectName(QStringLiteral("tlbMain"));
    tlbMain->setFixedHeight(29);
    btnCollapse = ToolButton(tlbMain, "btnCollapse", "tree.collapse", "collapseall");
    btnExpand = ToolButton(tlbMain, "btnExpand", "tree.expand", "expandall");
    tlbMain->addSeparator();
    btnSend = ToolButton(tlbMain, "btnSend", "send", "send");
    tlbMain->addSeparator();
    btnSetup = ToolButton(tlbMain, "btnSetup", "component", "coresetup");

    imlInfo = new TStImageList(this);
    TStringList names;
    for (const char* name : { "folder.close", "arrow.down", "arrow.right" })
        names.Add(name);
    imlInfo->SetResources(names);
    imlInfo->Rebuild();

    trvInfo = new TStTreeView(this);
    trvInfo->setObjectName(QStringLiteral("trvInfo"));
    trvInfo->header()->hide();
    trvInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Icons keep the order of the names above, so the image numbers that follow are positions in
    // that list: 0 is folder.close, 1 is arrow.down and 2 is arrow.right.
    for (int i = 0; i < imlInfo->Count(); ++i)
        trvInfo->Images << imlInfo->Icon(i);
    trvInfo->ImageTag = 0;
    trvInfo->ImageKey = 1;
    trvInfo->ImageValue = 2;
    trvInfo->ImageText = 2;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tlbMain);
    layout->addWidget(trvInfo, 1);

    sysSend = new TStXmlEdit(this);
    sysSend->SetName("sysSend");
    sysSend->EditMode = emNone;
    // The first three fields name no group and go to the main page, while each memo has a group to
    // itself because a memo fills its whole page. The ids are repeated in the callbacks below and
    // in SendGetValues and SendSetValues, so a renamed field must be changed in all of them.
    for (const char* line : { "<string id=\"to\" required>", "<string id=\"subject\" required>",
             "<boolean id=\"sysinfo\">", "", "<group id=\"error\">", "<memo id=\"error\" group=\"error\">",
             "", "<group id=\"message\">", "<memo id=\"message\" group=\"message\">" })
        sysSend->Fields.Add(line);
    sysSend->OnGetValues = [this](TStXmlEdit&, TEditParams&) { SendGetValues(); };
    sysSend->OnSetValues = [this](TStXmlEdit&, TEditParams&) { SendSetValues(); };
    sysSend->OnTranslateValues = [](TStXmlEdit& edit, TEditParams& params) {
        const struct {
            const char* Id;
            const char* Key;
            int Flags;
        } titles[] = { { "to", "sendto", 0 }, { "subject", "subject", 0 },
            { "sysinfo", "sysinfo", tfKeepAmpersands }, { "error", "error", 0 },
            { "message", "message", 0 } };
        // FieldById raises an exception for an unknown id, so each entry of the table needs a
        // matching line in Fields.
        for (const auto& title : titles)
            params.FieldById(title.Id).Title = AppCore->Translate(title.Key, title.Flags);
        (void)edit;
    };

    // Has no Qt parent, unlike the widgets and sysSend, so the destructor has to delete it.
    intSmtp = new TStSmtp;
    intSmtp->Port = 25;
    intSmtp->ConnectType = ctAuto;

    // The tool buttons take no focus, so each has a key of its own.
    const struct {
        TStSpeedButton* Button;
        QKeySequence Key;
    } keys[] = { { btnCollapse, QKeySequence(Qt::CTRL | Qt::Key_Minus) },
        { btnExpand, QKeySequence(Qt::CTRL | Qt::Key_Plus) }, { btnSend, QKeySequence(Qt::CTRL | Qt::Key_S) },
        { btnSetup, QKeySequence(Qt::CTRL | Qt::Key_E) } };
    for (const auto& key : keys) {
        auto* shortcut = new QShortcut(key.Key, this);
        // The key goes through click(), so it does what the mouse does and has no effect while the
        // button is disabled.
        connect(shortcut, &QShortcut::activated, key.Button, &QAbstractButton::click);
        key.Button->SetHint(key.Button->Hint() + QStringLiteral(" (")
            + key.Key.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    }

    btnCollapse->OnClick = [this] { trvInfo->collapseAll(); };
    btnExpand->OnClick = [this] { trvInfo->expandAll(); };
    btnSend->OnClick = [this] { sysSend->Execute(emNone); };
    btnSetup->OnClick = [] { AppCore->ShowSetup(); };
}

TfrmSystemInfo::~TfrmSystemInfo() { delete intSmtp; }

void TfrmSystemInfo::SetDocument(const std::string& document)
{
    // The text is kept beside the tree because SendSetValues attaches it to the mail in its
    // original form.
    FDocument = document;
    trvInfo->LoadFromXml(document);
}

// Supplies the start values when the send dialog asks for them. The "message" field is not touched
// here; the error text comes from the public ErrorText member.
void TfrmSystemInfo::SendGetValues()
{
    TEditParams& params = sysSend->Params();
    params.FieldById("to").Value = std::string(MakerReportEmail);
    params.FieldById("error").Value = ErrorText;
    params.FieldById("subject").Value = AppCore->Title + " " + AppCore->Version + " Report";
    params.FieldById("sysinfo").Value = true;
}

// Turns the values of the send dialog into a mail and sends it. The sender address comes from the
// core's own settings, not from a field of the dialog.
void TfrmSystemInfo::SendSetValues()
{
    const TEditParams& params = sysSend->Params();
    TReportMail mail;
    mail.To = VarToStr(params.FieldById("to").Value);
    mail.Subject = VarToStr(params.FieldById("subject").Value);
    mail.From = AppCore->CoreSmtp.Email;
    mail.Message = VarToStr(params.FieldById("message").Value);
    mail.Error = VarToStr(params.FieldById("error").Value);
    mail.AttachSystemInfo = VarToBool(params.FieldById("sysinfo").Value);
    mail.Document = FDocument;
    // The core sets up intSmtp again before each send, so the object can be reused for as long as
    // the window is open.
    AppCore->AssignConnection(*intSmtp);
    AppCore->AssignSmtp(*intSmtp);
    // The inner block ends the life of the cursor object before the message box opens. The result
    // is declared outside so that it survives the block.
    bool sent = false;
    {
        TStWaitCursor cursor;
        // Paths reported through the callback are handed to the core's list of temporary files.
        sent = SendReport(
            *intSmtp, mail, AppCore->AppDir, [](const std::string& path) { AppCore->AddTempFile(path); });
    }
    InfoMessage(AppCore->Translate(sent ? "emailsent" : "emailerror"));
}

void ShowSystemInfo(const std::string& ErrorText)
{
    // Without a core no window appears and the caller gets no signal. Everything below
    // dereferences AppCore.
    if (!RequireCore())
        return;
    TfrmSystemInfo* form = nullptr;
    AppCore->CreateCoreForm(form);
    AppCore->SetFormIcon(form, "computer");
    form->SetDocument(GatherCoreSystemInfo());
    // Has to be set before exec, because SendGetValues reads it when the send dialog opens.
    form->ErrorText = ErrorText;
    form->setWindowTitle(ToQString(AppCore->Translate("sysinfo", tfRemoveAmpersands)));
    form->trvInfo->setAccessibleName(form->windowTitle());
    form->tlbMain->setAccessibleName(form->windowTitle());
    form->sysSend->Title = AppCore->Translate("send");
    // Blocks until the window is closed; after the release the form pointer must not be used
    // again.
    form->exec();
    AppCore->ReleaseForm(form);
}

// Until this has run, the core's handler does not lead to this window.
void InstallSystemInfoWindow() { CoreHandlers().ShowSystemInfo = ShowSystemInfo; }
