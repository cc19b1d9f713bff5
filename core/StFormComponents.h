// The components a window owns, as translation and saved layouts visit them, and the small
// per-component settings Qt widgets lack (Tag, alignment, designed position).
#pragma once

#include <functional>

class QObject;
class QWidget;

// Every named object below form, parents before children, in creation order. The subtrees of
// other windows (dialogs parented to form) and of widgets marked as frames are left out: they own
// their components themselves. Menus are visited with their items. Objects named "qt_..." are
// Qt's own parts: they are not visited, but the components inside them are.
void ForEachOwnedComponent(QWidget* form, const std::function<void(QObject*)>& visit);

// A frame groups components that it owns itself; its content is translated and saved on its own.
void MarkAsFrame(QWidget* widget);

// Tag 1 to 9 marks a component whose state is saved between runs.
void SetTag(QObject* component, int tag);
int Tag(const QObject* component);

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
// The edge a control is docked to: its width (left, right) or height (top, bottom) is saved.
void SetAlign(QWidget* control, TAlign align);
TAlign Align(const QWidget* control);

enum TFormPosition { poDesigned, poScreenCenter };
// Only windows at their designed position keep their placement; centred ones do not.
void SetFormPosition(QWidget* form, TFormPosition position);
TFormPosition FormPosition(const QWidget* form);
