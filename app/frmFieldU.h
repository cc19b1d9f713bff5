// The field dialog: one row of the field table, with a menu of the placeholders a value template
// may hold.
#pragma once

#include <functional>

#include <QDialog>

class QLineEdit;
class QMenu;
class QRadioButton;
class TStButton;
class TStNumEdit;
class TStSpeedButton;

class TfrmField : public QDialog {
    Q_OBJECT
public:
    explicit TfrmField(QWidget* Parent = nullptr);

    QLineEdit* edtField;
    TStNumEdit* edtIndex;
    QRadioButton* chkField;
    QRadioButton* chkIndex;
    QLineEdit* edtFormat;
    TStSpeedButton* btnAdd;
    QMenu* mnuFormat;
    TStButton* btnOk;
    TStButton* btnCancel;

    // The index edit's value, rounded.
    int IndexValue() const;
    // Shows the dialog modally; true when it closed with OK.
    bool Execute();
    // Tests answer the dialog here instead of in a modal loop: the hook gets the shown dialog and
    // clicks its buttons; a dialog still open afterwards counts as cancelled.
    static inline std::function<void(TfrmField&)> ExecuteHook;

    // Closing with OK is refused for a named-field row without a name and for an index row with a
    // negative index.
    void done(int Result) override;

    void itmPrefixClick(const QString& Text);

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void BuildFormatMenu();
};
