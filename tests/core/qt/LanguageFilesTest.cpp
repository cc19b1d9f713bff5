/*
 * Checks the shipped language files directly, without a core: each one must have a non-empty text
 * for all the keys in LanguageKeys, and its title must name its language.
 */
#include <string>

#include <gtest/gtest.h>

#include "base/StIniFiles.h"
#include "core/LanguageKeys.h"

namespace {

class LanguageFilesTest : public ::testing::TestWithParam<const char*> { };

TEST_P(LanguageFilesTest, ShippedFileHasATextForEveryKeyTheProgramAsksFor)
{
    TStIniFile file(std::string(FORMSMITH_SOURCE_DIR) + "/resources/Language/" + GetParam());
    // EXPECT rather than ASSERT, so one run lists all the missing keys.
    for (const TLanguageKey& key : LanguageKeys())
        EXPECT_FALSE(file.ReadString(key.Section, key.Key).empty()) << "[" << key.Section << "] " << key.Key;
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageFilesTest, ::testing::Values("default.lng", "czech.lng"));

TEST(LanguageFiles, TitlesNameTheLanguages)
{
    TStIniFile english(std::string(FORMSMITH_SOURCE_DIR) + "/resources/Language/default.lng");
    EXPECT_EQ(english.ReadString("_Lang", "Title"), "English");
    TStIniFile czech(std::string(FORMSMITH_SOURCE_DIR) + "/resources/Language/czech.lng");
    // The literal is split because the e after \xC8 is a hex digit and would be read as part of
    // the escape.
    EXPECT_EQ(czech.ReadString("_Lang", "Title"),
        "\xC8"
        "e\x9Atina"); // Windows-1250 bytes
}

} // namespace
