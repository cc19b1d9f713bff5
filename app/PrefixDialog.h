// The edit dialog of one prefix row: prefix (required), number length, substitution.
#pragma once

#include <functional>

#include <QString>

class QWidget;

struct TPrefixValues {
    // The dialog's title is the first one; each field is titled after its column.
    QString Titles[3];
    QString Prefix;
    int Length = 0;
    QString Substitution;
};

// True when the dialog closed with OK; Values then hold what was entered.
bool ExecutePrefixDialog(QWidget* Owner, TPrefixValues& Values);
// Tests answer the dialog here instead of in a modal loop.
inline std::function<bool(TPrefixValues&)> PrefixDialogHook;
