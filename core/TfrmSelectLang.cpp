/*
 * Builds a list picker whose OK button follows the list's selection. The constructor makes the
 * widgets and wires the signals; the caller then fills the public list and reads the selected item
 * after the dialog is accepted. UpdateOk runs at construction, on each selection change and again
 * on show, so the button matches whatever the list holds when the window appears.
 */
#include "core/TfrmSelectLang.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSelectLang::TfrmSelectLang(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectLang"));
    setWindowTitle(QStringLiteral("Language"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(220, 161);
    setMinimumSize(220, 161);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    setFont(font);

    lsvLang = new QListWidget(this);
    lsvLang->setObjectName(QStringLiteral("lsvLang"));
    lsvLang->setAccessibleName(windowTitle());
    lsvLang->setSortingEnabled(true);
    lsvLang->setSelectionMode(QAbstractItemView::SingleSelection);
    lsvLang->setIconSize(QSize(16, 16));
    lsvLang->setEditTriggers(QAbstractItemView::NoEditTriggers);

    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setFixedSize(80, 23);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(lsvLang, &QListWidget::itemSelectionChanged, this, &TfrmSelectLang::UpdateOk);
    // A double click takes the same gate as the button, so it does not accept while nothing is
    // selected.
    connect(lsvLang, &QListWidget::itemDoubleClicked, this, [this] {
        if (btnOk->isEnabled())
            accept();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 11, 4);
    layout->setSpacing(5);
    layout->addWidget(lsvLang, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnOk);
    buttons->addStretch();
    layout->addLayout(buttons);
    // The list is still empty here, so this leaves OK disabled.
    UpdateOk();
}

void TfrmSelectLang::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    UpdateOk();
}

void TfrmSelectLang::UpdateOk() { btnOk->setEnabled(!lsvLang->selectedItems().isEmpty()); }
