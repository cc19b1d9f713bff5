// Starting a command line without a shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Splits a command line into words as a POSIX shell does, without any expansion: blanks separate
// words, a backslash takes the next character literally, '...' keeps everything literally, and
// inside "..." a backslash escapes only $ ` " \ and a line break. nullopt for an unterminated quote
// or a trailing backslash.
std::optional<std::vector<std::string>> SplitCommandLine(std::string_view line);

// Starts the program words[0] (searched along PATH when it has no "/") with the other words as
// its parameters, in a session of its own, and does not wait for it. False when it cannot start.
bool StartDetached(const std::vector<std::string>& words);
