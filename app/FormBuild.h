// Small builders for the editor's windows: every control gets its component name as object name
// and the caption that names it as accessible name.
#pragma once

#include <QString>

class QGroupBox;
class QToolBar;
class QWidget;
class TStSpeedButton;

// A group box with a tight vertical layout.
QGroupBox* NewGroup(QWidget* Parent, const char* Name, const char* Caption);
QToolBar* NewToolBar(QWidget* Parent, const char* Name);
// A tool button with its picture and hint, appended to Bar.
TStSpeedButton* NewToolButton(QToolBar* Bar, const char* Name, const char* Hint, const char* Image);
// After the window was translated: every group, the controls it names, buttons and tab pages
// take their accessible names from the texts they now show.
void RefreshAccessibleNames(QWidget* Form);
