// The few file operations the update applier needs, on plain POSIX calls.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The folder of the running program file, without trailing slash; empty when unknown.
std::string OwnFolder();

// True when something other than a folder stands at path (a link counts as itself).
bool FileExists(const std::string& path);
// True when anything stands at path.
bool PathExists(const std::string& path);
// True when a folder itself stands at path (a link to one does not count).
bool FolderStands(const std::string& path);

// The whole file, or nullopt when it cannot be read or is larger than maxSize.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxSize);

// Makes a file writable by its owner; links and folders are left as they are.
void MakeWritable(const std::string& path);
// Deletes a file or link, never a folder; errors are ignored.
void RemovePath(const std::string& path);
// Renames from to to within one file system; fails when to exists.
bool MoveFile(const std::string& from, const std::string& to);
