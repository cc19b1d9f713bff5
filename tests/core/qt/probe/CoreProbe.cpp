// A program on the core for the hand-over test: prints "ready" once it runs, and the
// parameters of a later start as "params:" followed by them joined by "|", then ends.
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QWidget>

#include "core/StAppCore.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TStAppCoreOptions options;
    options.AppDir = std::getenv("CORE_PROBE_DIR");
    options.InstanceWaitMs = 5000;
    TStAppCore core(std::getenv("CORE_PROBE_TITLE"), "1.0", std::move(options));
    if (!core.Running)
        return 3;
    QWidget main;
    main.setObjectName(QStringLiteral("frmProbe"));
    core.SetMainForm(&main);
    core.Start();
    main.showMinimized();
    QObject::connect(&core, &TStAppCore::ParamsChanged, &app, [&] {
        std::string joined;
        for (const std::string& param : core.Params)
            joined += (joined.empty() ? "" : "|") + param;
        std::printf("params:%s\nminimized:%d\n", joined.c_str(), main.isMinimized() ? 1 : 0);
        std::fflush(stdout);
        app.quit();
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
