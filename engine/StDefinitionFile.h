// A gateway definition read through the settings store, looking at its file once per use instead
// of at every read.
#pragma once

#include <string>

#include "base/StIniFiles.h"

class TStDefinitionFile : public TStIniFile {
public:
    explicit TStDefinitionFile(std::string FileName);

    // The first access after this looks at the file again and reloads it when it changed.
    void Recheck() { Checked = false; }
    // The file is gone or could not be read: its sections are empty, not those loaded before.
    bool Missing() const { return FileTime().IsZero(); }

    void EnsureLoaded() override;

private:
    bool Checked = false;
};
