// Every text key the program asks a language file for, in one list: a shipped language file
// that lacks one of them fails the tests.
#pragma once

#include <string_view>
#include <vector>

struct TLanguageKey {
    std::string_view Section;
    std::string_view Key;
};

const std::vector<TLanguageKey>& LanguageKeys();
