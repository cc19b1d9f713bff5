// The prefix and field tables of the main window.
#include "app/frmMainU.h"

#include <cmath>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/EditorText.h"
#include "app/FormBuild.h"
#include "app/frmFieldU.h"
#include "base/CodePage.h"
#include "base/SysUtils.h"
#include "core/QtText.h"
#include "core/StAppCore.h"
#include "core/StImageList.h"
#include "dialogs/StXmlEdit.h"
#include "engine/StWebForm.h"
#include "ui/StFileEditor.h"
#include "ui/StListView.h"
#include "ui/StNumEdit.h"
#include "ui/StSpeedButton.h"

namespace {

enum TFieldColumn { fcName, fcTemplate, fcIndex, fcType, fcValue };
// Which kind a field row is; the type column shows it as the matching label.
constexpr int KindRole = Qt::UserRole;

TStListView* Table(QWidget* Parent, const char* Name, const QStringList& Captions)
{
    auto* List = new TStListView(Parent);
    List->setObjectName(QString::fromLatin1(Name));
    List->setAccessibleName(QString::fromLatin1(Name));
    List->setRootIsDecorated(false);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setHeaderLabels(Captions);
    return List;
}

// The table's commands from the keyboard: Insert adds, Delete deletes, Enter edits (the item
// activation); only while the table has the focus, so edits keep their keys.
void AddTableKeys(QTreeWidget* Table, TStSpeedButton* New, TStSpeedButton* Delete)
{
    auto Key = [Table](const QKeySequence& Sequence, TStSpeedButton* Button) {
        auto* Action = new QAction(Table);
        Action->setShortcut(Sequence);
        Action->setShortcutContext(Qt::WidgetShortcut);
        QObject::connect(Action, &QAction::triggered, Button, [Button] {
            if (Button->isEnabled())
                Button->click();
        });
        Table->addAction(Action);
    };
    Key(QKeySequence(Qt::Key_Insert), New);
    Key(QKeySequence::Delete, Delete);
}

} // namespace

QWidget* TfrmMain::BuildPrefixesTab()
{
    auto* Tab = new QWidget;
    auto* Layout = new QVBoxLayout(Tab);
    QToolBar* Bar = NewToolBar(Tab, "tlbPrefixes");
    btnNewPrefix = NewToolButton(Bar, "btnNewPrefix", "Přidat předvolbu", "add");
    btnEditPrefix = NewToolButton(Bar, "btnEditPrefix", "Upravit předvolbu", "edit");
    btnDeletePrefix = NewToolButton(Bar, "btnDeletePrefix", "Smazat předvolbu", "delete");
    lsvPrefixes = Table(Tab, "lsvPrefixes",
        { QStringLiteral("Předvolba"), QStringLiteral("Délka"), QStringLiteral("Nahradit při odeslání") });
    lsvPrefixes->setColumnWidth(0, 120);
    lsvPrefixes->setColumnWidth(1, 80);
    lsvPrefixes->setColumnWidth(2, 200);
    Layout->addWidget(Bar);
    Layout->addWidget(lsvPrefixes, 1);

    AddTableKeys(lsvPrefixes, btnNewPrefix, btnDeletePrefix);
    connect(btnNewPrefix, &TStSpeedButton::clicked, this, &TfrmMain::btnNewPrefixClick);
    connect(btnEditPrefix, &TStSpeedButton::clicked, this, &TfrmMain::btnEditPrefixClick);
    connect(btnDeletePrefix, &TStSpeedButton::clicked, this, &TfrmMain::btnDeletePrefixClick);
    connect(lsvPrefixes, &QTreeWidget::itemSelectionChanged, this, &TfrmMain::lsvPrefixesChange);
    connect(lsvPrefixes, &QTreeWidget::itemActivated, this, &TfrmMain::lsvPrefixesDblClick);
    return Tab;
}

QWidget* TfrmMain::BuildFieldsTab()
{
    auto* Tab = new QWidget;
    auto* Layout = new QVBoxLayout(Tab);
    QToolBar* Bar = NewToolBar(Tab, "tlbFields");
    btnNewField = NewToolButton(Bar, "btnNewField", "Přidat pole", "add");
    btnEditField = NewToolButton(Bar, "btnEditField", "Upravit pole", "edit");
    btnDeleteField = NewToolButton(Bar, "btnDeleteField", "Smazat pole", "delete");
    Bar->addSeparator();
    btnGetFields = NewToolButton(Bar, "btnGetFields", "Aktualizovat pole", "web.execute");
    lsvFields = Table(Tab, "lsvFields",
        { QStringLiteral("Pole"), QStringLiteral("Nahradit"), QStringLiteral("Index"), QStringLiteral("Typ "),
            QStringLiteral("Hodnota") });
    for (int i = 0; i < 5; ++i)
        lsvFields->setColumnWidth(i, 120);
    Layout->addWidget(Bar);
    Layout->addWidget(lsvFields, 1);

    AddTableKeys(lsvFields, btnNewField, btnDeleteField);
    connect(btnNewField, &TStSpeedButton::clicked, this, [this] { btnNewFieldClick(false); });
    connect(btnEditField, &TStSpeedButton::clicked, this, [this] { btnNewFieldClick(true); });
    connect(btnDeleteField, &TStSpeedButton::clicked, this, &TfrmMain::btnDeleteFieldClick);
    connect(btnGetFields, &TStSpeedButton::clicked, this, &TfrmMain::btnGetFieldsClick);
    connect(lsvFields, &QTreeWidget::itemSelectionChanged, this, &TfrmMain::lsvFieldsChange);
    connect(lsvFields, &QTreeWidget::itemActivated, this, [this] {
        if (btnEditField->isEnabled())
            btnNewFieldClick(true);
    });
    return Tab;
}

