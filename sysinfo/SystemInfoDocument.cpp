/*
 * Assembles the report by concatenating sections, each built by its own function as a finished
 * string. Most sections nest Element calls around EmptyTag calls whose attributes come from a
 * temporary TAttributes. Values the system does not supply fall back to zero or empty text, so
 * these sections still appear. The files section comes last because its limit depends on the
 * length of everything before it. ModuleFolder stands apart and finds the folder of a loaded
 * library or of the program.
 */
#include "sysinfo/SystemInfoDocument.h"

#include <climits>
#include <cstdio>
#include <fstream>

#include <dlfcn.h>
#include <link.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <gnu/libc-version.h>
#endif

#include "base/MarkupWriter.h"
#include "base/MathUtils.h"
#include "base/StrUtils.h"
#include "base/StringList.h"
#include "base/SysUtils.h"
#include "sysinfo/FileList.h"
#include "sysinfo/ProcessorInfo.h"

namespace {

// Attribute lists are filled by name; an empty value leaves the attribute out.
class TAttributes {
public:
    // Returns the object itself so that calls can be chained, one pair of parentheses per
    // attribute.
    TAttributes& operator()(std::string_view name, std::string_view value)
    {
        List.SetValue(name, value);
        return *this;
    }
    // Numbers go through their decimal text, so a 0 is written as "0" and not left out like an
    // empty value.
    TAttributes& operator()(std::string_view name, std::uint64_t value)
    {
        return (*this)(name, std::to_string(value));
    }
    // Lets a temporary be passed straight to EmptyTag. The pointer is valid only while the object
    // lives, which for a temporary is until the end of the full expression.
    operator const TStringList*() const { return &List; }

private:
    TStringList List;
};

// Content is inserted as it stands, so it must already be markup.
std::string Element(std::string_view name, std::string_view content)
{
    return OpenTag(name) + std::string(content) + CloseTag(name);
}

// "6.1.0-18-amd64" → 6, 1, 0; each number as an unsigned 16-bit value.
void ReleaseNumbers(const std::string& release, unsigned (&numbers)[3])
{
    std::size_t pos = 0;
    for (unsigned& number : numbers) {
        number = 0;
        // Masking at each digit keeps the number from overflowing and gives the value modulo
        // 65536: "65537" becomes 1.
        while (pos < release.size() && release[pos] >= '0' && release[pos] <= '9')
            number = (number * 10 + static_cast<unsigned>(release[pos++] - '0')) & 0xFFFF;
        // Anything but a dot ends the parse, so "-18-amd64" is ignored. Numbers not reached are
        // left untouched, which is why the caller zeroes the array: "5.15" gives 5, 15, 0.
        if (pos >= release.size() || release[pos] != '.')
            break;
        ++pos;
    }
}

std::string SystemSection()
{
    utsname names {};
    std::string title, special, release;
    if (::uname(&names) == 0) {
        title = names.sysname;
        // Cut before trimming, so the text has at most 128 characters and no blank left at the
        // cut.
        special = Trim(std::string(names.version).substr(0, 128));
        release = names.release;
    }
    unsigned version[3] = {};
    ReleaseNumbers(release, version);
    return Element("system",
        EmptyTag("title", TAttributes()("main", title)("special", special))
            + EmptyTag(
                "version", TAttributes()("major", version[0])("minor", version[1])("build", version[2])));
}

std::string HardwareSection()
{
    const TProcessorInfo& cpu = GetProcessorInfo();
    const auto flag = [](bool on) { return on ? "1" : "0"; };
    return Element("hardware",
        Element("cpu",
            EmptyTag("title",
                TAttributes()("manufacturer", cpu.Manufacturer)("name", cpu.Name)("vendor", cpu.Vendor))
                + EmptyTag("flags",
                    TAttributes()("mmx", flag(cpu.Mmx))("instruction", flag(cpu.HasCpuid))(
                        "divok", flag(cpu.DivisionOk)))
                + EmptyTag("frequency",
                    TAttributes()("freq", IntToStr(cpu.NormalizedMhz))("rawfreq", IntToStr(cpu.RawMhz))(
                        "cycles", cpu.Cycles)("ticks", cpu.TicksUs))));
}

// The process's address space: its limit (or the architecture's user space) and what is unused.
void VirtualMemory(std::uint64_t& total, std::uint64_t& free)
{
    // User space is taken as 2^47 bytes (128 TiB) with 64-bit pointers and 3 GiB otherwise; a
    // lower RLIMIT_AS replaces it below.
    total = sizeof(void*) == 8 ? (std::uint64_t { 1 } << 47) : (std::uint64_t { 3 } << 30);
    rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < total)
        total = limit.rlim_cur;
    std::uint64_t used = 0;
    std::ifstream statm("/proc/self/statm");
    // The first number in statm is the program's total size in pages: 5000 pages of 4096 bytes are
    // 20,480,000 bytes. If the file cannot be read, used stays 0 and everything counts as free.
    statm >> used;
    used *= static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    // The comparison keeps the unsigned subtraction from wrapping when more is mapped than total.
    free = used < total ? total - used : 0;
}

