/*
 * Builds a dialog from the component's field and group records, runs it and writes the entered
 * values back into those records. BuildTabs creates the pages, BuildFields then fills them with
 * one frame and control per field, and the first show sizes the window and sets the focus chosen
 * by ChooseInitialFocus. Control changes go through Changed to the component. Closing goes through
 * done, which reads and checks the values before it lets the window go. A progress window never
 * closes that way: its Cancel button only raises a flag, and a timer keeps it in step with its
 * owner.
 */
#include "dialogs/frmXmlEditU.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontInfo>
#include <QGroupBox>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/CodePage.h"
#include "core/StMessages.h"
#include "dialogs/StCoreLink.h"
#include "dialogs/StCoreSetup.h"
#include "dialogs/StFieldControls.h"
#include "dialogs/StXmlEdit.h"
#include "ui/StButton.h"
#include "ui/StPageControl.h"

namespace {

// The window is designed in "Verdana" at 11 pixels; coordinates scale with the font in use.
constexpr int DesignFontPixels = 11;

// One hook serves every window of this class; an empty function turns it off.
std::function<void(TfrmXmlEdit&)> ShownHook;

TStButton* NewButton(QWidget* Parent, const char* Name, int X, int Y, int W, int H)
{
    auto* B = new TStButton(Parent);
    B->setObjectName(QString::fromLatin1(Name));
    B->setGeometry(X, Y, W, H);
    B->SetButtonShape(TButtonShape::bsRect);
    B->SetGrayedInactive(true);
    return B;
}

// The scroll area does not resize its content by default, so the content keeps the size
// BuildFields gives it. BuildFields changes that for pages with a memo.
QScrollArea* NewScrollBox(QWidget* Sheet, const char* Name)
{
    auto* Layout = new QVBoxLayout(Sheet);
    Layout->setContentsMargins(0, 0, 0, 0);
    auto* Scroll = new QScrollArea(Sheet);
    Scroll->setObjectName(QString::fromLatin1(Name));
    Scroll->setFrameShape(QFrame::NoFrame);
    Scroll->setWidget(new QWidget);
    Scroll->widget()->setObjectName(QString::fromLatin1(Name) + QStringLiteral("Content"));
    Layout->addWidget(Scroll);
    return Scroll;
}

// Writes the colour of one palette group into all groups of the box, so a frame can look disabled
// while it stays enabled and its include box can still be clicked.
void SetTitleColour(QGroupBox* Box, QPalette::ColorGroup Group)
{
    QPalette P = Box->palette();
    P.setColor(QPalette::WindowText, QApplication::palette(Box).color(Group, QPalette::WindowText));
    Box->setPalette(P);
}

} // namespace

void TfrmXmlEdit::SetShownHook(std::function<void(TfrmXmlEdit&)> Hook) { ShownHook = std::move(Hook); }

