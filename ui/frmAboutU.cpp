/*
 * Shows the program's About dialog. The constructor builds the widgets at fixed pixel places, and
 * a separate step then writes in the texts and sizes, which come from the application core. The
 * pages of components and of other programs are filled when they are selected, afresh at each
 * visit. Component nodes carry an index into the list of included units, through which activation
 * and the context menu find the address to open. Dragging the logo with a key combination onto a
 * hidden frame reveals a code field.
 */
#include "ui/frmAboutU.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "core/LibInclude.h"
#include "core/QtText.h"
#include "core/StAppCore.h"
#include "core/StCoreHandlers.h"
#include "core/StCoreInfo.h"
#include "core/StImageList.h"
#include "core/StMakerInfo.h"
#include "core/StOtherPrograms.h"
#include "core/StRegisterApp.h"
#include "core/StTranslateUtils.h"
#include "core/StWaitCursor.h"
#include "ui/StButton.h"
#include "ui/StCommandLabel.h"
#include "ui/StListView.h"
#include "ui/StPageControl.h"
#include "ui/StTreeView.h"

namespace {

// Holds the node's index into Includes(). The next role, UserRole + 2, holds its image number,
// which the delegate reads.
constexpr int RecordRole = Qt::UserRole + 1;
// The position of "warning" in the image names that the constructor lists, counted from 0; the two
// must change together.
constexpr int BetaImage = 4;

// Nodes of pre-release units are drawn in red.
class TUnitDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base must go first: it fills the option from the model, and a text colour found
        // there would replace the red. Only the Text role is changed, so the colour for
        // highlighted text is left alone.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(Qt::UserRole + 2).toInt() == BetaImage)
            option->palette.setColor(QPalette::Text, Qt::red);
    }
};

// The pages made of such labels have no layout, so the label is placed by hand and sized to its
// text. The font is set before sizing because bold text is wider.
QLabel* Caption(QWidget* parent, const char* name, const QString& text, QPoint at, bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    label->move(at);
    label->adjustSize();
    return label;
}

TStCommandLabel* Link(QWidget* parent, const char* name, QPoint at, const QString& accessible)
{
    auto* label = new TStCommandLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(accessible);
    // Lets the keyboard reach the link with Tab as well as the mouse by a click.
    label->setFocusPolicy(Qt::StrongFocus);
    label->move(at);
    return label;
}

// The shown text and the command differ where needed: a mail link shows the bare address and opens
// it with "mailto:" in front. The label must be sized again, since its text is empty when it is
// created.
void SetLink(TStCommandLabel* label, const QString& text, const QString& command)
{
    label->setText(text);
    label->Command = command;
    label->adjustSize();
}

QString Dict(std::string_view key, int flags = 0) { return ToQString(AppCore->Translate(key, flags)); }

