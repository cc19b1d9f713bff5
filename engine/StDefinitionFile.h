// A gateway definition read through the settings store. Kept open between sends, it looks at its
// file at the first read after each Recheck, reloading it only when it changed, so that the reads
// of one step share one look.
#pragma once

#include <string>

#include "base/StIniFiles.h"

class TStDefinitionFile : public TStIniFile {
public:
    explicit TStDefinitionFile(std::string FileName);

    // The next read looks at the file again and reloads it when it changed.
    void Recheck() { Checked = false; }
    // The file is gone or could not be read: its sections are empty, not those loaded before.
    bool Missing() const { return FileTime().IsZero(); }

    void EnsureLoaded() override;

private:
    bool Checked = false;
};