// Only references to the component and its parameters are kept, and the destructor still uses
// them, so both must outlive the window.
TfrmXmlEdit::TfrmXmlEdit(TStXmlEdit& Edit)
    : Edit(Edit)
    , Params(Edit.Params())
{
    setObjectName(QStringLiteral("frmXmlEdit"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
        | Qt::WindowCloseButtonHint);
    QFont Design(QStringLiteral("Verdana"));
    Design.setPixelSize(DesignFontPixels);
    setFont(Design);
    resize(457, 150);
    setMinimumHeight(150);

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    pnlClient = new QFrame(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    auto* ClientLayout = new QVBoxLayout(pnlClient);
    ClientLayout->setContentsMargins(4, 4, 4, 4);
    pgcMain = new TStPageControl(pnlClient);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    ClientLayout->addWidget(pgcMain);
    tabMain = new QWidget;
    tabMain->setObjectName(QStringLiteral("tabMain"));
    pnlScrollMain = NewScrollBox(tabMain, "pnlScrollMain");
    // The main page must stay at index 0, because the captions and icons for it are set by that
    // number.
    pgcMain->addTab(tabMain, QString());
    Layout->addWidget(pnlClient, 1);

    pnlButtons = new QWidget(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    pnlButtons->setFixedHeight(32);
    btnOk = NewButton(pnlButtons, "btnOk", 4, 4, 80, 23);
    btnOk->SetDefault(true);
    btnCancel = NewButton(pnlButtons, "btnCancel", 88, 4, 80, 23);
    // Shares x 88 with btnCancel. When a progress window hides OK, Cancel moves to x 4 and ends at
    // 84, which leaves this place free.
    btnMinimize = NewButton(pnlButtons, "btnMinimize", 88, 4, 23, 23);
    btnMinimize->SetResource("arrow.down");
    btnMinimize->hide();
    btnPause = NewButton(pnlButtons, "btnPause", 115, 4, 23, 23);
    btnPause->SetResource("pause");
    btnPause->hide();
    btnSetup = NewButton(pnlButtons, "btnSetup", 172, 4, 75, 23);
    btnSetup->SetResource("component");
    btnSetup->SetCaption(ToQString(DialogCore::Translate("core", 4)));
    Layout->addWidget(pnlButtons);

    actOk = new QAction(this);
    actOk->setObjectName(QStringLiteral("actOk"));
    actOk->setShortcuts({ QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter) });
    addAction(actOk);
    actCancel = new QAction(this);
    actCancel->setObjectName(QStringLiteral("actCancel"));
    actCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(actCancel);
    tmrMain = new QTimer(this);
    tmrMain->setObjectName(QStringLiteral("tmrMain"));
    tmrMain->setInterval(100);

    // QDialog::accept ends in the virtual done, so the button and the shortcut both pass the
    // validation there.
    connect(btnOk, &TStButton::clicked, this, &QDialog::accept);
    connect(actOk, &QAction::triggered, this, &QDialog::accept);
    connect(btnCancel, &TStButton::clicked, this, &TfrmXmlEdit::CancelClick);
    connect(actCancel, &QAction::triggered, this, &TfrmXmlEdit::reject);
    connect(btnPause, &TStButton::clicked, this, &TfrmXmlEdit::PauseClick);
    connect(btnMinimize, &TStButton::clicked, this, &TfrmXmlEdit::MinimizeClick);
    connect(btnSetup, &TStButton::clicked, this, &TfrmXmlEdit::SetupClick);
    connect(tmrMain, &QTimer::timeout, this, &TfrmXmlEdit::TimerStep);
}

TfrmXmlEdit::~TfrmXmlEdit()
{
    // The records outlive the window: no reference to its controls may stay behind.
    for (int I = 0; I < Params.Count; ++I) {
        TEditItem& F = Params.Items[I];
        F.Box = nullptr;
        F.Control = nullptr;
        F.Check = nullptr;
    }
    TGroupsParams& Groups = Edit.Groups();
    for (int I = 0; I < Groups.Count; ++I) {
        Groups.Items[I].Sheet = nullptr;
        Groups.Items[I].Container = nullptr;
    }
}

// Adding 0.5 rounds to the nearest pixel. With a 14 pixel font Scale is 14 / 11, so 18 design
// pixels give 22.9 and become 23.
int TfrmXmlEdit::Scaled(int DesignPixels) const { return static_cast<int>(DesignPixels * Scale + 0.5); }

QWidget* TfrmXmlEdit::MainContainer() const { return pnlScrollMain->widget(); }

// Adds one page per group behind the main page. It must run before BuildFields, which looks up
// each field's container in the group records and would otherwise put every field on the main
// page.
void TfrmXmlEdit::BuildTabs()
{
    TGroupsParams& Groups = Edit.Groups();
    for (int I = 0; I < Groups.Count; ++I) {
        TEditGroup& G = Groups.Items[I];
        auto* Sheet = new QWidget;
        Sheet->setObjectName(QStringLiteral("tab") + ToQString(G.Id));
        QScrollArea* Scroll = NewScrollBox(Sheet, "pnlScroll");
        const int Tab = pgcMain->addTab(Sheet, ToQString(G.Title));
        if (!G.Image.empty())
            pgcMain->setTabIcon(Tab, DialogCore::LoadImage(G.Image));
        else if (Edit.EditMode == emProgress)
            pgcMain->setTabIcon(Tab, DialogCore::LoadImage("progress"));
        G.Sheet = Sheet;
        G.Container = Scroll->widget();
        // An unscaled start value; BuildFields replaces it once Scale is known.
        G.NextTop = 4;
    }
}

// Creates the controls in record order and lays them out in rows. Each container has its own
// running top, but X is shared by all of them. The last field of a group should therefore wrap, or
// the first field of the next group starts to its right.
void TfrmXmlEdit::BuildFields()
{
    // QFontInfo reports the font really in use, which differs from the requested one when Verdana
    // is not installed.
    Scale = static_cast<double>(QFontInfo(font()).pixelSize()) / DesignFontPixels;
    TGroupsParams& Groups = Edit.Groups();
    for (int I = 0; I < Groups.Count; ++I)
        Groups.Items[I].NextTop = Scaled(4);

    // Include boxes exist only when several records are edited, not when one is created or viewed.
    const bool Multi = Edit.MultiEdit && Edit.EditMode == emEdit;
    const int StartX = Scaled(Groups.Count == 0 ? 2 : 4);
    int X = StartX;
    int MainTop = StartX;
    int MemoHeight = 0;
    ContentWidth = 0;
    const std::string Name = Edit.Name();
    for (int I = 0; I < Params.Count; ++I) {
        TEditItem& F = Params.Items[I];
        const bool InGroup = Groups.GroupExists(F.Group);
        // A field with no group or an unknown one lands on the main page.
        QWidget* Container = Groups.GetContainer(F.Group, MainContainer());
        int Top = InGroup ? Groups.GetNextTop(F.Group) : MainTop;

        auto* Box = new QGroupBox(ToQString(F.Title), Container);
        Box->setObjectName(ToQString(Name + "Box" + std::to_string(I)));
        Box->setAccessibleName(ToQString(F.Title));
        int BoxHeight = Scaled(44);
        const int BoxWidth = Scaled(F.Width);
        if (F.Required) {
            QFont Bold = Box->font();
            Bold.setBold(true);
            Box->setFont(Bold);
        }
        Box->setGeometry(X, Top, BoxWidth, BoxHeight);
        F.Box = Box;
        // Keeps the value from before editing, so that a later comparison is possible.
        F.OldValue = F.Value;
        F.Apply = !Edit.MultiEdit;

        const int Shift = Multi ? Scaled(18) : 0;
        // The host is asked first because the list entries are passed to the control when it is
        // created.
        TStringList Items;
        if (F.Kind == fkCombo && Edit.OnGetCombo)
            Edit.OnGetCombo(Edit, F.Id, Params, Items);
        QWidget* Control = CreateFieldControl(F, Box, Items, Name + "Ctrl" + std::to_string(I));
        // A bold frame caption must not make the value bold; other frames keep the window font.
        if (F.Required) {
            QFont Normal = Control->font();
            Normal.setBold(false);
            Control->setFont(Normal);
        }
        int ControlTop = Scaled(16);
        // The check box carries the caption itself, so the frame title is emptied. ToggleInclude
        // puts it back on the frame while the control is hidden.
        if (F.Kind == fkBoolean) {
            static_cast<QCheckBox*>(Control)->setText(Box->title());
            Box->setTitle(QString());
            ControlTop = Scaled(15);
        } else if (F.Kind == fkLabel) {
            ControlTop = Scaled(19);
        }
        // At scale 1 a field 300 wide gets a control at x 8 that is 280 wide; an include box moves
        // it to x 26 and leaves 262. The height is at most 44 - 16 - 4 = 24. SizeToContent sets
        // the width again on the first show.
        Control->setGeometry(Scaled(8) + Shift, ControlTop, BoxWidth - Shift - Scaled(20),
            std::min(Control->sizeHint().height(), BoxHeight - ControlTop - Scaled(4)));
        // A memo leaves its frame and fills the container through a layout. A widget can have only
        // one layout, so a container can hold only one memo.
        if (F.Kind == fkMemo) {
            BoxHeight = Scaled(120);
            Box->hide();
            Control->setParent(Container);
            auto* Fill = new QVBoxLayout(Container);
            Fill->setContentsMargins(0, 0, 0, 0);
            Fill->addWidget(Control);
            // The content's parent is the viewport and the viewport's parent is the scroll area,
            // hence two steps up.
            if (auto* Scroll = qobject_cast<QScrollArea*>(Container->parentWidget()->parentWidget()))
                Scroll->setWidgetResizable(true);
        }
        F.Control = Control;
        // Filled before the change signal is connected, so loading the value does not count as a
        // user's change. F.Control must be set already, as Changed finds the record by it.
        PutInitialValue(F);
        // View mode does not disable labels, which are greyed only when the record says so.
        const bool ReadOnly = F.Kind == fkLabel ? F.Disabled : (Edit.EditMode == emView || F.Disabled);
        if (ReadOnly)
            EnableFieldControl(F, false);
        ConnectFieldChange(F, [this, Control] { Changed(Control); });

        F.Check = nullptr;
        if (Multi) {
            auto* Check = new QCheckBox(Box);
            Check->setObjectName(ToQString(Name + "Check" + std::to_string(I)));
            Check->setAccessibleName(ToQString(F.Title));
            Check->setGeometry(Scaled(8), Scaled(15), Scaled(15), Scaled(15));
            F.Check = Check;
            connect(Check, &QCheckBox::clicked, this, [this, I] { ToggleInclude(I); });
            // A new check box is unticked, so this call hides the control and greys the caption
            // from the start.
            ToggleInclude(I);
        }

        // At scale 1 without groups the first row is at top 2 and the next at 2 + 44 + 4 = 50.
        // Without wrapping the top stays and the next field follows 10 pixels to the right.
        if (F.Wrap) {
            if (I < Params.Count - 1)
                Top += BoxHeight + Scaled(4);
            X += BoxWidth;
            ContentWidth = std::max(ContentWidth, X);
            X = StartX;
        } else {
            X += BoxWidth + Scaled(10);
        }
        // The next field on the same tab starts at this top.
        for (int J = I + 1; J < Params.Count; ++J) {
            if (Groups.GetContainer(Params.Items[J].Group, MainContainer()) != Container)
                continue;
            if (InGroup)
                Groups.SetNextTop(F.Group, Top);
            else
                MainTop = Top;
            break;
        }
        // A page without a caption takes the title of its memo, whose own frame is hidden.
        if (F.Kind == fkMemo) {
            MemoHeight = BoxHeight;
            if (InGroup) {
                const int Tab = pgcMain->indexOf(Groups.Items[Groups.IndexOf(F.Group)].Sheet);
                if (Tab >= 0 && pgcMain->tabText(Tab).isEmpty())
                    pgcMain->setTabText(Tab, ToQString(F.Title));
            } else if (pgcMain->tabText(0).isEmpty()) {
                pgcMain->setTabText(0, ToQString(F.Title));
            }
        }
        ContentWidth = std::max(ContentWidth, X);
    }
    // The tops name the start of each page's last row, not its end, because a new top is stored
    // only when another field follows in the same container. SizeToContent adds 48 for that last
    // row.
    ContentHeight = std::max(MemoHeight, MainTop);
    for (int I = 0; I < Groups.Count; ++I)
        ContentHeight = std::max(ContentHeight, Groups.Items[I].NextTop);

    // Each scroll box's content spans its frames, so that tall tabs scroll.
    QList<QWidget*> Containers { MainContainer() };
    for (int I = 0; I < Groups.Count; ++I)
        if (Groups.Items[I].Container != nullptr)
            Containers.append(Groups.Items[I].Container);
    for (QWidget* C : Containers) {
        QRect Span;
        // QRect::right is left + width - 1, so a frame at x 2 that is 300 wide needs a content
        // width of 302. A page without frames shrinks to zero, and one with a memo is sized by its
        // layout.
        for (QGroupBox* Box : C->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly))
            Span = Span.united(Box->geometry());
        if (C->layout() == nullptr)
            C->resize(Span.right() + 1, Span.bottom() + 1);
    }
}

// Picks the first enabled field that passes the strictest test still met: required and empty or
// marked for focus, then empty, then not required, then whatever is left. The result is used on
// the first show, so this has to run before it.
void TfrmXmlEdit::ChooseInitialFocus()
{
    FocusIndex = -1;
    if (Params.Count == 0 || Edit.EditMode == emView)
        return;
    auto First = [this](auto Wanted) {
        for (int I = 0; I < Params.Count; ++I)
            if (!Params.Items[I].Disabled && Wanted(Params.Items[I]))
                return I;
        return -1;
    };
    FocusIndex = First([](const TEditItem& F) { return (F.Required && F.IsEmpty()) || F.Focus; });
    if (FocusIndex < 0)
        FocusIndex = First([](const TEditItem& F) { return F.IsEmpty(); });
    if (FocusIndex < 0)
        FocusIndex = First([](const TEditItem& F) { return !F.Required; });
    if (FocusIndex < 0)
        FocusIndex = First([](const TEditItem&) { return true; });
    // Every field is disabled, so the first record stands in.
    if (FocusIndex < 0)
        FocusIndex = 0;
}

// Without groups the tab bar is pointless, so the main scroll box moves out of its page into the
// client panel. The hidden page control still holds its one empty page, which SizeToContent
// counts.
void TfrmXmlEdit::UseSinglePage()
{
    if (pgcMain->count() != 1)
        return;
    pnlScrollMain->setParent(pnlClient);
    pnlClient->layout()->addWidget(pnlScrollMain);
    pnlClient->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pgcMain->hide();
}

// Overwrites the present caption of the main page, even one that BuildFields took from a memo.
void TfrmXmlEdit::SetMainLook()
{
    pgcMain->setTabText(0, ToQString(DialogCore::Translate("main")));
    pgcMain->setTabIcon(0, DialogCore::LoadImage("document.source"));
}

// Must be called before the window is shown, because Qt hides a visible window when its flags
// change. The new flags leave out the close button.
void TfrmXmlEdit::SetProgressLook(bool OkHidden)
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    if (OkHidden) {
        btnOk->hide();
        btnCancel->move(btnOk->x(), btnCancel->y());
    }
    pgcMain->setTabText(0, ToQString(DialogCore::Translate("progress")));
    pgcMain->setTabIcon(0, DialogCore::LoadImage("progress"));
}

