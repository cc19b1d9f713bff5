/*
 * Identifies the processor and measures its clock, once per load of the library. Gather fills the
 * record in a fixed order: division check, cpuid data, name, then clock, because the clock step
 * needs both the counter flag and the name found before it. On processors other than x86 the cpuid
 * and clock parts are compiled out, leaving their fields at the defaults, and the name comes from
 * /proc/cpuinfo.
 */
#include "sysinfo/ProcessorInfo.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define FORMSMITH_X86 1
#endif

#include "base/StringList.h"
#include "base/SysUtils.h"

namespace {

// The first value of a "key : value" line of /proc/cpuinfo, for processors without cpuid.
std::string CpuInfoValue(std::string_view key)
{
    TStringList lines;
    if (!lines.LoadFromFile("/proc/cpuinfo"))
        return {};
    for (const std::string& line : lines) {
        const auto colon = line.find(':');
        if (colon != std::string::npos && Trim(std::string_view(line).substr(0, colon)) == key)
            return Trim(std::string_view(line).substr(colon + 1));
    }
    return {};
}

// The nominal clock a brand string states ("... @ 2.90GHz"), in MHz; 0 when it states none.
std::int64_t NominalMhz(const std::string& name)
{
    for (const auto& [unit, factor] : { std::pair { "GHz", 1000.0 }, std::pair { "MHz", 1.0 } }) {
        const auto at = name.rfind(unit);
        if (at == std::string::npos)
            continue;
        auto start = at;
        // Walks back from the unit over digits and dots: "@ 2.90GHz" yields "2.90", times 1000 is
        // 2900. With no digit directly before the unit, the next unit is tried.
        while (start > 0
            && (std::isdigit(static_cast<unsigned char>(name[start - 1])) || name[start - 1] == '.'))
            --start;
        if (start < at)
            return std::llround(std::strtod(name.substr(start, at - start).c_str(), nullptr) * factor);
    }
    return 0;
}

std::uint64_t MonotonicUs()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000u
        + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

bool DivisionIsExact()
{
    // The operands that exposed the flawed division of early Pentium processors.
    volatile double x = 4195835.0;
    // volatile forces the division to happen at run time; otherwise the compiler could work out
    // the result itself.
    volatile double y = 3145727.0;
    return x - (x / y) * y == 0.0;
}

std::string ManufacturerOf(const std::string& vendor)
{
    static constexpr std::pair<const char*, const char*> makers[]
        = { { "GenuineIntel", "Intel" }, { "AuthenticAMD", "AMD" }, { "CyrixInstead", "Cyrix" },
              { "CentaurHauls", "VIA" }, { "HygonGenuine", "Hygon" }, { "GenuineTMx86", "Transmeta" },
              { "  Shanghai  ", "Zhaoxin" }, { "NexGenDriven", "NexGen" }, { "RiseRiseRise", "Rise" },
              { "SiS SiS SiS ", "SiS" }, { "UMC UMC UMC ", "UMC" } };
    for (const auto& [id, maker] : makers)
        if (vendor == id)
            return maker;
    // An unknown vendor stands for itself, cut to the 10 characters the Manufacturer field
    // promises.
    return vendor.substr(0, 10);
}

TProcessorInfo Gather()
{
    TProcessorInfo info;
    info.DivisionOk = DivisionIsExact();
    bool hasTsc = false;
#ifdef FORMSMITH_X86
    unsigned a = 0, b = 0, c = 0, d = 0;
    const unsigned maxLeaf = __get_cpuid_max(0, nullptr);
    info.HasCpuid = maxLeaf != 0;
    if (info.HasCpuid) {
        __cpuid(0, a, b, c, d);
        char vendor[13] = {};
        // cpuid leaf 0 spreads the vendor text over ebx, edx, ecx in that order; the thirteenth
        // byte of the buffer stays zero as terminator.
        std::memcpy(vendor, &b, 4);
        std::memcpy(vendor + 4, &d, 4);
        std::memcpy(vendor + 8, &c, 4);
        info.Vendor = vendor;
        info.Manufacturer = ManufacturerOf(info.Vendor);
        if (maxLeaf >= 1) {
            __cpuid(1, a, b, c, d);
            info.Mmx = (d & bit_MMX) != 0;
            hasTsc = (d & (1u << 4)) != 0; // time-stamp counter
        }
        // The brand string takes three extended leaves, 0x80000002 to 0x80000004, of 16 bytes
        // each; the last must be supported before any is read.
        if (__get_cpuid_max(0x80000000u, nullptr) >= 0x80000004u) {
            char brand[49] = {};
            for (unsigned leaf = 0; leaf < 3; ++leaf) {
                __cpuid(0x80000002u + leaf, a, b, c, d);
                const unsigned regs[4] = { a, b, c, d };
                std::memcpy(brand + leaf * 16, regs, 16);
            }
            info.Name = Trim(brand);
        }
    }
#endif
    // Must come before the measurement, which looks for the nominal clock in the name.
    if (info.Name.empty())
        info.Name = CpuInfoValue("model name").substr(0, 48);
#ifdef FORMSMITH_X86
    if (hasTsc) {
        const std::uint64_t startUs = MonotonicUs();
        const std::uint64_t startCycles = __rdtsc();
        const timespec pause { 0, 20'000'000 };
        ::nanosleep(&pause, nullptr);
        // The elapsed time is measured, not assumed to be 20 ms, so a sleep that runs long or is
        // cut short still gives a usable ratio.
        info.Cycles = __rdtsc() - startCycles;
        info.TicksUs = MonotonicUs() - startUs;
        if (info.TicksUs > 0) {
            // Cycles per microsecond are MHz: 58,000,000 cycles in 20,000 us give 2900.
            const double mhz = static_cast<double>(info.Cycles) / static_cast<double>(info.TicksUs);
            info.RawMhz = static_cast<std::int64_t>(mhz);
            const std::int64_t nominal = NominalMhz(info.Name);
            // The clock stated in the name wins over the measurement. Measured 2894.6 gives RawMhz
            // 2894 and, with "2.90GHz" in the name, NormalizedMhz 2900; without it, 2895.
            info.NormalizedMhz = nominal > 0 ? nominal : std::llround(mhz);
        }
    }
#endif
    return info;
}

} // namespace

const TProcessorInfo& GetProcessorInfo()
{
    // Initialisation of a local static runs once even when several threads arrive together; the
    // others wait for it.
    static const TProcessorInfo info = Gather();
    return info;
}