void TfrmMain::AddPrefixRow(const TStPrefixRow& Row)
{
    auto* Item = new QTreeWidgetItem(
        lsvPrefixes, { ToQString(Row.Prefix), ToQString(Row.Length), ToQString(Row.Substitution) });
    Item->setIcon(0, imlMain->Icon(2));
}

QTreeWidgetItem* TfrmMain::AddFieldRow(const TStFieldRow& Row, const std::string& PageValue)
{
    const bool Index = Row.Kind == TStFieldKind::fkIndex;
    auto* Item = new QTreeWidgetItem(lsvFields,
        { ToQString(Row.Name), ToQString(Row.Template), ToQString(Row.Index), Index ? IndexLabel : FieldLabel,
            ToQString(PageValue) });
    Item->setData(fcType, KindRole, Index);
    Item->setIcon(0, imlMain->Icon(3));
    MarkTemplateRow(Item);
    return Item;
}

bool TfrmMain::IsIndexRow(const QTreeWidgetItem* Row) const { return Row->data(fcType, KindRole).toBool(); }

// Rows the definition fills are bold, so the author sees at once which fields are sent.
void TfrmMain::MarkTemplateRow(QTreeWidgetItem* Row)
{
    const bool Bold = !Row->text(fcTemplate).isEmpty();
    for (int i = 0; i < Row->columnCount(); ++i) {
        QFont Font = Row->font(i);
        Font.setBold(Bold);
        Row->setFont(i, Font);
    }
}

void TfrmMain::lsvPrefixesChange()
{
    btnEditPrefix->setEnabled(lsvPrefixes->currentItem() && lsvPrefixes->currentItem()->isSelected());
    btnDeletePrefix->setEnabled(btnEditPrefix->isEnabled());
}

void TfrmMain::lsvFieldsChange()
{
    btnEditField->setEnabled(lsvFields->currentItem() && lsvFields->currentItem()->isSelected());
    btnDeleteField->setEnabled(btnEditField->isEnabled());
}

TStXmlEdit& TfrmMain::PrefixDialog()
{
    if (sysEditPrefixes)
        return *sysEditPrefixes;
    sysEditPrefixes = new TStXmlEdit(this);
    sysEditPrefixes->SetName("sysEditPrefixes");
    sysEditPrefixes->Title = FromQString(QStringLiteral("Předvolba"));
    sysEditPrefixes->MultiEdit = false;
    sysEditPrefixes->CoreSetup = false;
    // Prefix (required), number length, substitution.
    sysEditPrefixes->Fields.SetText("<string required>\n<integer>\n<string>");
    sysEditPrefixes->BeforeExecute = [this](TStXmlEdit&) { sysEditPrefixesBeforeExecute(); };
    sysEditPrefixes->OnTranslateValues
        = [this](TStXmlEdit&, TEditParams& P) { sysEditPrefixesTranslateValues(P); };
    sysEditPrefixes->OnGetValues = [this](TStXmlEdit&, TEditParams& P) { sysEditPrefixesGetValues(P); };
    sysEditPrefixes->OnSetValues = [this](TStXmlEdit&, TEditParams& P) { sysEditPrefixesSetValues(P); };
    return *sysEditPrefixes;
}

void TfrmMain::btnNewPrefixClick() { PrefixDialog().Execute(emNew); }
void TfrmMain::btnEditPrefixClick() { PrefixDialog().Execute(emEdit); }

void TfrmMain::lsvPrefixesDblClick()
{
    if (btnEditPrefix->isEnabled())
        btnEditPrefixClick();
}

void TfrmMain::sysEditPrefixesBeforeExecute()
{
    sysEditPrefixes->Title = FromQString(lsvPrefixes->headerItem()->text(0));
}

void TfrmMain::sysEditPrefixesTranslateValues(TEditParams& Params)
{
    for (int i = 0; i < lsvPrefixes->columnCount() && i < Params.Count; ++i)
        Params.Items[i].Title = FromQString(lsvPrefixes->headerItem()->text(i));
}

