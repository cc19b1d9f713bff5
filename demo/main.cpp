// The demonstration program of the application core.
#include "core/StAppCore.h"
#include "core/StApplication.h"
#include "demo/TfrmDemo.h"
#include "ui/StMenuObject.h"

int main(int argc, char** argv)
{
    TStApplication app(argc, argv);
    TMenuObject::Install();
    int result = 0;
    {
        // The inner scope destroys the form before the core, and both before app. Without Running
        // no window is made and the result stays 0.
        TStAppCore core("FormSmith Core Demo", "1.02");
        if (core.Running) {
            TfrmDemo form;
            core.SetMainForm(&form);
            core.CoreMenu = form.mnuCore;
            core.Start();
            form.show();
            result = app.exec();
        }
    }
    return result;
}
