// The prefix and field tables of the main window.
#include "app/frmMainU.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/AppText.h"
#include "app/CoreBridge.h"
#include "app/EditorFile.h"
#include "app/PrefixDialog.h"
#include "app/frmFieldU.h"
#include "base/CodePage.h"
#include "base/SysUtils.h"
#include "engine/StWebForm.h"

namespace {

enum TFieldColumn { fcName, fcTemplate, fcIndex, fcType, fcValue };
// Which kind a field row is; the type column shows it as the matching label.
constexpr int KindRole = Qt::UserRole;

QTreeWidget* Table(QWidget* Parent, const char* Name, const QStringList& Captions)
{
    auto* List = new QTreeWidget(Parent);
    List->setObjectName(QString::fromLatin1(Name));
    List->setAccessibleName(QString::fromLatin1(Name));
    List->setRootIsDecorated(false);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setHeaderLabels(Captions);
    return List;
}

QToolButton* TableButton(QToolBar* Bar, const char* Name, const char* Hint, const char* Image)
{
    auto* Button = new QToolButton(Bar);
    Button->setObjectName(QString::fromLatin1(Name));
    Button->setToolTip(QString::fromUtf8(Hint));
    Button->setAccessibleName(Button->toolTip());
    Button->setIcon(LoadImage(Image));
    Button->setAutoRaise(true);
    Bar->addWidget(Button);
    return Button;
}

QToolBar* TableBar(QWidget* Parent, const char* Name)
{
    auto* Bar = new QToolBar(Parent);
    Bar->setObjectName(QString::fromLatin1(Name));
    Bar->setAccessibleName(QString::fromLatin1(Name));
    Bar->setIconSize(QSize(16, 16));
    return Bar;
}

} // namespace

QWidget* TfrmMain::BuildPrefixesTab()
{
    auto* Tab = new QWidget;
    auto* Layout = new QVBoxLayout(Tab);
    QToolBar* Bar = TableBar(Tab, "tlbPrefixes");
    btnNewPrefix = TableButton(Bar, "btnNewPrefix", "Přidat předvolbu", "add");
    btnEditPrefix = TableButton(Bar, "btnEditPrefix", "Upravit předvolbu", "edit");
    btnDeletePrefix = TableButton(Bar, "btnDeletePrefix", "Smazat předvolbu", "delete");
    lsvPrefixes = Table(Tab, "lsvPrefixes",
        { QStringLiteral("Předvolba"), QStringLiteral("Délka"), QStringLiteral("Nahradit při odeslání") });
    lsvPrefixes->setColumnWidth(0, 120);
    lsvPrefixes->setColumnWidth(1, 80);
    lsvPrefixes->setColumnWidth(2, 200);
    Layout->addWidget(Bar);
    Layout->addWidget(lsvPrefixes, 1);

    btnNewPrefix->setShortcut(QKeySequence(Qt::Key_Insert));
    btnDeletePrefix->setShortcut(QKeySequence::Delete);
    btnNewPrefix->setShortcutEnabled(0, false);
    connect(btnNewPrefix, &QToolButton::clicked, this, &TfrmMain::btnNewPrefixClick);
    connect(btnEditPrefix, &QToolButton::clicked, this, &TfrmMain::btnEditPrefixClick);
    connect(btnDeletePrefix, &QToolButton::clicked, this, &TfrmMain::btnDeletePrefixClick);
    connect(lsvPrefixes, &QTreeWidget::itemSelectionChanged, this, &TfrmMain::lsvPrefixesChange);
    connect(lsvPrefixes, &QTreeWidget::itemActivated, this, [this] {
        if (btnEditPrefix->isEnabled())
            btnEditPrefixClick();
    });
    return Tab;
}

QWidget* TfrmMain::BuildFieldsTab()
{
    auto* Tab = new QWidget;
    auto* Layout = new QVBoxLayout(Tab);
    QToolBar* Bar = TableBar(Tab, "tlbFields");
    btnNewField = TableButton(Bar, "btnNewField", "Přidat pole", "add");
    btnEditField = TableButton(Bar, "btnEditField", "Upravit pole", "edit");
    btnDeleteField = TableButton(Bar, "btnDeleteField", "Smazat pole", "delete");
    Bar->addSeparator();
    btnGetFields = TableButton(Bar, "btnGetFields", "Aktualizovat pole", "web.execute");
    lsvFields = Table(Tab, "lsvFields",
        { QStringLiteral("Pole"), QStringLiteral("Nahradit"), QStringLiteral("Index"), QStringLiteral("Typ "),
            QStringLiteral("Hodnota") });
    for (int i = 0; i < 5; ++i)
        lsvFields->setColumnWidth(i, 120);
    Layout->addWidget(Bar);
    Layout->addWidget(lsvFields, 1);

    connect(btnNewField, &QToolButton::clicked, this, [this] { btnNewFieldClick(false); });
    connect(btnEditField, &QToolButton::clicked, this, [this] { btnNewFieldClick(true); });
    connect(btnDeleteField, &QToolButton::clicked, this, &TfrmMain::btnDeleteFieldClick);
    connect(btnGetFields, &QToolButton::clicked, this, &TfrmMain::btnGetFieldsClick);
    connect(lsvFields, &QTreeWidget::itemSelectionChanged, this, &TfrmMain::lsvFieldsChange);
    connect(lsvFields, &QTreeWidget::itemActivated, this, [this] {
        if (btnEditField->isEnabled())
            btnNewFieldClick(true);
    });
    return Tab;
}

