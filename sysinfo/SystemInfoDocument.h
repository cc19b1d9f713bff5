// The system-information document: one line of XML describing this machine and the files of an
// installation.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// XML declaration, then "info" with the sections system, hardware, resources, internet, locale,
// multimedia and files (of programFolder), then data unchanged, then "</info>". Throws when a
// file of the installation cannot be read. A caller that keeps only the first maxLength bytes
// gets them the same, but the file walk ends once the document reaches that length.
std::string SystemInfoDocument(
    std::string_view data, const std::string& programFolder, std::size_t maxLength = std::string::npos);

// The folder (with trailing slash) of the object behind a dlopen handle: the running program's
// folder for nullptr or the handle of the program itself. Empty when it cannot be told.
std::string ModuleFolder(void* module);
