#include "app/frmFieldU.h"

#include <cmath>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/EditorText.h"
#include "app/FormBuild.h"
#include "core/QtText.h"
#include "core/StImageList.h"
#include "core/StMessages.h"
#include "ui/StButton.h"
#include "ui/StNumEdit.h"
#include "ui/StSpeedButton.h"

namespace {

struct TMenuEntry {
    // Empty: a separator.
    const char* Name;
    const char* Caption;
    const char* Inserts;
};

constexpr TMenuEntry NumberEntries[] = {
    { "itmPrefix", "Předvolba", "<prefix>" },
    { "itmNumber", "Číslo", "<number>" },
    { "", "", "" },
    { "itmMyPrefixState", "Předvolba státu vlastního čísla", "<myprefix_state>" },
    { "itmMyPrefix", "Předvolba vlastního čísla", "<myprefix>" },
    { "itmMyPrefixNoZero", "Předvolba vlastního čísla bez nuly", "<myprefix_nozero>" },
    { "itmMyNumber", "Vlastní číslo", "<mynumber>" },
};

constexpr TMenuEntry MessageEntries[] = {
    { "itmMessage", "Zpráva", "<message>" },
    { "itmCharCount", "Počet napsaných znaků", "<charcount>" },
    { "itmCharLeft", "Počet zbývajících znaků", "<charleft>" },
};

constexpr TMenuEntry OtherEntries[] = {
    { "itmEmail", "Email pro potvrzení nebo odpověd", "<email>" },
    { "itmType", "Typ zprávy", "<type>" },
};

} // namespace

TfrmField::TfrmField(QWidget* Parent)
    : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmField"));
    setWindowTitle(QStringLiteral("Pole"));
    setAccessibleName(windowTitle());
    setFont(QFont(QStringLiteral("Verdana"), 8));

    auto* grbName = NewGroup(this, "grbField", "Název");
    edtField = new QLineEdit(grbName);
    edtField->setObjectName(QStringLiteral("edtField"));
    edtField->setAccessibleName(grbName->title());
    grbName->layout()->addWidget(edtField);

    auto* grbIndex = NewGroup(this, "grbIndex", "Index");
    edtIndex = new TStNumEdit(grbIndex);
    edtIndex->setObjectName(QStringLiteral("edtIndex"));
    edtIndex->setAccessibleName(grbIndex->title());
    edtIndex->SetNumType(TNumType::ntInteger);
    edtIndex->Step = 1;
    edtIndex->SetValue(-1);
    grbIndex->layout()->addWidget(edtIndex);

    auto* grbType = NewGroup(this, "grbType", "Typ");
    chkField = new QRadioButton(QStringLiteral("Pole"), grbType);
    chkField->setObjectName(QStringLiteral("chkField"));
    chkField->setAccessibleName(chkField->text());
    chkField->setChecked(true);
    chkIndex = new QRadioButton(QStringLiteral("Index"), grbType);
    chkIndex->setObjectName(QStringLiteral("chkIndex"));
    chkIndex->setAccessibleName(chkIndex->text());
    grbType->layout()->addWidget(chkField);
    grbType->layout()->addWidget(chkIndex);

    auto* grbFormat = NewGroup(this, "grbFormat", "Nahradit");
    QToolBar* tlbFormat = NewToolBar(grbFormat, "tlbFormat");
    btnAdd = NewToolButton(tlbFormat, "btnAdd", "Přidat identifikátor", "document.add");
    edtFormat = new QLineEdit(grbFormat);
    edtFormat->setObjectName(QStringLiteral("edtFormat"));
    edtFormat->setAccessibleName(grbFormat->title());
    grbFormat->layout()->addWidget(tlbFormat);
    grbFormat->layout()->addWidget(edtFormat);

    BuildFormatMenu();
    btnAdd->SetClickMenu(mnuFormat);

    btnOk = new TStButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->SetCaption(QStringLiteral("&Ok"));
    btnOk->SetDefault(true);
    btnOk->SetModalResult(QDialog::Accepted);
    btnCancel = new TStButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->SetCaption(QStringLiteral("&Zrušit"));
    btnCancel->SetCancel(true);
    connect(btnCancel, &TStButton::clicked, this, &QDialog::reject);

    auto* Top = new QHBoxLayout;
    Top->addWidget(grbName, 2);
    Top->addWidget(grbIndex, 1);
    Top->addWidget(grbType, 1);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(btnOk);
    Buttons->addWidget(btnCancel);
    auto* Main = new QVBoxLayout(this);
    Main->addLayout(Top);
    Main->addWidget(grbFormat);
    Main->addLayout(Buttons);

    resize(453, 168);
    setFixedSize(size().expandedTo(sizeHint()));
}

