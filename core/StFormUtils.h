// The configured font applied to a window and every control it owns.
#pragma once

#include <string_view>

class QWidget;

// Each owned widget except tool bars gets the font family (or point size) as its own font, so it
// no longer follows its parent's; the window itself last.
void ApplyFontName(QWidget* form, std::string_view name);
void ApplyFontSize(QWidget* form, int size);
