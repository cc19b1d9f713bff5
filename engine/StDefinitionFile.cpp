#include "engine/StDefinitionFile.h"

#include <utility>

TStDefinitionFile::TStDefinitionFile(std::string FileName)
    : TStIniFile(std::move(FileName))
{
}
