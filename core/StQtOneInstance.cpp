/*
 * Connects the single-instance guard to the Qt event loop: readable socket, MessageArrived, then
 * Started.
 */
#include "core/StQtOneInstance.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include "core/StSaveState.h"

TStQtOneInstance::TStQtOneInstance(std::string_view title, std::string_view suffix,
    const std::vector<std::string>& params, int waitMs, std::function<void()> exitProcess)
    : TStOneInstance(title, suffix, params, waitMs, std::move(exitProcess))
{
    // The base constructor has already run the whole check; without a socket there is nothing to
    // watch.
    if (MessageSocket() < 0)
        return;
    FNotifier = std::make_unique<QSocketNotifier>(MessageSocket(), QSocketNotifier::Read);
    connect(FNotifier.get(), &QSocketNotifier::activated, this, [this] { MessageArrived(); });
}

// Defined here, where QSocketNotifier is a complete type; the notifier goes before the base class
// closes the socket it watches.
TStQtOneInstance::~TStQtOneInstance() = default;

void TStQtOneInstance::Started(const TStringList& params)
{
    QWidget* window = MainForm();
    if (!window)
        window = QApplication::activeWindow();
    if (window) {
        if (window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->activateWindow();
    }
    TStOneInstance::Started(params);
}
