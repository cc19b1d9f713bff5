// The value control of each field kind: creating it, putting a value into it, reading it back,
// enabling it and hearing its changes.
#pragma once

#include <functional>
#include <string>

#include "base/StringList.h"
#include "dialogs/StXmlEditTypes.h"

class QWidget;

// A control for Field inside Frame. Combo items come from Items (sorted last when the field asks).
QWidget* CreateFieldControl(
    TEditItem& Field, QWidget* Frame, const TStringList& Items, const std::string& Name);
// Shows Value in the field's control, by kind.
void PutFieldValue(const TEditItem& Field, const TVariant& Value);
// The initial content of a freshly built control; a list combo without a value selects
// ItemIndex and takes its text as OldValue.
void PutInitialValue(TEditItem& Field);
// Value and ItemIndex from the field's control.
void ReadFieldValue(TEditItem& Field);
// Editable or read-only (or disabled), by kind.
void EnableFieldControl(const TEditItem& Field, bool Enabled);
// Calls Changed whenever the user changes the control's value; kinds without change
// notification are left alone.
void ConnectFieldChange(const TEditItem& Field, std::function<void()> Changed);
// Gives the control the keyboard focus and selects an edit's whole text.
void FocusFieldControl(const TEditItem& Field);

// Shortcut codes: the virtual-key code with 0x2000 Shift, 0x4000 Ctrl and 0x8000 Alt.
int ShortcutFromKeys(int QtKeyCombination);
int KeysFromShortcut(int Shortcut);
