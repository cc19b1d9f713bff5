/*
 * Two text rules of the patcher are checked with tables and without touching any file: how a
 * staged name turns into the final one, and how a command line is cut into words.
 */
#include "patcher/CommandLine.h"
#include "patcher/Patcher.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The underscore goes only if it directly follows the last dot: "archive.tar._gz" becomes
// "archive.tar.gz". If nothing follows it, the dot goes too, so "formsmith._" becomes "formsmith".
TEST(FinalPath, RemovesTheMarkerAfterTheLastDot)
{
    struct Row {
        const char* Staged;
        const char* Final;
    };
    const std::vector<Row> rows {
        { "/prog/Language/default._lng", "/prog/Language/default.lng" },
        { "/prog/archive.tar._gz", "/prog/archive.tar.gz" },
        { "/prog/formsmith._", "/prog/formsmith" },
        { "/prog/System/probelib._so", "/prog/System/probelib.so" },
        { "/prog/dir.d/README", "/prog/dir.d/README" },
        { "/prog/name.", "/prog/name." },
        { "/prog/._hidden", "/prog/.hidden" },
        { "relative._txt", "relative.txt" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(FinalPath(row.Staged), row.Final) << row.Staged;
}

TEST(SplitCommandLine, SplitsAsAShellWithoutExpanding)
{
    using Words = std::vector<std::string>;
    struct Row {
        const char* Line;
        // No value means a malformed line; an empty list is the valid result for a blank one.
        std::optional<Words> Expected;
    };
    // Inside double quotes a backslash disappears only before a quote, a backslash or "$", so "\x"
    // keeps it. An open quote or a final lone backslash makes the whole line invalid.
    const std::vector<Row> rows {
        { "", Words {} },
        { "  \t ", Words {} },
        { "/usr/bin/prog  a\tb ", Words { "/usr/bin/prog", "a", "b" } },
        { R"('/my prog/run' 'it''s')", Words { "/my prog/run", "its" } },
        { R"("a \"b\" \\ \$HOME \x" c)", Words { R"(a "b" \ $HOME \x)", "c" } },
        { R"(a\ b \'c\' d\\)", Words { "a b", "'c'", R"(d\)" } },
        { R"(x "" '' y)", Words { "x", "", "", "y" } },
        { "$HOME *.txt ~", Words { "$HOME", "*.txt", "~" } },
        { "'open", std::nullopt },
        { "\"open", std::nullopt },
        { "trailing\\", std::nullopt },
    };
    for (const Row& row : rows)
        EXPECT_EQ(SplitCommandLine(row.Line), row.Expected) << row.Line;
}

} // namespace
