// The "files" section: every file below the program folder with size, checksum and attributes.
#pragma once

#include <cstddef>
#include <string>

// "<files>" + one "file" element per file + "</files>". The files of a folder come in the order
// the folder lists them, then its subfolders, sorted by name ignoring case, depth first; names
// are converted to Windows-1250 ("?" for what it lacks). Symbolic links are listed as files and
// never followed into folders. The walk ends once the section holds limit bytes, so nothing past
// what a caller can keep is read. Throws EStFileError when a regular file cannot be read.
std::string FilesSection(const std::string& programFolder, std::size_t limit = std::string::npos);

// "r" owner cannot write, "a" never, "h" name begins with ".", "s" not a regular file;
// "----" when the entry cannot be examined.
std::string FileAttributeText(const std::string& path, const std::string& name);