// Adds the nodes depth first, each under its parent item, or at the top level when parent is null.
// The recursion ends at nodes without children.
void AddUnitNodes(
    QTreeWidget* tree, QTreeWidgetItem* parent, const std::vector<TUnitNode>& nodes, TStImageList* images)
{
    for (const TUnitNode& node : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, ToQString(node.Text));
        item->setData(0, RecordRole, node.Record);
        item->setData(0, Qt::UserRole + 2, node.Image);
        item->setIcon(0, images->Icon(node.Image));
        AddUnitNodes(tree, item, node.Children, images);
    }
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(371, 202);
    QFont font(QStringLiteral("Verdana"));
    // A size in pixels keeps the text in step with the pixel positions used below, whatever the
    // screen's resolution setting.
    font.setPixelSize(11);
    setFont(font);

    imlMain = new TStImageList(this);
    TStringList names;
    // The order is part of the code: icons are taken by position, such as 3 for the core page, 5
    // for mail and 6 for web pages, so a new name belongs at the end.
    for (const char* name : { "document.source", "info", "gear", "component", "warning", "send", "globe" })
        names.Add(name);
    imlMain->SetResources(names);
    imlMain->Rebuild();

    pgcMain = new TStPageControl(this);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    pgcMain->setGeometry(4, 4, 363, 165);
    pgcMain->setIconSize(QSize(16, 16));

    // Made without a parent, since addTab hands the page over to the page control, which then owns
    // it.
    tabAbout = new QWidget;
    tabAbout->setObjectName(QStringLiteral("tabAbout"));
    lblApp = Caption(tabAbout, "lblApp", {}, { 48, 8 }, true);
    lblMaker = Caption(tabAbout, "lblMaker", {}, { 48, 24 }, false);
    int y = 50;
    // Each row points at the member that receives its link label, so the loop creates caption and
    // link together. The rows land at y = 50, 68, 86 and 104.
    const struct {
        const char* Caption;
        const char* Name;
        TStCommandLabel** Label;
    } links[] = { { "Homepage", "lblHome", &lblHome }, { "Email", "lblEmail", &lblEmail },
        { "Sms email", "lblSmsEmail", &lblSmsEmail }, { "Icq #", "lblIcq", &lblIcq } };
    for (const auto& link : links) {
        const QString caption = QString::fromLatin1(link.Caption);
        Caption(tabAbout, (std::string(link.Name) + "Info").c_str(), caption, { 48, y }, true);
        *link.Label = Link(tabAbout, link.Name, { 130, y }, caption);
        y += 18;
    }
    // The frame on which the logo can be dropped. It is one pixel larger on each side than the
    // logo panel and stays hidden until a drag begins.
    pnlSimple = new QFrame(tabAbout);
    pnlSimple->setObjectName(QStringLiteral("pnlSimple"));
    pnlSimple->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlSimple->setGeometry(312, 7, 34, 34);
    pnlSimple->hide();
    // Shares its parent with pnlSimple, so the positions of the two can be compared directly.
    // Being created later, it lies above the frame while dragged over it.
    pnlLogo = new QFrame(tabAbout);
    pnlLogo->setObjectName(QStringLiteral("pnlLogo"));
    pnlLogo->setGeometry(8, 8, 32, 32);
    imgLogo = new QLabel(pnlLogo);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(0, 0, 32, 32);
    // The label covers the whole panel and gets its mouse events, so the dialog watches the label
    // and moves the panel.
    imgLogo->installEventFilter(this);
    pgcMain->addTab(tabAbout, QString());

    tabCompiler = new QWidget;
    tabCompiler->setObjectName(QStringLiteral("tabCompiler"));
    lblCompilerInfo = Caption(tabCompiler, "lblCompilerInfo", {}, { 8, 5 }, true);
    lblCompiler = Link(tabCompiler, "lblCompiler", { 112, 5 }, {});
    lblCompiledInfo = Caption(tabCompiler, "lblCompiledInfo", {}, { 8, 21 }, true);
    lblCompiled = Caption(tabCompiler, "lblCompiled", {}, { 112, 21 }, false);
    lblLastRunInfo = Caption(tabCompiler, "lblLastRunInfo", {}, { 8, 37 }, true);
    lblRunned = Caption(tabCompiler, "lblRunned", {}, { 112, 37 }, false);
    lblWinStarted = Caption(tabCompiler, "lblWinStarted", {}, { 8, 53 }, true);
    lblWinStart = Caption(tabCompiler, "lblWinStart", {}, { 112, 53 }, false);
    lblCoreVersionInfo = Caption(tabCompiler, "lblCoreVersionInfo", {}, { 8, 69 }, true);
    lblCoreVersion = Caption(tabCompiler, "lblCoreVersion", {}, { 112, 69 }, false);
    pgcMain->addTab(tabCompiler, imlMain->Icon(3), QString());

    tabComponents = new QWidget;
    tabComponents->setObjectName(QStringLiteral("tabComponents"));
    trvComponents = new TStTreeView(tabComponents);
    trvComponents->setObjectName(QStringLiteral("trvComponents"));
    trvComponents->RightClickSelect = true;
    trvComponents->setSortingEnabled(true);
    trvComponents->sortByColumn(0, Qt::AscendingOrder);
    trvComponents->header()->hide();
    trvComponents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    trvComponents->setItemDelegate(new TUnitDelegate(trvComponents));
    trvComponents->setContextMenuPolicy(Qt::CustomContextMenu);
    mnuComponents = new QMenu(this);
    mnuComponents->setObjectName(QStringLiteral("mnuComponents"));
    // With the custom policy the tree shows no menu itself but sends this signal, with the
    // position in viewport coordinates.
    connect(trvComponents, &QWidget::customContextMenuRequested, this, &TfrmAbout::ComponentsMenu);
    // Activation is a double click or Enter.
    connect(trvComponents, &QTreeWidget::itemActivated, this, &TfrmAbout::OpenComponent);
    auto* componentsLayout = new QVBoxLayout(tabComponents);
    componentsLayout->setContentsMargins(0, 0, 0, 0);
    componentsLayout->addWidget(trvComponents);
    pgcMain->addTab(tabComponents, imlMain->Icon(2), QString());

    tabOther = new QWidget;
    tabOther->setObjectName(QStringLiteral("tabOther"));
    lsvOther = new TStListView(tabOther);
    lsvOther->setObjectName(QStringLiteral("lsvOther"));
    lsvOther->setColumnCount(4);
    lsvOther->setColumnWidth(0, 135);
    lsvOther->setColumnWidth(1, 85);
    lsvOther->setColumnWidth(2, 95);
    // The program path is the last sub-item, kept but not shown.
    lsvOther->setColumnHidden(3, true);
    lsvOther->setRootIsDecorated(false);
    lsvOther->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvOther->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column 3 holds the program's path, which FillOther puts there; hiding the column does not
    // affect reading it.
    connect(lsvOther, &QTreeWidget::itemActivated, this,
        [](QTreeWidgetItem* item) { TStCommandLabel::CommandOpener(item->text(3)); });
    auto* otherLayout = new QVBoxLayout(tabOther);
    otherLayout->setContentsMargins(0, 0, 0, 0);
    otherLayout->addWidget(lsvOther);
    pgcMain->addTab(tabOther, imlMain->Icon(1), QString());
    // Connected once the pages are in, so that adding them does not start a fill.
    connect(pgcMain, &QTabWidget::currentChanged, this, &TfrmAbout::PageChanged);

    btnOk = new TStButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(4, 175, 80, 23);
    btnOk->SetDefault(true);
    btnOk->SetCancel(true);
    btnOk->SetModalResult(QDialog::Accepted);
    btnOk->OnClick = [this] { accept(); };
    btnCoreSetup = new TStButton(this);
    btnCoreSetup->setObjectName(QStringLiteral("btnCoreSetup"));
    btnCoreSetup->setGeometry(88, 175, 23, 23);
    btnCoreSetup->SetResource("component");
    btnCoreSetup->OnClick = [] { AppCore->ShowSetup(); };
    btnSysInfo = new TStButton(this);
    btnSysInfo->setObjectName(QStringLiteral("btnSysInfo"));
    btnSysInfo->setGeometry(115, 175, 23, 23);
    btnSysInfo->SetResource("computer");
    btnSysInfo->OnClick = [] { AppCore->ShowSystemInfo({}); };
    edtSimple = new QLineEdit(this);
    edtSimple->setObjectName(QStringLiteral("edtSimple"));
    edtSimple->setGeometry(144, 176, 223, 21);
    edtSimple->setReadOnly(true);
    edtSimple->setAccessibleName(QStringLiteral("Code"));
    edtSimple->setStyleSheet(QStringLiteral("QLineEdit { background: palette(button); }"));
    edtSimple->hide();
}

