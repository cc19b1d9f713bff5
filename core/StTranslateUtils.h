// Texts from language files: the lookup with its companion-file fallback and flags, and the
// translation of whole windows by component name.
#pragma once

#include <string>
#include <string_view>

class QString;
class QWidget;

// Translation flags; any combination. Without tfKeepAmpersands every "&" is doubled so that it
// shows as a literal ampersand.
enum TTranslateFlag : int {
    tfLowerCase = 1,
    tfUpperCase = 2,
    tfKeepAmpersands = 4,
    tfRemoveAmpersands = 8,
};

// The flags in the order lower case, upper case, ampersands kept or doubled, ampersands removed.
std::string ApplyTranslateFlags(std::string text, int flags);

// One plain read of Section/Key. cached: through the one language file the unit keeps open (a
// lookup in another file replaces it); otherwise through a file opened for this read only.
std::string ReadLanguageValue(
    const std::string& path, std::string_view section, std::string_view key, bool cached);

// ReadLanguageValue, then the same read in the ".sln" companion when the text is empty, then the
// flags.
std::string TranslateText(
    const std::string& path, std::string_view key, std::string_view section, bool cached, int flags);

// Key in section "_Lang" of the cached file.
std::string GetLanguageTitle(const std::string& path, std::string_view key);

// Window caption from key "Caption" of the window's section (its object name), then every owned
// component by name: list-view columns ("N.Columns[i]"), menu items and menus ("N.Caption", keep
// ampersands), file dialogs (title and filter), and any other component: "N.Caption" (keep
// ampersands) or else "N.Text" (remove ampersands), then "N.Hint" as its tool tip. Window texts
// come from the language file alone; a value "@key" takes the "_dict" text of key instead, with
// the property's flags and the companion fallback. A component with a QString property "caption"
// receives its caption there; other kinds by their text, title or tab text.
void TranslateForm(QWidget* form, const std::string& path);

// Closes the cached language file.
void FreeLanguageCache();

// A filter of the form "Text files|*.txt|All|*" as Qt's "Text files (*.txt);;All (*)".
QString FileFilterToQt(std::string_view filter);
