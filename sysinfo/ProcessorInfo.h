// What the report tells about the processor: identification, a few flags and a clock measurement.
#pragma once

#include <cstdint>
#include <string>

struct TProcessorInfo {
    std::string Manufacturer; // short maker name, at most 10 characters ("Intel", "AMD")
    std::string Name; // brand string, at most 48 characters
    std::string Vendor; // the 12-character identification string ("GenuineIntel")
    bool Mmx = false;
    bool HasCpuid = false;
    bool DivisionOk = false;
    // Measured against the monotonic clock; all 0 without a time-stamp counter.
    std::int64_t NormalizedMhz = 0;
    std::int64_t RawMhz = 0;
    std::uint64_t Cycles = 0;
    std::uint64_t TicksUs = 0;
};

// Gathered once (the measurement takes about 20 ms) and kept while the library is loaded.
const TProcessorInfo& GetProcessorInfo();
