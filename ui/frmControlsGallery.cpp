/*
 * Builds one window out of live controls filled with fixed sample data: a group of buttons, a form
 * of edits, a page control with a list, a tree and a nested page control, and a source panel with
 * its toolbars. The constructor does nearly all the work, creating the controls first and placing
 * them in a grid at the end. After that the grey check box drives the window: its toggled signal
 * reaches SetGrayedInactive, which stores the choice in the core and hands it to the buttons and
 * tab bars found below this window. The helpers for pictures and the setting also cope with a null
 * AppCore, so the window can be built without a core.
 */
#include "ui/frmControlsGallery.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "core/StAppCore.h"
#include "core/StImageList.h"
#include "ui/StButton.h"
#include "ui/StCommandLabel.h"
#include "ui/StEdit.h"
#include "ui/StEditCoreMain.h"
#include "ui/StEditCoreToolbars.h"
#include "ui/StFileEdit.h"
#include "ui/StFontsCombo.h"
#include "ui/StListView.h"
#include "ui/StMenuObject.h"
#include "ui/StNumEdit.h"
#include "ui/StPageControl.h"
#include "ui/StPwdEdit.h"
#include "ui/StSpeedButton.h"
#include "ui/StTreeView.h"

namespace {

// Returns the pointer it was given with its own type kept, so that a control can be created, named
// and assigned in one expression without a cast. The name must be Latin-1 text.
template <typename T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Without a core the result is an empty icon, which menus and tabs accept, so callers need no
// check of their own.
QIcon Picture(const char* name)
{
    if (!AppCore)
        return {};
    // The same picture is loaded twice, the flag choosing between the normal and the disabled
    // form. If the second load leaves a null image, no disabled pixmap is added and Qt derives the
    // disabled look from the normal one.
    QImage normal, disabled;
    AppCore->LoadImage(name, normal, true);
    AppCore->LoadImage(name, disabled, false);
    QIcon icon(QPixmap::fromImage(normal));
    if (!disabled.isNull())
        icon.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled);
    return icon;
}

// A label that names the control after it, for the eye and for assistive technology.
QLabel* Caption(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text);
    // The buddy makes the letter after the ampersand in the label move the focus to the control.
    // The forms below pass the label as a widget, and for such rows QFormLayout sets no buddy
    // itself.
    label->setBuddy(buddy);
    // Screen readers get the text without its markup: "F&ile:" becomes "File". Every ampersand and
    // colon goes, wherever it stands in the text.
    buddy->setAccessibleName(QString(text).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    return label;
}

// The sample holds nested elements, attributes, an element with text of its own ("up") and text
// after child elements ("Sample"). The two literals are joined without a break, so together they
// must stay well-formed XML.
const char* SampleXml = R"(<?xml version="1.0"?><info><system title="Linux"><version major="6" minor="1"/>)"
                        R"(<memory total="16384"/></system><network title="eth0">up</network>Sample</info>)";

// Besides ordinary form markup the sample has a tag that HTML does not know and an attribute value
// without quotes. Lines end in CR LF.
const char* SampleHtml = "<html>\r\n<head><title>Gateway form</title></head>\r\n<body>\r\n"
                         "<form action=\"send.php\" method=\"post\">\r\n"
                         "  <input type=\"text\" name=\"number\" value=\"602123456\">\r\n"
                         "  <textarea name=\"text\" rows=\"4\">Hello</textarea>\r\n"
                         "  <unknowntag size=12>\r\n</form>\r\n</body>\r\n</html>\r\n";

} // namespace