void TfrmMain::sysEditPrefixesGetValues(TEditParams& Params)
{
    const QTreeWidgetItem* Row = lsvPrefixes->currentItem();
    if (sysEditPrefixes->EditMode != emEdit || !Row)
        return;
    Params.Items[0].Value = FromQString(Row->text(0));
    Params.Items[1].Value = static_cast<std::int32_t>(StrToIntDef(FromQString(Row->text(1)), 0));
    Params.Items[2].Value = FromQString(Row->text(2));
}

void TfrmMain::sysEditPrefixesSetValues(TEditParams& Params)
{
    QTreeWidgetItem* Row = sysEditPrefixes->EditMode == emEdit ? lsvPrefixes->currentItem() : nullptr;
    if (!Row) {
        Row = new QTreeWidgetItem(lsvPrefixes, { QString(), QString(), QString() });
        Row->setIcon(0, imlMain->Icon(2));
    }
    Row->setText(0, ToQString(VarToStr(Params.Items[0].Value)));
    Row->setText(1, QString::number(VarToInt(Params.Items[1].Value)));
    Row->setText(2, ToQString(VarToStr(Params.Items[2].Value)));
    lsvPrefixes->Resort(true);
    sysEditor->Modified = true;
}

void TfrmMain::btnDeletePrefixClick()
{
    if (QTreeWidgetItem* Row = lsvPrefixes->currentItem()) {
        delete Row;
        sysEditor->Modified = true;
        lsvPrefixesChange();
    }
}

void TfrmMain::btnDeleteFieldClick()
{
    if (QTreeWidgetItem* Row = lsvFields->currentItem()) {
        delete Row;
        sysEditor->Modified = true;
        lsvFieldsChange();
    }
}

void TfrmMain::btnNewFieldClick(bool Edit)
{
    QTreeWidgetItem* Row = Edit ? lsvFields->currentItem() : nullptr;
    if (Edit && !Row)
        return;
    TfrmField& Dialog = *FieldDialog;
    if (Row) {
        Dialog.edtField->setText(Row->text(fcName));
        const QString Index = Row->text(fcIndex);
        Dialog.edtIndex->SetValue(Index.isEmpty() ? -1 : StrToIntDef(FromQString(Index), 0));
        (IsIndexRow(Row) ? Dialog.chkIndex : Dialog.chkField)->setChecked(true);
        Dialog.edtFormat->setText(Row->text(fcTemplate));
    } else {
        Dialog.edtField->clear();
        Dialog.edtIndex->SetValue(-1);
        Dialog.chkField->setChecked(true);
        Dialog.edtFormat->clear();
    }
    if (!Dialog.Execute())
        return;
    if (!Row) {
        Row = new QTreeWidgetItem(lsvFields);
        Row->setIcon(0, imlMain->Icon(3));
    }
    const bool Index = Dialog.chkIndex->isChecked();
    Row->setText(fcName, Dialog.edtField->text());
    Row->setText(fcTemplate, Dialog.edtFormat->text());
    const int Position = Dialog.IndexValue();
    Row->setText(fcIndex, Position >= 0 ? QString::number(Position) : QString());
    Row->setText(fcType, Index ? IndexLabel : FieldLabel);
    Row->setData(fcType, KindRole, Index);
    MarkTemplateRow(Row);
    lsvFields->Resort(true);
    sysEditor->Modified = true;
}

void TfrmMain::btnGetFieldsClick()
{
    if (Busy())
        return;
    const TBusyScope Scope(*this);
    AppCore->AssignConnection(*intWebForm);
    intWebForm->FormURL = FromQString(edtUrl->text());
    intWebForm->FormIndex = static_cast<int>(std::lround(edtFormIndex->Value()));
    intWebForm->PostParams = FromQString(edtPost->text());
    intWebForm->RepeatNum = static_cast<int>(std::lround(edtRepeat->Value()));
    intWebForm->GetForm();

    const TStringList& Names = intWebForm->Fields;
    for (int i = 0; i < Names.Count(); ++i) {
        const QString Name = ToQString(Names[i]);
        const QString Position = QString::number(i);
        QTreeWidgetItem* Found = nullptr;
        for (int r = 0; r < lsvFields->topLevelItemCount() && !Found; ++r) {
            QTreeWidgetItem* Row = lsvFields->topLevelItem(r);
            if (AsciiLowerCase(FromQString(Row->text(fcName))) == AsciiLowerCase(Names[i])
                || Row->text(fcIndex) == Position)
                Found = Row;
        }
        QTreeWidgetItem* Row = Found ? Found : AddFieldRow({});
        Row->setText(fcName, Name);
        Row->setText(fcIndex, Position);
        Row->setText(fcValue, i < intWebForm->Values.Count() ? ToQString(intWebForm->Values[i]) : QString());
    }
    lsvFields->Resort(true);
}
