#include "app/PrefixDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

bool ExecutePrefixDialog(QWidget* Owner, TPrefixValues& Values)
{
    if (PrefixDialogHook)
        return PrefixDialogHook(Values);
    QDialog Dialog(Owner);
    Dialog.setObjectName(QStringLiteral("frmXmlEdit"));
    Dialog.setWindowTitle(Values.Titles[0]);
    auto* Layout = new QFormLayout(&Dialog);
    auto* Prefix = new QLineEdit(Values.Prefix, &Dialog);
    Prefix->setAccessibleName(Values.Titles[0]);
    auto* Length = new QSpinBox(&Dialog);
    Length->setRange(0, 999);
    Length->setValue(Values.Length);
    Length->setAccessibleName(Values.Titles[1]);
    auto* Substitution = new QLineEdit(Values.Substitution, &Dialog);
    Substitution->setAccessibleName(Values.Titles[2]);
    Layout->addRow(Values.Titles[0], Prefix);
    Layout->addRow(Values.Titles[1], Length);
    Layout->addRow(Values.Titles[2], Substitution);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &Dialog);
    Layout->addRow(Buttons);
    QObject::connect(Buttons, &QDialogButtonBox::accepted, &Dialog, &QDialog::accept);
    QObject::connect(Buttons, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
    // The prefix is required.
    auto Check = [&] { Buttons->button(QDialogButtonBox::Ok)->setEnabled(!Prefix->text().trimmed().isEmpty()); };
    QObject::connect(Prefix, &QLineEdit::textChanged, &Dialog, Check);
    Check();
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    Values.Prefix = Prefix->text();
    Values.Length = Length->value();
    Values.Substitution = Substitution->text();
    return true;
}
