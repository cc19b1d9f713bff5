// A gateway definition read through the settings store. Kept open between sends, it still looks
// at its file at every read and reloads it only when it changed.
#pragma once

#include <string>

#include "base/StIniFiles.h"

class TStDefinitionFile : public TStIniFile {
public:
    explicit TStDefinitionFile(std::string FileName);

    // The file is gone or could not be read: its sections are empty, not those loaded before.
    bool Missing() const { return FileTime().IsZero(); }
};
