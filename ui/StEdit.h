// The system's line edit: completes the typed text from a sorted list, ignoring case and
// diacritics.
#pragma once

#include <QLineEdit>
#include <QStringList>

class TStEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TStEdit(QWidget* parent = nullptr);

    bool AutoComplete = false;
    // Kept sorted, case-insensitively.
    const QStringList& Items() const { return FItems; }
    void SetItems(const QStringList& Value);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Complete();

    QStringList FItems;
    // Backspace and Delete turn completion off until another key.
    bool FCompletionAllowed = true;
};
