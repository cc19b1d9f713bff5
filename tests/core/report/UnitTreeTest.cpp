/*
 * Turns flat lists of unit records into trees and checks nesting, node texts and image numbers.
 * One test uses the program's registered units, the other a small list with a pre-release and a
 * self-reference.
 */
#include "core/LibInclude.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Looks at one level only and returns the first node whose text starts with prefix, or null. The
// pointer leads into nodes, so it holds as long as that vector lives unchanged.
const TUnitNode* Find(const std::vector<TUnitNode>& nodes, const std::string& prefix)
{
    for (const TUnitNode& node : nodes)
        if (node.Text.rfind(prefix, 0) == 0)
            return &node;
    return nullptr;
}

TEST(UnitTreeTest, UnitsSitBelowTheUnitsTheyBuildOn)
{
    // Registering twice must not double the records: the count stays 19.
    RegisterEditorUnits();
    RegisterEditorUnits();
    ASSERT_EQ(Includes().size(), 19u);
    const std::vector<TUnitNode> roots = BuildUnitTree(Includes(), "Quillworks");

    const TUnitNode* core = Find(roots, "StAppCore 2.14.1");
    ASSERT_NE(core, nullptr);
    const TUnitNode* guard = Find(core->Children, "StOneInstance");
    ASSERT_NE(guard, nullptr);
    // This unit's text ends with the maker passed to BuildUnitTree; libcurl below shows its own
    // author instead.
    EXPECT_EQ(guard->Text, "StOneInstance 1.03, \xA9 Quillworks");
    EXPECT_EQ(guard->Image, 2);
    EXPECT_EQ(Includes()[static_cast<std::size_t>(guard->Record)].Name, "StOneInstance");

    const TUnitNode* http = Find(roots, "StHttpRequest");
    ASSERT_NE(http, nullptr);
    EXPECT_NE(Find(http->Children, "StDownloader 1.1"), nullptr);
    const TUnitNode* form = Find(http->Children, "StWebForm 1.23");
    ASSERT_NE(form, nullptr);
    EXPECT_NE(Find(Find(form->Children, "StWebFormDef")->Children, "StSmsSender 1.25"), nullptr);
    EXPECT_EQ(Find(roots, "StDownloader"), nullptr);

    const TUnitNode* mail = Find(roots, "libcurl ");
    ASSERT_NE(mail, nullptr);
    EXPECT_NE(mail->Text.find(", \xA9 Daniel Stenberg"), std::string::npos);
    EXPECT_EQ(roots.size(), 8u);
}

TEST(UnitTreeTest, PreReleaseMarksItsAncestorsAndLoopsEnd)
{
    // Beta on Leaf gives image 4 to Middle and Top above it, while Other has no such descendant
    // and gets 2.
    const TIncludes includes = {
        { .Name = "Top", .Version = "1" },
        { .Name = "Middle", .Version = "2", .Parent = "Top" },
        { .Name = "Leaf", .Version = "3", .Beta = 1, .Author = "Someone", .Parent = "Middle" },
        { .Name = "Top", .Version = "9", .Parent = "Top" },
        { .Name = "Other", .Version = "1" },
    };
    const std::vector<TUnitNode> roots = BuildUnitTree(includes, "Maker");
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0].Image, 4);
    EXPECT_EQ(roots[1].Image, 2);
    const TUnitNode* middle = Find(roots[0].Children, "Middle");
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->Image, 4);
    EXPECT_EQ(middle->Children[0].Text, "Leaf 3 Beta, \xA9 Someone");
    // The record naming itself as parent appears once below the first "Top", and stops there.
    const TUnitNode* again = Find(roots[0].Children, "Top 9");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(Find(again->Children, "Top 9") == nullptr);
}

} // namespace
