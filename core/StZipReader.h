// Read-only ZIP archive over bytes already in memory, on libzip: entries with their stored names
// and kinds, and the contents of one entry streamed to a file descriptor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct zip;

enum class TZipEntryKind : std::uint8_t { zkFile, zkFolder, zkLink, zkOther };

struct TZipEntry {
    // As stored in the archive, bytes unchanged.
    std::string Name;
    TZipEntryKind Kind = TZipEntryKind::zkFile;
    // Permission bits stored by a Unix packer, or 0 when the archive holds none.
    unsigned Mode = 0;
    bool Encrypted = false;
};

class TStZipReader {
public:
    // The bytes must outlive the reader. Opened() tells whether they form an archive.
    explicit TStZipReader(std::string_view bytes);
    ~TStZipReader();
    TStZipReader(const TStZipReader&) = delete;
    TStZipReader& operator=(const TStZipReader&) = delete;

    bool Opened() const { return Archive != nullptr; }
    const std::vector<TZipEntry>& Entries() const { return List; }

    // Writes the contents of entry index to fd; false on a read, checksum or write error.
    bool Extract(std::size_t index, int fd);

private:
    zip* Archive = nullptr;
    std::vector<TZipEntry> List;
};
