// The commands of formsmith-cli over the sending engine. Texts cross here between UTF-8 (the
// command line and the output) and Windows-1250 (the engine); paths pass unchanged.
#pragma once

#include <iosfwd>

struct TCliArgs;

// Runs a parsed command and returns the exit status.
int RunCliCommand(const TCliArgs& Args, std::ostream& Out, std::ostream& Err);
