// File chores of the web update: reading a downloaded archive, listing and emptying the working
// folder, and writing the update applier's instruction file.
#pragma once

#include <cstddef>
#include <string>

class TStringList;

// Archives larger than this are refused rather than read into memory.
inline constexpr std::size_t MaxArchiveSize = std::size_t(1) << 30;

// The whole file into bytes; false when it cannot be read or is larger than MaxArchiveSize.
bool ReadArchiveFile(const std::string& path, std::string& bytes);

// Full paths of the regular files directly in folder, sorted by name.
TStringList FilesInFolder(const std::string& folder);

// Replaces path with one line (CR LF) per staged path; false when it could not be written. The
// staged files are flushed to disk first, so a list that survives a crash names whole files.
bool WritePatchList(const std::string& path, const TStringList& staged);
