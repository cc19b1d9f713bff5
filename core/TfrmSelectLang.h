// The language window shown at start when no usable language is set: one entry per language
// file with its title and flag; OK is enabled exactly while an entry is selected.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

class TfrmSelectLang : public QDialog {
    Q_OBJECT

public:
    explicit TfrmSelectLang(QWidget* parent = nullptr);

    // The full path of each entry is kept under this item data role.
    static constexpr int PathRole = Qt::UserRole + 1;

    QListWidget* lsvLang;
    QPushButton* btnOk;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateOk();
};
