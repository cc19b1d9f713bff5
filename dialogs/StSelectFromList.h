// Choosing one entry of a list in a generated dialog.
#pragma once

#include <string_view>

#include "base/StringList.h"

// The index of the chosen entry, the first one preselected; -1 when cancelled or the list is
// empty.
int SelectFromListDialog(std::string_view Title, const TStringList& List);