// A field without an include box always applies. An unticked one keeps the Value it had, and its
// Apply flag tells the host to skip it.
void TfrmXmlEdit::ReadValues()
{
    for (int I = 0; I < Params.Count; ++I) {
        TEditItem& F = Params.Items[I];
        F.Apply = F.Check == nullptr || F.Check->isChecked();
        if (F.Apply)
            ReadFieldValue(F);
    }
}

// The page is brought to the front first, since a control on a hidden page cannot take the focus.
// After UseSinglePage no page contains the control and the loop changes nothing.
void TfrmXmlEdit::FocusField(int Index)
{
    TEditItem& F = Params.Items[Index];
    if (F.Control == nullptr)
        return;
    for (int Tab = 0; Tab < pgcMain->count(); ++Tab)
        if (pgcMain->widget(Tab)->isAncestorOf(F.Control))
            pgcMain->setCurrentIndex(Tab);
    FocusFieldControl(F);
    for (QWidget* W = F.Control->parentWidget(); W != nullptr; W = W->parentWidget())
        if (auto* Scroll = qobject_cast<QScrollArea*>(W)) {
            Scroll->ensureWidgetVisible(F.Control);
            break;
        }
}

// Fits the window to the measured content. It may run only once, because it lowers the minimum
// height relative to its present value, from 150 to 118 for a single page.
void TfrmXmlEdit::SizeToContent()
{
    const int Pages = pgcMain->count();
    int TabAllowance = Scaled(42);
    if (Pages < 2) {
        TabAllowance = Scaled(8);
        setMinimumHeight(minimumHeight() - 32);
    }
    // Pages that hold no field are hidden, but they stay in the count taken above.
    for (int Tab = 0; Tab < pgcMain->count(); ++Tab) {
        bool HasFrames = false;
        for (int I = 0; I < Params.Count && !HasFrames; ++I)
            HasFrames
                = Params.Items[I].Box != nullptr && pgcMain->widget(Tab)->isAncestorOf(Params.Items[I].Box);
        pgcMain->setTabVisible(Tab, HasFrames);
    }
    if (Params.Count == 0)
        return;
    const QRect Screen = screen()->availableGeometry();
    const int ButtonsHeight = pnlButtons->isHidden() ? 0 : pnlButtons->height();
    // Three rows on a single page at scale 1 have their last top at 98, which gives 98 + 32 + 8 +
    // 48 = 186. The window stays at least 100 pixels smaller than the screen, and the scroll boxes
    // take up the rest.
    const int Height
        = std::min(Screen.height() - 100, ContentHeight + ButtonsHeight + TabAllowance + Scaled(48));
    const int Width = std::min(Screen.width() - 100, ContentWidth + Scaled(Pages < 2 ? 30 : 40));
    resize(Width, Height);
    setMinimumWidth(Width);
    for (int I = 0; I < Params.Count; ++I) {
        TEditItem& F = Params.Items[I];
        if (F.Control == nullptr || F.Box == nullptr)
            continue;
        // A memo is sized by its container's layout. Other controls get the frame width less 18,
        // so 282 in a frame of 300.
        if (F.Kind != fkMemo) {
            const int Shift = Edit.MultiEdit ? Scaled(18) : 0;
            F.Control->resize(F.Box->width() - Scaled(18) - Shift, F.Control->height());
        }
        // Runs the change path once for each field at opening, although nothing has been edited
        // yet, so change handlers must cope with that.
        Changed(F.Control);
    }
}

