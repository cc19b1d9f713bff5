// The editor's start as the program entry runs it (core, main window, field dialog, Start), in the
// program folder FORMSMITH_PROBE_DIR. At the main window's first paint it prints its resident
// memory in KiB ("rss N") and ends.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include <QEvent>
#include <QMenu>

#include "app/frmFieldU.h"
#include "app/frmMainU.h"
#include "core/StAppCore.h"
#include "core/StApplication.h"
#include "dialogs/StDialogs.h"

namespace {

long ResidentKiB()
{
    std::ifstream Status("/proc/self/status");
    for (std::string Line; std::getline(Status, Line);)
        if (Line.starts_with("VmRSS:"))
            return std::strtol(Line.c_str() + 6, nullptr, 10);
    return 0;
}

class TFirstPaint : public QObject {
protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint) {
            std::printf("rss %ld\n", ResidentKiB());
            std::fflush(stdout);
            _exit(0);
        }
        return QObject::eventFilter(Watched, Event);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TStApplication Application(argc, argv);
    TStAppCoreOptions Options;
    Options.AppDir = std::getenv("FORMSMITH_PROBE_DIR");
    Options.Params = std::vector<std::string> { "lang=default.lng" };
    auto Core = std::make_unique<TStAppCore>("Sms Relayster Editor Probe", "1.02", std::move(Options));
    if (!Core->Running)
        return 3;
    InstallDialogs();
    TfrmMain Main;
    Core->SetMainForm(&Main);
    Core->CoreMenu = Main.mnuCore;
    TfrmField Field(&Main);
    Main.FieldDialog = &Field;
    Core->Start();
    TFirstPaint Filter;
    Main.installEventFilter(&Filter);
    Main.show();
    return Application.exec();
}
