/*
 * Calls four installers in turn and keeps no state of its own.
 */
#include "dialogs/StCoreWindows.h"

#include "core/StWebUpdate.h"
#include "dialogs/StUpdateDownload.h"
#include "dialogs/frmSystemInfoU.h"
#include "ui/frmAboutU.h"

void InstallCoreWindows()
{
    InstallWebUpdate();
    InstallUpdateDownload();
    InstallSystemInfoWindow();
    InstallAboutWindow();
}
