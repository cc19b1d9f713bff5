// The application core's side of the system report: its own block and the whole document, and
// date-times as the user's locale writes them.
#pragma once

#include <string>

#include "base/DateTimeUtils.h"
#include "core/StSystemInfo.h"

// The locale's short date and long time.
std::string DateTimeText(TDateTime moment);
// The moment the system started (the boot-time clock, which keeps counting in suspend).
TDateTime SystemStartTime();

// The facts of the running core (AppCore must exist).
TCoreInfo CurrentCoreInfo();
// BuildCoreInfo of the running core.
std::string CoreInfoBlock();
// The whole document through System/probelib.so, kept loaded in AppCore->InfoModule; without the
// library the translated "error" element naming the expected path. Shows the hourglass meanwhile.
std::string GatherCoreSystemInfo();