// Needs a live AppCore and a built window. It is kept apart from the constructor, which leaves the
// translated and core texts empty.
void TfrmAbout::Fill()
{
    const QString title = ToQString(AppCore->Title);
    setWindowTitle(title);
    lblApp->setText(title + QLatin1Char(' ') + ToQString(AppCore->Version));
    lblApp->adjustSize();
    lblMaker->setText(QStringLiteral("\u00A9 ") + QString::fromLatin1(MakerName));
    lblMaker->adjustSize();
    SetLink(lblHome, QString::fromLatin1(MakerHomePage), QString::fromLatin1(MakerHomePage));
    SetLink(lblEmail, QString::fromLatin1(MakerEmail),
        QStringLiteral("mailto:") + QString::fromLatin1(MakerEmail));
    SetLink(lblSmsEmail, QString::fromLatin1(MakerSmsEmail),
        QStringLiteral("mailto:") + QString::fromLatin1(MakerSmsEmail));
    SetLink(lblIcq, QString::fromLatin1(MakerIcq),
        QStringLiteral("https://icq.im/") + QString::fromLatin1(MakerIcq));

    // The caption keeps its ampersand to mark the access key; the hints below have theirs removed
    // because a hint has no such key.
    btnOk->SetCaption(Dict("ok", tfKeepAmpersands));
    btnCoreSetup->SetHint(Dict("coresetup", tfRemoveAmpersands));
    btnSysInfo->SetHint(Dict("sysinfo", tfRemoveAmpersands));
    pgcMain->setTabText(0, Dict("app"));
    pgcMain->setTabText(1, Dict("core"));
    pgcMain->setTabText(2, Dict("included"));
    pgcMain->setTabText(3, Dict("other"));
    for (int i = 0; i < pgcMain->count(); ++i)
        pgcMain->widget(i)->setAccessibleName(pgcMain->tabText(i));
    // The designed width unless the translated tab texts need more.
    const int tabsWidth = pgcMain->tabBar()->sizeHint().width() + 8;
    // If the tabs need 400, the page control becomes 400 wide and the window 408, for a margin of
    // 4 on both sides. The code field, starting at 144, becomes 260 wide, so its right edge stays
    // level with the page control's at 404.
    if (tabsWidth > 363) {
        pgcMain->resize(tabsWidth, pgcMain->height());
        setFixedSize(tabsWidth + 8, height());
        edtSimple->resize(tabsWidth + 4 - edtSimple->x(), edtSimple->height());
    }
    // Must come before the rows below, which take the caption for the last run from this header.
    // The empty fourth label belongs to the hidden path column.
    lsvOther->setHeaderLabels({ Dict("title"), Dict("version"), Dict("lastrun"), QString() });
    lsvOther->setAccessibleName(pgcMain->tabText(3));
    trvComponents->setAccessibleName(pgcMain->tabText(2));

    const TCoreInfo core = CurrentCoreInfo();
    const QList<std::pair<QLabel*, QString>> rows
        = { { lblCompilerInfo, Dict("compiler") }, { lblCompiler, ToQString(core.Compiler) },
              { lblCompiledInfo, Dict("compiled") }, { lblCompiled, ToQString(core.BuildDate) },
              { lblLastRunInfo, lsvOther->headerItem()->text(2) }, { lblRunned, ToQString(core.LastRun) },
              { lblWinStarted, Dict("system") }, { lblWinStart, ToQString(DateTimeText(SystemStartTime())) },
              { lblCoreVersionInfo, Dict("version") }, { lblCoreVersion, ToQString(core.CoreVersion) } };
    // Sized one by one because the page has no layout; a label left at its old size would cut off
    // its new text.
    for (const auto& [label, text] : rows) {
        label->setText(text);
        label->adjustSize();
    }
    // The link is named after the caption beside it, so this has to wait until the loop has set
    // that caption.
    lblCompiler->setAccessibleName(lblCompilerInfo->text());
    lblCompiler->Command = QStringLiteral("https://gcc.gnu.org/");
    imgLogo->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    imgLogo->setAccessibleName(title);
}

