// Commands of the core whose windows live in higher layers. Each is one replaceable handler: the
// layer that brings the window installs it once at program start (before or after the core is
// constructed). Until then the core shows an information box in its place, and SelectFromList
// offers a plain list dialog of the core's own.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class QWidget;
class TStringList;

struct TStCoreHandlers {
    // The core settings dialog (ShowSetup).
    std::function<void()> ShowSetup;
    // The update check of the core menu; withMessages: report "no update" and failures too.
    std::function<void(bool withMessages)> CheckUpdate;
    // The system information and error report window, with the error text to report (may be empty).
    std::function<void(const std::string& errorText)> ShowSystemInfo;
    // The About window.
    std::function<void()> ShowAbout;
    // Hands the menus of a prepared window (or the core menu itself) to the menu painter.
    std::function<void(QWidget* form)> PrepareMenus;
    // Choosing one entry of a list: the index, or -1 when cancelled or nothing was chosen. The
    // test hooks' queued answers are served before this is called.
    std::function<int(std::string_view title, const TStringList& list)> SelectFromList;
};

TStCoreHandlers& CoreHandlers();
