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

// The library, loaded at the first report and kept until the object ends.
class TStSystemInfoLibrary {
public:
    TStSystemInfoLibrary() = default;
    ~TStSystemInfoLibrary();
    TStSystemInfoLibrary(const TStSystemInfoLibrary&) = delete;
    TStSystemInfoLibrary& operator=(const TStSystemInfoLibrary&) = delete;

    // AppDir + "System/probelib.so".
    static std::string LibraryPath(const std::string& appDir);

    // The whole document for block, or empty when the library or its export is missing or
    // returns nothing. ListLibraryFolder lists the library's own folder instead of the program's
    // (for programs that do not live in the program folder, such as tests).
    std::string Document(const std::string& appDir, const std::string& block, bool listLibraryFolder = false);

private:
    void* Handle = nullptr;
};

// The document, or the one-element error document "<" + errorTag + " title=\"" + errorTitle + "\">"
// when the library gives nothing.
std::string GatherSystemInfo(TStSystemInfoLibrary& library, const std::string& appDir,
    const std::string& block, const std::string& errorTag, const std::string& errorTitle,
    bool listLibraryFolder = false);