// Many controls start without a parent. They get one, and with it an owner, when the layout that
// holds them is installed on a widget or when they become a page, so a control added here has to
// end up in one of those places.
TfrmControlsGallery::TfrmControlsGallery(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmControlsGallery"));
    setWindowTitle(QStringLiteral("Controls of the system"));
    resize(900, 640);

    // Buttons and labels.
    auto* grbButtons = Named(new QGroupBox(QStringLiteral("Buttons")), "grbButtons");
    // The window is the menu's parent, which is how SetGrayedInactive finds the menu later through
    // findChildren.
    mnuButton = Named(new QMenu(this), "mnuButton");
    mnuButton->addAction(Picture("document.open"), QStringLiteral("&Open"));
    QAction* checked = mnuButton->addAction(QStringLiteral("&Checked item"));
    checked->setCheckable(true);
    checked->setChecked(true);
    // addAction returns the new action, and setEnabled applies to that action, not to the menu.
    mnuButton->addAction(Picture("document.save"), QStringLiteral("&Disabled item"))->setEnabled(false);
    mnuButton->addSeparator();
    mnuButton->addAction(Picture("delete"), QStringLiteral("De&lete"), QKeySequence(Qt::Key_Delete));

    auto* btnOpen = Named(new TStButton, "btnOpen");
    btnOpen->SetCaption(QStringLiteral("&Open"));
    btnOpen->SetResource("document.open");
    btnOpen->SetDefault(true);
    auto* btnRound = Named(new TStButton, "btnRound");
    btnRound->SetCaption(QStringLiteral("&Round"));
    btnRound->SetButtonShape(TButtonShape::bsRoundRect);
    btnRound->SetResource("send");
    auto* btnMenu = Named(new TStButton, "btnMenu");
    btnMenu->SetCaption(QStringLiteral("&Menu"));
    btnMenu->SetClickMenu(mnuButton);
    auto* btnDisabled = Named(new TStButton, "btnDisabled");
    btnDisabled->SetCaption(QStringLiteral("Disabled"));
    btnDisabled->SetResource("document.save");
    btnDisabled->setEnabled(false);
    auto* btnMissing = Named(new TStButton, "btnMissing");
    btnMissing->SetCaption(QStringLiteral("No picture"));
    btnMissing->SetResource("no.such.picture");
    auto* pushRow = new QHBoxLayout;
    // The width is fixed from the size hint, with 75 as the least: a hint of 60 gives 75, a hint
    // of 92 stays 92. Captions and pictures have to be set before this loop, because a later
    // change could no longer widen the button.
    for (TStButton* b : { btnOpen, btnRound, btnMenu, btnDisabled, btnMissing }) {
        b->setFixedSize(std::max(b->sizeHint().width(), 75), 23);
        pushRow->addWidget(b);
    }
    pushRow->addStretch();

    auto* speedRow = new QHBoxLayout;
    speedRow->setSpacing(1);
    for (const char* name : { "document.new", "document.open", "document.save" }) {
        auto* b = new TStSpeedButton;
        b->setObjectName(QStringLiteral("btn.") + QLatin1String(name));
        b->SetResource(name);
        b->SetHint(QLatin1String(name));
        b->setFixedSize(23, 22);
        speedRow->addWidget(b);
    }
    // These two share group index 1, while the three buttons before them keep the default group.
    for (const char* name : { "play", "pause" }) {
        auto* b = new TStSpeedButton;
        b->setObjectName(QStringLiteral("btn.") + QLatin1String(name));
        b->SetResource(name);
        b->SetHint(QLatin1String(name));
        b->SetGroupIndex(1);
        b->setFixedSize(23, 22);
        speedRow->addWidget(b);
    }
    auto* btnTranslated = Named(new TStSpeedButton, "btnTranslated");
    btnTranslated->SetTranslate("sysinfo");
    btnTranslated->SetResource("computer");
    btnTranslated->setFixedSize(23, 22);
    speedRow->addWidget(btnTranslated);
    auto* lblLink = Named(new TStCommandLabel, "lblLink");
    lblLink->setText(QStringLiteral("https://example.org/"));
    // The command is copied from the label's text, so the address shown and the one used start out
    // the same. Changing the text later does not change the command.
    lblLink->Command = lblLink->text();
    lblLink->setAccessibleName(QStringLiteral("Web page"));
    speedRow->addSpacing(12);
    speedRow->addWidget(lblLink);
    speedRow->addStretch();
    chkGrayed
        = Named(new QCheckBox(QStringLiteral("&Grey pictures until the mouse is over them")), "chkGrayed");
    // The state is set before the signal is connected. A new check box is unchecked, so setting it
    // to true afterwards would emit toggled and run SetGrayedInactive in the middle of the
    // constructor. Without a core the box starts checked.
    chkGrayed->setChecked(AppCore ? AppCore->GrayedInactive : true);
    connect(chkGrayed, &QCheckBox::toggled, this, &TfrmControlsGallery::SetGrayedInactive);
    // Adding the two rows to this layout makes grbButtons the parent of the buttons and the link
    // in them.
    auto* buttonsLayout = new QVBoxLayout(grbButtons);
    buttonsLayout->addLayout(pushRow);
    buttonsLayout->addLayout(speedRow);
    buttonsLayout->addWidget(chkGrayed);

    // Edits.
    auto* grbEdits = Named(new QGroupBox(QStringLiteral("Edits")), "grbEdits");
    auto* edtTown = Named(new TStEdit, "edtTown");
    edtTown->AutoComplete = true;
    // The names with Czech letters go through fromUtf8, which relies on the compiler storing these
    // literals as UTF-8.
    edtTown->SetItems({ QString::fromUtf8("Plzeň"), QStringLiteral("Praha"), QString::fromUtf8("Přerov"),
        QStringLiteral("Brno") });
    auto* edtButton = Named(new TStButtonEdit, "edtButton");
    edtButton->ButtonOptions().SetCaption(QStringLiteral("..."));
    auto* edtFile = Named(new TStFileEdit, "edtFile");
    edtFile->DialogOptions.SetFilter(QStringLiteral("Definitions|*.def|All files|*"));
    auto* edtFolder = Named(new TStFolderEdit, "edtFolder");
    auto* edtCount = Named(new TStNumEdit, "edtCount");
    edtCount->setText(QStringLiteral("12"));
    auto* edtRatio = Named(new TStNumEdit, "edtRatio");
    edtRatio->SetNumType(TNumType::ntFloat);
    edtRatio->SetValue(1.5);
    edtRatio->Step = 0.25;
    auto* edtPassword = Named(new TStPwdEdit, "edtPassword");
    edtPassword->setText(QStringLiteral("secret"));
    auto* cmbFont = Named(new TStFontsCombo, "cmbFont");
    auto* form = new QFormLayout(grbEdits);
    form->addRow(Caption(QStringLiteral("&Town:"), edtTown), edtTown);
    form->addRow(Caption(QStringLiteral("&Button edit:"), edtButton), edtButton);
    form->addRow(Caption(QStringLiteral("F&ile:"), edtFile), edtFile);
    form->addRow(Caption(QStringLiteral("Fol&der:"), edtFolder), edtFolder);
    form->addRow(Caption(QStringLiteral("&Count:"), edtCount), edtCount);
    form->addRow(Caption(QStringLiteral("R&atio:"), edtRatio), edtRatio);
    form->addRow(Caption(QStringLiteral("&Password:"), edtPassword), edtPassword);
    form->addRow(Caption(QStringLiteral("&Font:"), cmbFont), cmbFont);

    // Lists, tree and pages.
    pgcPages = Named(new TStPageControl, "pgcPages");
    pgcPages->setAccessibleName(QStringLiteral("Pages"));
    lsvRows = Named(new TStListView, "lsvRows");
    lsvRows->setAccessibleName(QStringLiteral("Prefixes"));
    lsvRows->setHeaderLabels({ QStringLiteral("Prefix"), QStringLiteral("Length"), QStringLiteral("Added") });
    // The lengths sort differently as text and as numbers: as text 10 and 100 come before 6, as
    // numbers the order is 6, 7, 9, 10, 100. The prefixes mix digits, a plus sign, a hexadecimal
    // form and a letter, and the last date is empty.
    const char* rows[][3] = { { "602", "6", "1/2/20" }, { "777", "10", "12/1/19" }, { "+420", "9", "3/4/21" },
        { "0x1F", "100", "5/6/18" }, { "a", "7", "" } };
    for (const auto& row : rows)
        lsvRows->AddItem({ QLatin1String(row[0]), QLatin1String(row[1]), QLatin1String(row[2]) });
    auto* mnuCopy = Named(new QMenu(QStringLiteral("&Copy"), lsvRows), "mnuCopy");
    lsvRows->SetCopySubItem(mnuCopy);
    // With this policy Qt emits customContextMenuRequested on a right click, and the lambda below
    // opens the copy menu.
    lsvRows->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lsvRows, &QWidget::customContextMenuRequested, this,
        [this, mnuCopy](const QPoint& at) { mnuCopy->popup(lsvRows->viewport()->mapToGlobal(at)); });
    // Columns count from zero, so this is a click on "Length", made once the rows are in the list.
    lsvRows->ColumnClick(1);
    trvXml = Named(new TStTreeView, "trvXml");
    trvXml->setAccessibleName(QStringLiteral("System information"));
    trvXml->RightClickSelect = true;
    // The four numbers set below are positions in this list: 0 is "component" for tags and 3 is
    // "document.view" for text. Reordering the pictures means changing the numbers too.
    trvXml->Images
        = { Picture("component"), Picture("arrow.right"), Picture("edit"), Picture("document.view") };
    trvXml->ImageTag = 0;
    trvXml->ImageKey = 1;
    trvXml->ImageValue = 2;
    trvXml->ImageText = 3;
    trvXml->LoadFromXml(SampleXml);
    auto* lonely = Named(new TStPageControl, "pgcSingle");
    lonely->setAccessibleName(QStringLiteral("Single page"));
    lonely->addTab(new QLabel(QStringLiteral("A page control with one page shows its picture in grey.")),
        Picture("info"), QStringLiteral("Only page"));
    pgcPages->addTab(lsvRows, Picture("phone"), QStringLiteral("&List"));
    pgcPages->addTab(trvXml, Picture("computer"), QStringLiteral("&Tree"));
    pgcPages->addTab(lonely, Picture("globe"), QStringLiteral("&Pages"));

    // The source panel with its toolbars straight in this window, so that they follow it.
    edcSource = Named(new TStEditCoreMain(this), "edcSource");
    edcSource->setAccessibleName(QStringLiteral("Source"));
    edcSource->SetSyntax(TSyntaxType::etHtml);
    edcSource->SetText(SampleHtml);
    auto* tlbClip = Named(new TStEditCoreClipTlb(this), "tlbClip");
    auto* tlbFind = Named(new TStEditCoreFindTlb(this), "tlbFind");
    tlbClip->SetEditMain(edcSource);
    tlbFind->SetEditMain(edcSource);
    auto* chkReadOnly = Named(new QCheckBox(QStringLiteral("&Read-only source"), this), "chkReadOnly");
    // The box goes straight to the panel, and as it starts unchecked nothing is sent until the
    // user toggles it.
    connect(chkReadOnly, &QCheckBox::toggled, edcSource, &TStEditCoreMain::SetReadOnly);

    auto* toolbars = new QHBoxLayout;
    toolbars->addWidget(tlbClip);
    toolbars->addWidget(tlbFind);
    toolbars->addWidget(chkReadOnly);
    toolbars->addStretch();
    // The grid has two columns. The buttons, the toolbars and the source panel span both, while
    // the edits and the pages share row 1. Spare height goes to row 3, the source panel, and spare
    // width to column 1, the pages.
    auto* grid = new QGridLayout(this);
    grid->addWidget(grbButtons, 0, 0, 1, 2);
    grid->addWidget(grbEdits, 1, 0);
    grid->addWidget(pgcPages, 1, 1);
    grid->addLayout(toolbars, 2, 0, 1, 2);
    grid->addWidget(edcSource, 3, 0, 1, 2);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);

    // The menus are prepared last, when their items are in place. SetGrayedInactive repeats this
    // for every menu in the window.
    TMenuObject::Instance().PrepareMenu(mnuButton);
    TMenuObject::Instance().PrepareMenu(mnuCopy);
}

// May be called by the check box or directly from code; both ways leave the core, the controls and
// the check box with the same value.
void TfrmControlsGallery::SetGrayedInactive(bool Value)
{
    if (AppCore)
        AppCore->GrayedInactive = Value;
    // findChildren searches at every depth, so buttons inside groups, pages and toolbars are
    // reached as well.
    for (TStCustomButton* button : findChildren<TStCustomButton*>())
        button->SetGrayedInactive(Value);
    for (TStTabBar* tabs : findChildren<TStTabBar*>()) {
        // OwnerDraw is simply assigned, so update asks for the repaint that shows the new look.
        tabs->OwnerDraw = Value;
        tabs->update();
    }
    for (QMenu* menu : findChildren<QMenu*>())
        TMenuObject::Instance().PrepareMenu(menu);
    // Matters for direct calls only, since a click has already changed the box.
    // SetGrayedInactive(false) on a checked box unchecks it here, which emits toggled and runs
    // this method a second time; that pass finds the values equal and ends.
    if (chkGrayed->isChecked() != Value)
        chkGrayed->setChecked(Value);
}
