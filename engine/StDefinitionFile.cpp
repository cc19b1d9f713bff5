#include "engine/StDefinitionFile.h"

#include <utility>

TStDefinitionFile::TStDefinitionFile(std::string FileName)
    : TStIniFile(std::move(FileName))
{
}

void TStDefinitionFile::EnsureLoaded()
{
    if (Checked)
        return;
    // A text that cannot be opened (bad password) raises here and is tried again next time.
    TStIniFile::EnsureLoaded();
    Checked = true;
}
