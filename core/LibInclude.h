// The library units the program is built from, each registered with one record, in registration
// order; the About window shows them as a tree of units and the units they build on.
#pragma once

#include <string>
#include <vector>

struct TLibInclude {
    std::string Name {};
    std::string Version {};
    int Beta = 0;
    // Empty: the maker.
    std::string Author {};
    std::string Reserved {};
    std::string Email {};
    std::string WebPage {};
    // The unit this one builds on; empty for a top-level unit.
    std::string Parent {};
    int Extra = 0;
};

using TIncludes = std::vector<TLibInclude>;

// The process-wide list.
TIncludes& Includes();
void RegisterInclude(const TLibInclude& record);

// Registers the units of the editor once, the mail library under its real name and version.
void RegisterEditorUnits();

// One node of the units tree: the record it shows, its text and image, and its children.
struct TUnitNode {
    int Record = -1;
    std::string Text {};
    // 2 ("gear"), or 4 ("warning") for a pre-release and for every node above one.
    int Image = 2;
    std::vector<TUnitNode> Children;
};

// Top-level records in registration order, each followed by the records naming it as Parent.
// A record is never placed below itself, so a list whose parents form a loop still ends.
std::vector<TUnitNode> BuildUnitTree(const TIncludes& includes, const std::string& makerName);
