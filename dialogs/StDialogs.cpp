/*
 * Assigns two entries of the shared handler table; a repeated call stores the same handlers.
 */
#include "dialogs/StDialogs.h"

#include "core/StCoreHandlers.h"
#include "dialogs/StCoreSetup.h"
#include "dialogs/StSelectFromList.h"

void InstallDialogs()
{
    CoreHandlers().ShowSetup = [] { ShowSetup(); };
    CoreHandlers().SelectFromList = SelectFromListDialog;
}