void TfrmAbout::FillComponents()
{
    // The page is filled at each visit, so the old nodes go first or they would appear twice.
    trvComponents->clear();
    // Comes before Includes() is read for the tree below.
    RegisterEditorUnits();
    AddUnitNodes(trvComponents, nullptr, BuildUnitTree(Includes(), MakerName), imlMain);
    trvComponents->sortItems(0, Qt::AscendingOrder);
}

void TfrmAbout::FillOther()
{
    lsvOther->clear();
    // A local object, so it lasts until the method ends, on whichever path.
    TStWaitCursor cursor;
    const QFileIconProvider icons;
    for (const TOtherProgram& program : ListOtherPrograms(RegistryFileName(), AppCore->Title)) {
        const QString path = ToQPath(program.Path);
        // LastRun counts days from 30 December 1899, with the time of day as the fraction: 1.5
        // means noon on the 31st. A day has 86400000 milliseconds. Zero or less gives an invalid
        // date, which is shown as an empty cell.
        const QDateTime lastRun = program.LastRun > 0
            ? QDateTime(QDate(1899, 12, 30), QTime(0, 0))
                  .addMSecs(static_cast<qint64>(program.LastRun * 86400000.0))
            : QDateTime();
        QTreeWidgetItem* item = lsvOther->AddItem({ ToQString(program.Title), ToQString(program.Version),
            lastRun.isValid() ? lastRun.toString(QStringLiteral("d.M.yyyy")) : QString(), path });
        item->setIcon(0, icons.icon(QFileInfo(path)));
        // Handles waiting events after each row, so the window can repaint while the list is still
        // growing.
        QCoreApplication::processEvents();
    }
}

void TfrmAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog shown again starts on its first page, whichever was open before.
    pgcMain->setCurrentWidget(tabAbout);
    btnOk->setFocus();
}

void TfrmAbout::PageChanged(int index)
{
    // With no page current the index is -1 and widget() gives null, which matches neither page.
    if (pgcMain->widget(index) == tabComponents)
        FillComponents();
    else if (pgcMain->widget(index) == tabOther)
        FillOther();
}

