// The single-instance guard served by the Qt event loop: hand-over messages are read when its
// socket becomes readable, and the running program comes to the front before it hears the
// parameters.
#pragma once

#include <memory>

#include <QObject>

#include "core/StOneInstance.h"

class QSocketNotifier;

class TStQtOneInstance : public QObject, public TStOneInstance {
    Q_OBJECT

public:
    TStQtOneInstance(std::string_view title, std::string_view suffix, const std::vector<std::string>& params,
        int waitMs = DefaultWaitMs, std::function<void()> exitProcess = {});
    ~TStQtOneInstance() override;

protected:
    // Restores the main window when minimised and raises it, then reports the parameters.
    void Started(const TStringList& params) override;

private:
    std::unique_ptr<QSocketNotifier> FNotifier;
};
