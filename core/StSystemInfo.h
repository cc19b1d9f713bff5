// The system report's document: the system-information library System/probelib.so describes the
// machine and the installation, and the application core adds its own block.
#pragma once

#include <string>

// The facts of the core block.
struct TCoreInfo {
    std::string Title;
    std::string Version;
    // Date-time texts as the user's locale writes them.
    std::string BuildDate;
    std::string LastRun;
    std::string Compiler;
    std::string AppDir;
    int ConnectionType = 0;
    std::string CoreVersion = "2.14.1";
};

// The element "core" with app, environment, connection and version, nothing between them.
std::string BuildCoreInfo(const TCoreInfo& info);

// AppDir + "System/probelib.so".
std::string SystemInfoLibraryPath(const std::string& appDir);

// The document for block from the library, loaded into module (dlopen) when module is still
// null; the caller closes it. Falls back to the one-element error document
// "<" + errorTag + " title=\"" + errorTitle + "\">" when the library or its export is missing or
// gives nothing. ListLibraryFolder lists the library's own folder instead of the program's (for
// programs that do not live in the program folder, such as tests).
std::string GatherSystemInfo(void*& module, const std::string& appDir, const std::string& block,
    const std::string& errorTag, const std::string& errorTitle, bool listLibraryFolder = false);
