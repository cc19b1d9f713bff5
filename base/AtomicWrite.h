// Whole-file replacement that never leaves a half-written target behind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Last-write time to the nanosecond; zero when the file does not exist.
struct TStFileTime {
    std::int64_t Seconds = 0;
    std::int64_t Nanoseconds = 0;

    bool IsZero() const { return Seconds == 0 && Nanoseconds == 0; }
    bool operator==(const TStFileTime&) const = default;
};

// What tells one version of a file from the next: a rewrite within the file system's clock tick
// still shows in the size or, after a rename over the file, in the inode.
struct TStFileStamp {
    TStFileTime Time;
    std::uint64_t Size = 0;
    std::uint64_t Inode = 0;
    std::uint64_t Device = 0;

    bool operator==(const TStFileStamp&) const = default;
};

// The stamp of an existing file (symbolic links followed); nullopt when there is none.
std::optional<TStFileStamp> FileStamp(const std::string& path);

enum class TStFileMode {
    fmKeep, // the mode of the file being replaced, or the umask default for a new file
    fmPrivate // 0600: the file holds secrets
};

// Writes content to a temporary file beside path (flushed to disk), then renames it over path,
// so the target is either the old or the new text, whole. A symbolic link is replaced at its
// destination. The replacement keeps the old file's owner and group where the system allows it,
// and temporary files left by writers of the same target that no longer run are removed.
// Returns false, leaving the target untouched, when any step fails or the target exists but may
// not be written. On success the stamp of the written file goes to *stamp when given.
bool WriteFileAtomic(const std::string& path, std::string_view content,
    TStFileMode mode = TStFileMode::fmKeep, TStFileStamp* stamp = nullptr);