void TfrmXmlEdit::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // A window can be shown again, for instance after being minimized; size, icon and focus are
    // set only the first time.
    if (Shown)
        return;
    Shown = true;
    SizeToContent();
    switch (Edit.EditMode) {
    case emNew:
        DialogCore::SetFormIcon(this, "add");
        break;
    case emEdit:
        DialogCore::SetFormIcon(this, "edit");
        break;
    case emView:
        DialogCore::SetFormIcon(this, "document.view");
        break;
    default:
        break;
    }
    if (Params.Count > 0) {
        if (Edit.EditMode == emView)
            btnOk->setFocus(Qt::OtherFocusReason);
        else if (FocusIndex >= 0)
            FocusField(FocusIndex);
    }
    // The zero timer lets the show event finish first. The hook is tested again because it may
    // have been cleared meanwhile, and the call is dropped if the window is destroyed before it.
    if (ShownHook)
        QTimer::singleShot(0, this, [this] {
            if (ShownHook)
                ShownHook(*this);
        });
}

// Translates the control back into its record index by comparing pointers. A control that belongs
// to no record is ignored.
void TfrmXmlEdit::Changed(QWidget* Control)
{
    for (int I = 0; I < Params.Count; ++I)
        if (Params.Items[I].Control == Control) {
            Edit.NotifyChange(I);
            return;
        }
}

