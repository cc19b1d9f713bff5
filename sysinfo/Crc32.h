// The standard reflected CRC-32 (polynomial 0xEDB88320, as in ZIP and PNG).
#pragma once

#include <cstddef>
#include <cstdint>

// Continues crc over size bytes; start with 0 and pass the previous result to go on.
std::uint32_t UpdateCrc32(std::uint32_t crc, const void* data, std::size_t size);
