// Unpacks an update archive next to the installed program under staged names, which the update
// applier later moves to their final names.
#pragma once

#include <string>
#include <string_view>

class TStringList;

// The staged name of a final path: Marker inserted right after the last dot of the last
// component ("formsmith.lng" -> "formsmith._lng"); a name without an extension gets "." + Marker
// ("formsmith" -> "formsmith._").
std::string StagedName(std::string_view path, std::string_view marker);

// Entry name -> path relative to the program folder with "/" separators; empty when the name is
// refused: absolute, a ".." component, a drive letter, a zero byte, or no file name at the end.
// Backslashes count as separators, as archives packed on Windows store them.
std::string SafeEntryPath(std::string_view name);

// Unpacks every file entry of the archive bytes, in archive order, to Folder + its stored path
// under its staged name, and appends each full staged path to Staged. The whole archive is
// refused before anything is written when it cannot be read, is encrypted, or holds an entry
// whose name SafeEntryPath refuses, a symbolic link or another special file, or a path that
// through an existing link or file would land outside Folder. A failure part-way removes what
// this call wrote (files and the folders it created) and adds nothing to Staged.
bool UnpackStagedBytes(
    std::string_view archive, const std::string& folder, std::string_view marker, TStringList& staged);

// The same for an archive file.
bool UnpackStaged(
    const std::string& archive, const std::string& folder, std::string_view marker, TStringList& staged);
