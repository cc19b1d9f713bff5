// The editor's entry: the application core first; the windows only when the core lets the
// program go on; the core freed in every case, while the windows still exist so that their
// layouts are saved.
#include <cstdlib>
#include <memory>
#include <unistd.h>

#include <QMenu>

#include "app/frmFieldU.h"
#include "app/frmMainU.h"
#include "core/StAppCore.h"
#include "core/StApplication.h"
#include "dialogs/StCoreWindows.h"
#include "dialogs/StDialogs.h"
#include "ui/StMenuObject.h"

int main(int argc, char* argv[])
{
    // The browser engine refuses to run its sandbox as root.
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TStApplication Application(argc, argv);
    auto Core = std::make_unique<TStAppCore>("Sms Relayster Editor", "1.02");
    TMenuObject::Install();
    InstallDialogs();
    InstallCoreWindows();
    int Result = 0;
    std::unique_ptr<TfrmMain> frmMain;
    std::unique_ptr<TfrmField> frmField;
    if (Core->Running) {
        frmMain = std::make_unique<TfrmMain>();
        Core->SetMainForm(frmMain.get());
        Core->CoreMenu = frmMain->mnuCore;
        frmField = std::make_unique<TfrmField>(frmMain.get());
        frmMain->FieldDialog = frmField.get();
        Core->Start();
        frmMain->show();
        Result = Application.exec();
    }
    Core.reset();
    return Result;
}
