// Hands the web update, the report window and the About window to the application core's
// replaceable commands. The programs call it once at start, beside InstallDialogs.
#pragma once

void InstallCoreWindows();
