// The update applier: moves the staged files listed in "patcher.dat" of its own folder to their
// final names, then starts the command line it was given.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The final path of a staged path: the character right after the last dot of the last path
// component is removed. A name that is left ending in the dot loses it too, since files without
// an extension are staged with the extension "._". Without an extension the path maps onto itself.
std::string FinalPath(std::string_view staged);

// The line as a normalised path when it is absolute and, with ".." and links to folders resolved,
// names an entry below folder (canonical); nullopt otherwise.
std::optional<std::string> PathInsideFolder(std::string_view line, const std::string& folder);

// Applies the lines of folder + "/patcher.dat" in order and deletes the list when nothing failed.
// A line that names no file (empty, or holding a zero byte) is skipped. A line naming something
// outside folder is skipped and counts as failed; so does a list that cannot be read. True when
// nothing failed, also when there is no list.
bool ApplyPatchList(const std::string& folder);

// The whole program: applies the list of the program's folder, then starts parameter 1 (when
// given) without waiting for it. Failures are silent.
void RunPatcher(int argc, char** argv);