void TfrmAbout::OpenComponent(QTreeWidgetItem* item)
{
    // A node with children is a group; activating it opens no address.
    if (!item || item->childCount() > 0)
        return;
    const TLibInclude& record = Includes().at(static_cast<std::size_t>(item->data(0, RecordRole).toInt()));
    // The unit's own mail address comes first, then its web page, and the maker's address serves
    // units that have neither.
    if (!record.Email.empty())
        TStCommandLabel::CommandOpener(QStringLiteral("mailto:") + ToQString(record.Email));
    else if (!record.WebPage.empty())
        TStCommandLabel::CommandOpener(ToQString(record.WebPage));
    else
        TStCommandLabel::CommandOpener(QStringLiteral("mailto:") + QString::fromLatin1(MakerEmail));
}

void TfrmAbout::ComponentsMenu(const QPoint& pos)
{
    mnuComponents->clear();
    // The menu may come on the press, before the tree selects the node on the release.
    if (QTreeWidgetItem* under = trvComponents->itemAt(pos))
        trvComponents->setCurrentItem(under);
    // A click on empty space leaves the current node as it was, so the menu is then for that node;
    // with none at all there is no menu.
    QTreeWidgetItem* item = trvComponents->currentItem();
    if (!item)
        return;
    const TLibInclude& record = Includes().at(static_cast<std::size_t>(item->data(0, RecordRole).toInt()));
    // The menu has at least one entry: mail and page when the unit has both, the page alone when
    // it has only that, and the maker's address when it has neither.
    if (!record.Email.empty() || record.WebPage.empty()) {
        const QString address
            = record.Email.empty() ? QString::fromLatin1(MakerEmail) : ToQString(record.Email);
        // The address is captured by copy because popup returns at once and the click comes after
        // this method has ended.
        mnuComponents->addAction(imlMain->Icon(5), address,
            [address] { TStCommandLabel::CommandOpener(QStringLiteral("mailto:") + address); });
    }
    if (!record.WebPage.empty()) {
        const QString page = ToQString(record.WebPage);
        mnuComponents->addAction(imlMain->Icon(6), page, [page] { TStCommandLabel::CommandOpener(page); });
    }
    // The handler is optional. It runs after the entries are added, since it can prepare only
    // items that already exist.
    if (CoreHandlers().PrepareMenus)
        CoreHandlers().PrepareMenus(this);
    mnuComponents->popup(trvComponents->viewport()->mapToGlobal(pos));
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != imgLogo)
        return QDialog::eventFilter(watched, event);
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return QDialog::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // All three keys must be held together for a drag to begin; other modifiers make no
    // difference.
    constexpr auto all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & all) == all) {
            pnlSimple->show();
            FDragging = true;
            // Where inside the logo it was seized; the moves keep this point under the mouse.
            FGrab = mouse->position().toPoint();
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (FDragging) {
            // The mouse position is relative to the label, which moves along with the panel, so
            // the difference from the grab point is the step still to make. With the panel at (8,
            // 8), a grab at (10, 10) and the mouse at (15, 12), the step is (5, 2) and the panel
            // goes to (13, 10).
            pnlLogo->move(pnlLogo->mapToParent(mouse->position().toPoint() - FGrab));
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        // FDragging is cleared before the drop is judged; a release without a drag goes on to the
        // normal handling.
        if (FDragging) {
            FDragging = false;
            DropLogo(pnlLogo->pos());
            return true;
        }
        break;
    // Needs no modifier keys and works with any button. The release that follows finds no drag and
    // changes nothing.
    case QEvent::MouseButtonDblClick:
        ResetLogo();
        return true;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAbout::DropLogo(QPoint pos)
{
    pnlLogo->move(pos);
    // Only an exact hit counts. The frame is at (312, 7), so the panel must be at (313, 8): 305
    // pixels to the right of its start and at the same height. Elsewhere the logo simply stays
    // where it was dropped.
    if (pos == pnlSimple->pos() + QPoint(1, 1)) {
        edtSimple->setText(ToQString(AppCore->RandomCode));
        edtSimple->show();
    }
}

void TfrmAbout::ResetLogo()
{
    // The same place that the constructor gives the panel; the two must agree.
    pnlLogo->move(8, 8);
    pnlSimple->hide();
    edtSimple->hide();
}

void ShowAbout()
{
    // The steps below use AppCore, so without a core no window is made.
    if (!RequireCore())
        return;
    TfrmAbout* form = nullptr;
    AppCore->CreateCoreForm(form);
    // Filled before exec, so the window opens with its texts and final width. exec returns when
    // the dialog is closed, and only then may the form be released.
    form->Fill();
    form->exec();
    AppCore->ReleaseForm(form);
}

// Callers reach the window through this handler, so it has to be set before they ask for it.
void InstallAboutWindow() { CoreHandlers().ShowAbout = ShowAbout; }
