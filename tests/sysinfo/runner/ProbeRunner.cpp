// Calls GetSystemInfoXml the way the program does and stores the whole buffer, followed by the
// guard bytes behind it, in a file.
// Usage: sysinfo_probe_runner <library> <data> <output file> [null]
#include <cstdio>
#include <cstring>
#include <vector>

#include <dlfcn.h>

#include "sysinfo/probelib.h"

constexpr std::size_t GuardSize = 4096;
constexpr unsigned char GuardByte = 0xA5;

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    void* library = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 3;
    }
    const auto getInfo = reinterpret_cast<TGetSystemInfoXml>(::dlsym(library, "GetSystemInfoXml"));
    if (!getInfo)
        return 4;
    void* self = argc > 4 && std::strcmp(argv[4], "null") == 0 ? nullptr : ::dlopen(nullptr, RTLD_NOW);
    std::vector<char> buffer(GetSystemInfoXmlBufferSize + GuardSize, static_cast<char>(GuardByte));
    getInfo(argv[2], buffer.data(), self);
    std::FILE* out = std::fopen(argv[3], "wb");
    if (!out || std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size() || std::fclose(out) != 0)
        return 5;
    ::dlclose(library);
    return 0;
}