// Shows or hides the control to match its include box. Only fields built with such a box may be
// passed, because F.Check is used untested. The hidden control keeps its content, so ticking the
// box again brings it back.
void TfrmXmlEdit::ToggleInclude(int Index)
{
    TEditItem& F = Params.Items[Index];
    const bool On = F.Check->isChecked();
    F.Control->setVisible(On);
    if (On) {
        F.Control->setFocus(Qt::OtherFocusReason);
        SetTitleColour(F.Box, QPalette::Active);
        if (F.Kind == fkBoolean)
            F.Box->setTitle(QString());
    } else {
        SetTitleColour(F.Box, QPalette::Disabled);
        if (F.Kind == fkBoolean)
            F.Box->setTitle(static_cast<QCheckBox*>(F.Control)->text());
    }
}

// Every way of closing ends here. Confirming reads the values, tests required fields, asks the
// host and closes only when no field is invalid and nothing was thrown. Cancelling skips the
// checks but needs AllowCancel. In progress mode the call has no effect.
void TfrmXmlEdit::done(int Result)
{
    if (Edit.EditMode == emProgress)
        return;
    bool CanClose = Edit.AllowCancel || Result == QDialog::Accepted;
    if (CanClose && Result == QDialog::Accepted) {
        // Marks left by an earlier attempt would otherwise keep the window open for good.
        for (int I = 0; I < Params.Count; ++I)
            Params.Items[I].Valid = true;
        ReadValues();
        std::exception_ptr Error;
        int Empty = -1;
        // Stops at the first empty required field, so the user sees one message at a time. Fields
        // not ticked for a multi-edit are exempt.
        for (int I = 0; I < Params.Count && Empty < 0; ++I) {
            const TEditItem& F = Params.Items[I];
            if (F.Required && F.IsEmpty() && F.Apply)
                Empty = I;
        }
        if (Empty >= 0) {
            Params.Items[Empty].Valid = false;
            Edit.ShowEmptyField(Params.Items[Empty].Title);
        } else if (Edit.OnCheckValues) {
            try {
                Edit.OnCheckValues(Edit, Params);
            } catch (...) {
                // Held back so that the field the host marked gets the focus before the error is
                // reported.
                Error = std::current_exception();
            }
        }
        for (int I = 0; I < Params.Count; ++I)
            if (!Params.Items[I].Valid) {
                FocusField(I);
                CanClose = false;
                break;
            }
        if (Error) {
            // An exception keeps the window open even if no field was marked invalid.
            CanClose = false;
            DialogCore::HandleException(Error);
        }
    }
    if (CanClose)
        QDialog::done(Result);
}