void TfrmMain::AddPrefixRow(const TStPrefixRow& Row)
{
    auto* Item = new QTreeWidgetItem(lsvPrefixes, { FromAnsi(Row.Prefix), FromAnsi(Row.Length), FromAnsi(Row.Substitution) });
    Item->setIcon(0, LoadImage("phone"));
}

void TfrmMain::Resort(QTreeWidget* Table) { Table->sortItems(0, Qt::AscendingOrder); }

QTreeWidgetItem* TfrmMain::AddFieldRow(const TStFieldRow& Row, const std::string& PageValue)
{
    const bool Index = Row.Kind == TStFieldKind::fkIndex;
    auto* Item = new QTreeWidgetItem(lsvFields,
        { FromAnsi(Row.Name), FromAnsi(Row.Template), FromAnsi(Row.Index), Index ? IndexLabel : FieldLabel,
            FromAnsi(PageValue) });
    Item->setData(fcType, KindRole, Index);
    Item->setIcon(0, LoadImage("document.add"));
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

void TfrmMain::btnNewPrefixClick() { EditPrefix(nullptr); }

void TfrmMain::btnEditPrefixClick()
{
    if (QTreeWidgetItem* Row = lsvPrefixes->currentItem())
        EditPrefix(Row);
}

void TfrmMain::EditPrefix(QTreeWidgetItem* Row)
{
    TPrefixValues Values;
    const QTreeWidgetItem* Header = lsvPrefixes->headerItem();
    for (int i = 0; i < 3; ++i)
        Values.Titles[i] = Header->text(i);
    if (Row) {
        Values.Prefix = Row->text(0);
        Values.Length = StrToIntDef(ToAnsi(Row->text(1)), 0);
        Values.Substitution = Row->text(2);
    }
    if (!ExecutePrefixDialog(this, Values))
        return;
    if (!Row) {
        Row = new QTreeWidgetItem(lsvPrefixes);
        Row->setIcon(0, LoadImage("phone"));
    }
    Row->setText(0, Values.Prefix);
    Row->setText(1, QString::number(Values.Length));
    Row->setText(2, Values.Substitution);
    Resort(lsvPrefixes);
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
        Dialog.edtIndex->setValue(Index.isEmpty() ? -1 : StrToIntDef(ToAnsi(Index), 0));
        (IsIndexRow(Row) ? Dialog.chkIndex : Dialog.chkField)->setChecked(true);
        Dialog.edtFormat->setText(Row->text(fcTemplate));
    } else {
        Dialog.edtField->clear();
        Dialog.edtIndex->setValue(-1);
        Dialog.chkField->setChecked(true);
        Dialog.edtFormat->clear();
    }
    if (!Dialog.Execute())
        return;
    if (!Row) {
        Row = new QTreeWidgetItem(lsvFields);
        Row->setIcon(0, LoadImage("document.add"));
    }
    const bool Index = Dialog.chkIndex->isChecked();
    Row->setText(fcName, Dialog.edtField->text());
    Row->setText(fcTemplate, Dialog.edtFormat->text());
    Row->setText(fcIndex, Dialog.edtIndex->value() >= 0 ? QString::number(Dialog.edtIndex->value()) : QString());
    Row->setText(fcType, Index ? IndexLabel : FieldLabel);
    Row->setData(fcType, KindRole, Index);
    MarkTemplateRow(Row);
    Resort(lsvFields);
    sysEditor->Modified = true;
}

void TfrmMain::btnGetFieldsClick()
{
    if (Busy())
        return;
    const TBusyScope Scope(*this);
    AssignConnection(*intWebForm);
    intWebForm->FormURL = ToAnsi(edtUrl->text());
    intWebForm->FormIndex = edtFormIndex->value();
    intWebForm->PostParams = ToAnsi(edtPost->text());
    intWebForm->RepeatNum = edtRepeat->value();
    intWebForm->GetForm();

    const TStringList& Names = intWebForm->Fields;
    for (int i = 0; i < Names.Count(); ++i) {
        const QString Name = FromAnsi(Names[i]);
        const QString Position = QString::number(i);
        QTreeWidgetItem* Found = nullptr;
        for (int r = 0; r < lsvFields->topLevelItemCount() && !Found; ++r) {
            QTreeWidgetItem* Row = lsvFields->topLevelItem(r);
            if (AsciiLowerCase(ToAnsi(Row->text(fcName))) == AsciiLowerCase(Names[i]) || Row->text(fcIndex) == Position)
                Found = Row;
        }
        QTreeWidgetItem* Row = Found ? Found : AddFieldRow({});
        Row->setText(fcName, Name);
        Row->setText(fcIndex, Position);
        Row->setText(fcValue, i < intWebForm->Values.Count() ? FromAnsi(intWebForm->Values[i]) : QString());
    }
    Resort(lsvFields);
}