void TfrmField::BuildFormatMenu()
{
    mnuFormat = new QMenu(this);
    mnuFormat->setObjectName(QStringLiteral("mnuFormat"));
    auto* Images = new TStImageList(this);
    Images->Resources.SetText("document.add\nfolder.close");
    Images->Rebuild();
    const QIcon Entry = Images->Icon(0);
    const QIcon Folder = Images->Icon(1);

    auto AddEntry = [&](QMenu* Menu, const QString& Name, const QString& Caption, const QString& Inserts) {
        QAction* Item = Menu->addAction(Entry, Caption);
        Item->setObjectName(Name);
        Item->setToolTip(Inserts);
        Item->setStatusTip(Inserts);
        connect(Item, &QAction::triggered, this, [this, Inserts] { itmPrefixClick(Inserts); });
    };
    auto AddEntries = [&](QMenu* Menu, auto& Entries) {
        for (const TMenuEntry& E : Entries) {
            if (*E.Name == '\0')
                Menu->addSeparator();
            else
                AddEntry(Menu, QString::fromLatin1(E.Name), QString::fromUtf8(E.Caption),
                    QString::fromLatin1(E.Inserts));
        }
    };
    auto AddSubmenu = [&](QMenu* Menu, const char* Name, const char* Caption) {
        QMenu* Sub = Menu->addMenu(Folder, QString::fromUtf8(Caption));
        Sub->setObjectName(QString::fromLatin1(Name));
        Sub->menuAction()->setObjectName(QString::fromLatin1(Name));
        return Sub;
    };

    AddEntries(AddSubmenu(mnuFormat, "itmNumbers", "Čísla"), NumberEntries);
    QMenu* Messages = AddSubmenu(mnuFormat, "itmMessages", "Zprávy");
    AddEntries(Messages, MessageEntries);
    QMenu* Split = AddSubmenu(Messages, "itmSplit", "Rozdělené");
    for (int i = 0; i < 10; ++i)
        AddEntry(Split, QStringLiteral("itmMessages%1").arg(i), QStringLiteral("Zpráva %1").arg(i + 1),
            QStringLiteral("<messages[%1]>").arg(i));
    Split->addSeparator();
    AddEntry(Split, QStringLiteral("itmMessagesCount"), QStringLiteral("Počet zpráv"),
        QStringLiteral("<messagescount>"));
    AddEntries(AddSubmenu(mnuFormat, "itmOther", "Ostatní"), OtherEntries);
}

int TfrmField::IndexValue() const { return static_cast<int>(std::lround(edtIndex->Value())); }

void TfrmField::itmPrefixClick(const QString& Text) { edtFormat->insert(Text); }

bool TfrmField::Execute()
{
    if (!ExecuteHook)
        return exec() == QDialog::Accepted;
    setResult(QDialog::Rejected);
    show();
    ExecuteHook(*this);
    if (isVisible()) {
        hide();
        return false;
    }
    return result() == QDialog::Accepted;
}

void TfrmField::done(int Result)
{
    if (Result == QDialog::Accepted) {
        if (chkField->isChecked() && edtField->text().isEmpty()) {
            ErrorMessage(FromQString(Dict("FieldError")));
            return;
        }
        if (chkIndex->isChecked() && IndexValue() < 0) {
            ErrorMessage(FromQString(Dict("IndexError")));
            return;
        }
    }
    QDialog::done(Result);
}

void TfrmField::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Centred on the screen, not over the main window.
    if (const QScreen* Screen = screen())
        move(Screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    RefreshAccessibleNames(this);
    edtField->setFocus();
}
