// Path and file helpers. "/" separates folders; a folder path with a trailing slash ends in "/".
// Apart from AppendTextToFile, failures are silent.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

class TStringList;

// A file that could not be read or written; the message names the path and the system's reason.
class EStFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Empty stays empty; otherwise path with "/" appended when it does not end in one.
std::string IncludeTrailingSlash(std::string_view path);

bool FolderExists(const std::string& path);
// Creates path and every missing parent; a trailing slash is ignored.
void ForceFolders(std::string_view path);
// One folder level, mode 0777 less the umask; errors are ignored.
void CreateFolder(const std::string& path);

// The private per-user temporary folder, with trailing slash: $TMPDIR (or /tmp) + "/formsmith-" +
// uid, created with mode 0700. Empty when it cannot be created, or when what is there is not a
// real folder of ours closed to group and others.
std::string GetTempFolder();

// IncludeTrailingSlash(folder) + name, or + name + "_" + n (n = 1, 2, ...) while that path exists
// or is in taken. taken may be nullptr.
std::string UniqueFileName(
    std::string_view folder, std::string_view name, const TStringList* taken = nullptr);
// UniqueFileName(GetTempFolder(), ...); creates nothing. Empty when there is no temporary folder.
std::string TempFileName(std::string_view name, const TStringList* taken = nullptr);

// When clear, empties list first. Then adds the full path of every entry matching mask that is not
// a folder: wildcards * and ? in the last component, letters compared without regard to case,
// hidden files too.
void FindFiles(std::string_view mask, TStringList& list, bool clear);

// Last-write time in days since 1899-12-30, UTC; 0 when the file does not exist.
double FileModifiedTime(const std::string& path);

// Path without the extension of its last component (from its last dot); unchanged without one.
std::string RemoveFileExt(std::string_view path);

// Every one of "*/:<>?\| replaced by "_", then diacritics removed.
std::string SafeFileName(std::string_view name);

// Forces the file's folder and appends text + CR LF, creating the file when missing.
// Throws EStFileError when the file cannot be opened or written.
void AppendTextToFile(const std::string& path, std::string_view text);

// The whole file's bytes into data; false (data left as it was) when it cannot be read or is no
// regular file (a folder, a named pipe, a device), with the reason in *reason when given.
bool ReadFileBytes(const std::string& path, std::string& data, std::string* reason = nullptr);

// Text without one trailing CR LF.
std::string TrimTrailingLineBreak(std::string_view text);

// Makes the file writable by its owner; errors are ignored.
void ClearFileAttributes(const std::string& path);