// Escape and the window's close button arrive here as well, so a disabled Cancel button blocks
// them too.
void TfrmXmlEdit::reject()
{
    if (btnCancel->isEnabled() && Edit.EditMode != emProgress)
        done(QDialog::Rejected);
}

void TfrmXmlEdit::closeEvent(QCloseEvent* Event)
{
    if (Edit.EditMode == emProgress || !Edit.AllowCancel) {
        Event->ignore();
        return;
    }
    // The base class calls reject for a visible dialog, so this route also ends in done.
    QDialog::closeEvent(Event);
}

void TfrmXmlEdit::CancelClick()
{
    if (Edit.EditMode != emProgress) {
        reject();
        return;
    }
    // Only sets a flag that the host has to look at; the progress window stays open and the work
    // goes on until the host reacts.
    if (ConfirmMessage(DialogCore::Translate("cancelop")))
        Edit.Canceled = true;
}

void TfrmXmlEdit::PauseClick()
{
    IsPaused = !IsPaused;
    btnPause->SetResource(IsPaused ? "play" : "pause");
    // Cleared on pausing and on resuming alike, for every record, so no field carries its start
    // mark across the switch.
    for (int I = 0; I < Params.Count; ++I)
        Params.Items[I].Started = false;
}

void TfrmXmlEdit::SetCaptionField(const std::string& Id)
{
    // The first field to register wins; later calls are ignored.
    if (CaptionId.empty())
        CaptionId = Id;
}

