// The editor's entry: the application core first, then the windows, the message loop, and the
// core freed in every case.
#include <cstdlib>
#include <unistd.h>

#include <QApplication>

#include "app/frmFieldU.h"
#include "app/frmMainU.h"

int main(int argc, char* argv[])
{
    // The browser engine refuses to run its sandbox as root.
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication Application(argc, argv);
    Application.setApplicationName(QStringLiteral("Sms Relayster Editor"));
    TfrmMain frmMain;
    TfrmField frmField(&frmMain);
    frmMain.FieldDialog = &frmField;
    frmMain.show();
    return Application.exec();
}
