// Window placement and the values of tagged controls, saved per screen size in settings files.
#pragma once

#include <optional>
#include <string>

#include <QSize>

class QWidget;
class TStMemIniFile;

// The screen size the window sections are named after. A test can pretend another one.
QSize ScreenSize();
void SetScreenSizeOverride(std::optional<QSize> size);

// The application's main window: its visibility is never restored from a file.
void SetMainForm(QWidget* form);
QWidget* MainForm();

// The window's name + " (width x height)" of the screen.
std::string FormSection(const QWidget* form);

// Left, Top (normal state only), Height, Width (normal state and a sizeable window only),
// State (0 normal, 1 maximised, 2 minimised) and Visible (unless shown modally). Only windows
// at their designed position take part.
void SaveFormState(TStMemIniFile& file, QWidget* form);
void RestoreFormState(TStMemIniFile& file, QWidget* form);

// Components with Tag 1 to 9, in sections owner + "." + name: list columns ("W0" …), the active
// page of tab widgets ("Active"; an index beyond the last page keeps the shown one), check boxes
// and radio buttons ("Checked"), other checkable buttons ("Down"), the docked size and visibility
// of every widget, the places of tool bar widgets, the text of edits, memos and combo boxes.
// Restoring runs the control's handler signal once (clicked, currentChanged, textChanged,
// currentTextChanged).
void SaveControls(TStMemIniFile& layout, TStMemIniFile& options, QWidget* owner);
void RestoreControls(TStMemIniFile& layout, TStMemIniFile& options, QWidget* owner);

// Visible: shows the window maximised at once; otherwise only marks it maximised.
void MaximizeForm(QWidget* form, bool visible);