// Opens the window without blocking and disables the owner to keep the user out of it. Without an
// owner the minimize button is hidden, because MinimizeClick and TimerStep do nothing then.
void TfrmXmlEdit::OpenProgress(QWidget* Owner)
{
    OwnerForm = Owner;
    btnMinimize->setVisible(OwnerForm != nullptr);
    btnPause->show();
    show();
    tmrMain->start();
    if (OwnerForm != nullptr)
        OwnerForm->setEnabled(false);
}

void TfrmXmlEdit::MinimizeClick()
{
    if (OwnerForm == nullptr)
        return;
    // Read before minimizing changes it; TimerStep uses it to bring back, for example, a maximized
    // owner.
    OwnerState = OwnerForm->windowState();
    OwnerForm->showMinimized();
    showMinimized();
    // While minimized, the window shows the frame title of the chosen field as its own, so
    // progress written there at that moment stays readable. TimerStep restores the normal title.
    if (!CaptionId.empty()) {
        const int I = Params.IndexOfId(CaptionId);
        if (I >= 0 && Params.Items[I].Box != nullptr)
            setWindowTitle(Params.Items[I].Box->title());
    }
}

// Runs every 100 milliseconds while a progress window is open. It takes the activation back from
// the owner, and when the user restores this window while the owner is still minimized, it
// restores the owner too.
void TfrmXmlEdit::TimerStep()
{
    if (OwnerForm == nullptr)
        return;
    if (OwnerForm->isActiveWindow())
        activateWindow();
    if (OwnerForm->isMinimized() && !isMinimized() && isVisible()) {
        setWindowTitle(ToQString(Edit.Title));
        OwnerForm->setWindowState(OwnerState);
    }
}

void TfrmXmlEdit::SetupClick() { ShowSetup(); }
