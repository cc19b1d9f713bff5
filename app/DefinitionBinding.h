// Which definition value each control of the main window's first two tabs edits. The window and
// the sending engine both go through TStGatewayDefinition, so the editor writes exactly what the
// engine reads.
#pragma once

#include <span>
#include <string>

#include "engine/StGatewayDefinition.h"

template <typename T> struct TDefinitionBinding {
    // Object name of the control.
    const char* Control;
    // Where the value is stored in the file.
    const char* Section;
    const char* Key;
    T TStGatewayDefinition::*Value;
};

using TTextBinding = TDefinitionBinding<std::string>;
using TNumberBinding = TDefinitionBinding<int>;
using TOptionBinding = TDefinitionBinding<bool>;

// One-line texts (edits).
std::span<const TTextBinding> TextBindings();
// Whole numbers (number edits).
std::span<const TNumberBinding> NumberBindings();
// Check boxes of the "Capabilities" group.
std::span<const TOptionBinding> OptionBindings();
// The success-text box: one text per line, stored joined by "|".
inline constexpr const char* SuccessTextsControl = "memOk";
