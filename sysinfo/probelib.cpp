/*
 * Builds the report inside a catch-all guard and copies it into the caller's fixed-size buffer, so
 * a non-null dest ends up holding the document, its beginning or the empty string.
 */
#include "sysinfo/probelib.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "sysinfo/SystemInfoDocument.h"

extern "C" __attribute__((visibility("default"))) void GetSystemInfoXml(
    const char* data, char* dest, void* module)
{
    if (!dest)
        return;
    // Nothing may escape into the caller, which is not ours to unwind.
    try {
        const std::string folder = ModuleFolder(module);
        const std::string document = folder.empty()
            ? std::string()
            : SystemInfoDocument(data ? data : "", folder, GetSystemInfoXmlBufferSize - 1);
        // At most 65534 of the 65535 bytes are copied, which leaves the last one for the
        // terminator.
        const std::size_t length = std::min<std::size_t>(document.size(), GetSystemInfoXmlBufferSize - 1);
        std::memcpy(dest, document.data(), length);
        dest[length] = '\0';
    } catch (...) {
        dest[0] = '\0';
    }
}
