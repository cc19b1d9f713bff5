/*
 * Builds the message box for information, errors and questions: an icon, a read-only text and a
 * row of buttons. The constructor creates all the controls, and Setup then fills in the texts and
 * shows the buttons that the kind needs, so it has to run before the box is shown. The buttons,
 * Enter and Escape all end the box through done() with an mr result. A counter shared by all
 * living boxes shifts each further one, so that nested boxes do not cover each other exactly.
 */
#include "core/TfrmMessage.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/QtText.h"
#include "core/StAppCore.h"
#include "core/StSaveState.h"
#include "core/StTranslateUtils.h"

namespace {

// The number of living TfrmMessage objects, raised in the constructor and lowered in the
// destructor. It is a plain int, which is enough because Qt widgets belong to the GUI thread.
int& Nesting()
{
    static int count = 0;
    return count;
}

QPushButton* MakeButton(QWidget* parent, const char* name, int result, QDialog* box)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(80, 23);
    // Passing box as the context object drops the connection when the box is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(button, &QPushButton::clicked, box, [box, result] { box->done(result); });
    return button;
}

// The button starts hidden, and Setup shows it for errors only. Without an AppCore or a picture it
// just has no icon.
QToolButton* MakeSmallButton(QWidget* parent, const char* name, const char* image)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(23, 23);
    button->setAutoRaise(false);
    QImage picture;
    if (AppCore)
        AppCore->LoadImage(image, picture, true);
    if (!picture.isNull())
        button->setIcon(QIcon(QPixmap::fromImage(picture)));
    button->hide();
    return button;
}

const char* IconResource(TMessageKind kind)
{
    switch (kind) {
    case mkInfo:
        return ":/core/STINFOMESSAGE";
    case mkError:
        return ":/core/STERRORMESSAGE";
    // Both question kinds, mkConfirm and mkConfirmCancel, share this icon.
    default:
        return ":/core/STCONFIRMMESSAGE";
    }
}

const char* DefaultCaptionKey(TMessageKind kind)
{
    switch (kind) {
    case mkInfo:
        return "information";
    case mkError:
        return "error";
    default:
        return "confirmation";
    }
}

// Gives an empty text when there is no AppCore, so a box can still be built then, though its
// labels stay blank.
QString Dict(std::string_view key, int flags)
{
    return AppCore ? ToQString(AppCore->Translate(key, flags)) : QString();
}

} // namespace

int MessageNesting() { return Nesting(); }

