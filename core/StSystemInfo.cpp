/*
 * Produces the markup of a system report in two independent ways: one function formats facts
 * handed in by the caller, the other asks an exported function of a shared library to fill a
 * buffer and puts an error element in place of an empty answer.
 */
#include "core/StSystemInfo.h"

#include <memory>

#include <dlfcn.h>

#include "base/FileUtils.h"
#include "base/MarkupWriter.h"
#include "base/StringList.h"
#include "sysinfo/probelib.h"

namespace {

// Keeps the order given; the pair "type" and "2" becomes the entry "type=2".
TStringList Attributes(std::initializer_list<std::pair<const char*, std::string>> pairs)
{
    TStringList list;
    for (const auto& [name, value] : pairs)
        list.Add(std::string(name) + "=" + value);
    return list;
}

} // namespace

std::string BuildCoreInfo(const TCoreInfo& info)
{
    const TStringList app = Attributes({ { "name", info.Title }, { "version", info.Version },
        { "date", info.BuildDate }, { "lastrun", info.LastRun }, { "compiler", info.Compiler } });
    const TStringList environment = Attributes({ { "dir", info.AppDir } });
    const TStringList connection = Attributes({ { "type", std::to_string(info.ConnectionType) } });
    const TStringList version = Attributes({ { "main", info.CoreVersion } });
    return OpenTag("core") + EmptyTag("app", &app) + EmptyTag("environment", &environment)
        + EmptyTag("connection", &connection) + EmptyTag("version", &version) + CloseTag("core");
}

std::string SystemInfoLibraryPath(const std::string& appDir)
{
    return IncludeTrailingSlash(appDir) + "System/probelib.so";
}

std::string GatherSystemInfo(void*& module, const std::string& appDir, const std::string& block,
    const std::string& errorTag, const std::string& errorTitle, bool listLibraryFolder)
{
    std::string document;
    // A handle from an earlier call is reused, and a new one stays open in the caller's variable.
    if (!module)
        module = dlopen(SystemInfoLibraryPath(appDir).c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto function
        = module ? reinterpret_cast<TGetSystemInfoXml>(dlsym(module, "GetSystemInfoXml")) : nullptr;
    if (function) {
        auto buffer = std::make_unique<char[]>(GetSystemInfoXmlBufferSize);
        // Leaves an empty string if the function writes nothing, which leads to the error element.
        buffer[0] = '\0';
        // A null name gives a handle for the running program; unlike module, it is closed here.
        void* program = dlopen(nullptr, RTLD_NOW);
        function(block.c_str(), buffer.get(), listLibraryFolder ? module : program);
        if (program)
            dlclose(program);
        document = buffer.get();
    }
    if (document.empty())
        document = "<" + errorTag + " title=\"" + errorTitle + "\">";
    return document;
}
