// The painter of owner-drawn menus: pictures grey until their item is selected, the disabled
// picture of disabled items, check marks and embossed disabled captions. One for the program.
#pragma once

#include <QPointer>
#include <QStyle>

class QAction;
class QMenu;

class TMenuObject {
public:
    static TMenuObject& Instance();

    // Owner drawing for the menus that show Item when there is no application core or its
    // GrayedInactive setting is on; the platform's drawing otherwise. Separators are left alone.
    void PrepareItem(QAction* Item);
    // Every item of Menu and of its sub-menus.
    void PrepareMenu(QMenu* Menu);
    // The style that draws the items; menus switched to owner drawing use it.
    QStyle* Style();

    // Makes the painter the core's: every window the core prepares has its menus handed here.
    static void Install();

private:
    TMenuObject() = default;
    void Prepare(QMenu* Menu);

    // Belongs to the application object, so it goes before the application does.
    QPointer<QStyle> FStyle;
};