TfrmMessage::TfrmMessage(TMessageKind kind)
    : FKind(kind)
{
    ++Nesting();
    setObjectName(QStringLiteral("frmMessage"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(310, 150);
    setMinimumSize(310, 150);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    setFont(font);

    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setFixedSize(32, 32);
    const QPixmap picture(QLatin1String(IconResource(kind)));
    imgIcon->setPixmap(picture);
    setWindowIcon(QIcon(picture));

    memMain = new QPlainTextEdit(this);
    memMain->setObjectName(QStringLiteral("memMain"));
    memMain->setReadOnly(true);
    memMain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The button colour role is meant to make the read-only text blend in with the box instead of
    // looking like an input field.
    memMain->setBackgroundRole(QPalette::Button);
    memMain->viewport()->setBackgroundRole(QPalette::Button);
    // This policy passes the request on to the parent, so a right click on the text opens the menu
    // of the box instead of the editor's own.
    memMain->setContextMenuPolicy(Qt::NoContextMenu);
    memMain->installEventFilter(this);

    btnOk = MakeButton(this, "btnOk", mrOk, this);
    btnOk->setDefault(true);
    btnNo = MakeButton(this, "btnNo", mrNo, this);
    btnCancel = MakeButton(this, "btnCancel", mrCancel, this);
    btnSource = MakeSmallButton(this, "btnSource", "gear.file");
    btnSysInfo = MakeSmallButton(this, "btnSysInfo", "computer");
    connect(btnSource, &QToolButton::clicked, this, &TfrmMessage::btnSourceClick);
    connect(btnSysInfo, &QToolButton::clicked, this, &TfrmMessage::btnSysInfoClick);

    mnuMain = new QMenu(this);
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    itmSource = new QAction(mnuMain);
    itmSource->setObjectName(QStringLiteral("itmSource"));
    itmSource->setShortcut(QKeySequence(Qt::Key_F12));
    itmSource->setShortcutContext(Qt::WindowShortcut);
    mnuMain->addAction(itmSource);
    // The action is added to the box as well as to the menu, so that F12 works while the menu is
    // closed.
    addAction(itmSource);
    connect(itmSource, &QAction::triggered, this, &TfrmMessage::btnSourceClick);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { mnuMain->popup(mapToGlobal(pos)); });

    // Hidden buttons take no room in the layout, so the visible ones move together at the left, in
    // front of the stretch.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnSource);
    buttons->addWidget(btnSysInfo);
    buttons->addWidget(btnNo);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    auto* right = new QVBoxLayout;
    right->setSpacing(7);
    right->addWidget(memMain, 1);
    right->addLayout(buttons);
    auto* icon = new QVBoxLayout;
    icon->addWidget(imgIcon);
    icon->addStretch();
    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(4, 4, 14, 8);
    main->setSpacing(8);
    main->addLayout(icon);
    main->addLayout(right, 1);

    const QSize screen = ScreenSize();
    const int n = Nesting();
    // Centres the box and shifts it by 10 pixels per living box, itself included. On a 1920 x 1080
    // screen the first 310 x 150 box lands at 815, 475 and a second one at 825, 485.
    move(screen.width() / 2 + n * 10 - width() / 2, screen.height() / 2 + n * 10 - height() / 2);

    const QString sourceHint = Dict("source", 0);
    btnSource->setToolTip(sourceHint);
    btnSource->setAccessibleName(sourceHint);
    // The ampersand makes the first letter of the translated word the menu item's access key.
    itmSource->setText(QStringLiteral("&") + sourceHint);
    const QString sysInfoHint = Dict("sysinfo", tfRemoveAmpersands);
    btnSysInfo->setToolTip(sysInfoHint);
    btnSysInfo->setAccessibleName(sysInfoHint);
    if (AppCore)
        AppCore->ApplyFont(this);
}

TfrmMessage::~TfrmMessage() { --Nesting(); }

// The kind given to the constructor decides which buttons appear and whether btnOk reads as yes or
// ok. An empty caption falls back to the default title of the kind.
void TfrmMessage::Setup(std::string_view text, std::string_view caption, std::string_view source,
    std::string_view sourceCaption, bool sysInfo)
{
    const bool question = FKind == mkConfirm || FKind == mkConfirmCancel;
    btnOk->setText(Dict(question ? "yes" : "ok", tfKeepAmpersands));
    btnNo->setText(Dict("no", tfKeepAmpersands));
    btnCancel->setText(Dict("cancel", tfKeepAmpersands));
    btnNo->setVisible(question);
    btnCancel->setVisible(FKind == mkConfirmCancel);
    // For the other kinds source and sysInfo are ignored, and both small buttons stay hidden as
    // they were created.
    if (FKind == mkError) {
        FSource = std::string(source);
        FSourceCaption = std::string(sourceCaption);
        btnSource->setVisible(!FSource.empty());
        // The two small buttons exclude each other: with a source text only btnSource appears,
        // even when sysInfo is true.
        btnSysInfo->setVisible(sysInfo && FSource.empty());
    }
    setWindowTitle(caption.empty() ? Dict(DefaultCaptionKey(FKind), tfKeepAmpersands) : ToQString(caption));
    memMain->setPlainText(ToQString(text));
    // The accessible names are taken from the window title, so the title has to be set before
    // them.
    memMain->setAccessibleName(windowTitle());
    imgIcon->setAccessibleName(windowTitle());
}

// Escape and the window's close button arrive here, so they give mrCancel even for a kind that
// shows no Cancel button.
void TfrmMessage::reject() { done(mrCancel); }

void TfrmMessage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    btnOk->setFocus();
    // By now Setup has decided about btnSource; disabling the action along with it also switches
    // off F12. isHidden is asked because it reflects that decision alone, while isVisible also
    // depends on the parent window.
    itmSource->setEnabled(!btnSource->isHidden());
}

bool TfrmMessage::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the key before the text field does, so Enter closes the box even while the
    // text has the focus. The result is mrOk, which in a question means yes, and returning true
    // keeps the key from being handled again.
    if (watched == memMain && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            done(mrOk);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmMessage::btnSourceClick()
{
    // The menu item and F12 lead here as well as the button, so the button's state is checked once
    // more.
    if (btnSource->isHidden())
        return;
    ErrorMessage(FSource, FSourceCaption, {}, {}, true);
}

void TfrmMessage::btnSysInfoClick()
{
    // Title and message are joined with a line break into one text, which gives the system
    // information the message it belongs to.
    if (AppCore)
        AppCore->ShowSystemInfo(FromQString(windowTitle()) + "\r\n" + FromQString(memMain->toPlainText()));
}