// MemAvailable counts what the system could hand out without swapping; sysinfo's free memory
// leaves out the page cache.
std::uint64_t AvailablePhysical(std::uint64_t fallback)
{
    // The 13 characters skipped are "MemAvailable:"; strtoull passes over the blanks after it and
    // stops before the unit. The figure is in units of 1024 bytes. The fallback serves kernels
    // that do not report this line.
    TStringList lines;
    if (lines.LoadFromFile("/proc/meminfo"))
        for (const std::string& line : lines)
            if (line.starts_with("MemAvailable:"))
                return std::strtoull(line.c_str() + 13, nullptr, 10) * 1024;
    return fallback;
}

std::string ResourcesSection()
{
    struct sysinfo memory { };
    std::uint64_t total = 0, free = 0, swapTotal = 0, swapFree = 0;
    if (::sysinfo(&memory) == 0) {
        // sysinfo counts memory in blocks of mem_unit bytes; a unit of 0 is treated as bytes.
        const std::uint64_t unit = memory.mem_unit ? memory.mem_unit : 1;
        total = memory.totalram * unit;
        free = AvailablePhysical(memory.freeram * unit);
        swapTotal = memory.totalswap * unit;
        swapFree = memory.freeswap * unit;
    }
    // Percentage in use, rounded down: 16 GiB with 4 GiB free gives 75. The conditions prevent a
    // division by zero and a wrap when free exceeds total, as the two can come from different
    // sources.
    const std::uint64_t load = total > 0 && free <= total ? (total - free) * 100 / total : 0;
    std::uint64_t virtualTotal = 0, virtualFree = 0;
    VirtualMemory(virtualTotal, virtualFree);
    return Element("resources",
        Element("memory",
            EmptyTag("physical", TAttributes()("free", free)("total", total)("load", load))
                + EmptyTag("virtual", TAttributes()("free", virtualFree)("total", virtualTotal))
                + EmptyTag("swap", TAttributes()("free", swapFree)("total", swapTotal))));
}

// The C library stands in for the socket library: its version "2.36" gives major 2, minor 36.
std::string InternetSection()
{
    std::string major = "0", minor = "0";
#ifdef __GLIBC__
    const auto [left, right] = SplitAt(gnu_get_libc_version(), '.');
    // Both parts must be numbers before either is taken over, so the version is complete or stays
    // 0.0. The second split drops anything after a further dot.
    if (TryStrToInt(left) && TryStrToInt(SplitAt(right, '.').first)) {
        major = left;
        minor = SplitAt(right, '.').first;
    }
#endif
    return Element(
        "internet", Element("winsock", EmptyTag("version", TAttributes()("major", major)("minor", minor))));
}

std::string LocaleSection()
{
    return Element("locale", EmptyTag("number", TAttributes()("separator", GetDecimalSeparator())));
}

// The framebuffer's size when the console has one; 0 × 0 when the screen cannot be told.
std::string MultimediaSection()
{
    unsigned width = 0, height = 0;
    if (std::FILE* size = std::fopen("/sys/class/graphics/fb0/virtual_size", "re")) {
        // The file holds "width,height". A partial match may have set width already, so both are
        // reset.
        if (std::fscanf(size, "%u,%u", &width, &height) != 2)
            width = height = 0;
        std::fclose(size);
    }
    return Element("multimedia",
        EmptyTag("screen", TAttributes()("width", std::to_string(width))("height", std::to_string(height))));
}

std::string FolderOfPath(const std::string& path)
{
    const auto slash = path.rfind('/');
    // Keeps the slash, so a file name can be appended directly: "/opt/app/lib.so" gives
    // "/opt/app/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

std::string ModuleFolder(void* module)
{
    if (module) {
        link_map* map = nullptr;
        // The program itself has an empty name in the link map; a library has its path.
        if (::dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name) {
            char resolved[PATH_MAX];
            // Makes the path absolute and resolves links, so the result is the folder where the
            // library file really lies. When that fails the answer is empty, not the program's
            // folder, which would be wrong for a library.
            if (::realpath(map->l_name, resolved))
                return FolderOfPath(resolved);
            return {};
        }
    }
    char exe[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0)
        return {};
    // readlink writes no terminator, so the string is built from the returned length.
    return FolderOfPath(std::string(exe, static_cast<std::size_t>(length)));
}

std::string SystemInfoDocument(std::string_view data, const std::string& programFolder, std::size_t maxLength)
{
    std::string document = XmlHeader("1.0") + OpenTag("info");
    document += SystemSection();
    document += HardwareSection();
    document += ResourcesSection();
    document += InternetSection();
    document += LocaleSection();
    document += MultimediaSection();
    // Passes on what is left of maxLength. The comparison avoids an unsigned wrap when the earlier
    // sections already fill it; a limit of 0 then stops the walk at its first entry. The closing
    // tags and data are still added, so the result may be longer than maxLength and the caller
    // does the cutting.
    document += FilesSection(
        programFolder, maxLength > document.size() ? maxLength - document.size() : std::size_t { 0 });
    // Added without escaping, so data must itself be markup that may stand inside "info".
    document += data;
    document += CloseTag("info");
    return document;
}
