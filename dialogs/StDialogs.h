// Hands the dialog builder's windows to the application core: its settings command and its
// list choice. The programs call it once at start.
#pragma once

void InstallDialogs();
