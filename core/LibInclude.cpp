/*
 * Keeps a process-wide list of unit records and turns such a list into a tree for display.
 * RegisterEditorUnits appends the built-in records through RegisterInclude; BuildUnitTree then
 * links records by comparing each Parent with a Name. Only records reachable from one with an
 * empty Parent get a node.
 */
#include "core/LibInclude.h"

#include <curl/curl.h>

#include "core/StMakerInfo.h"

TIncludes& Includes()
{
    // Built on first use, so registration works in any order of static initialisation.
    static TIncludes list;
    return list;
}

void RegisterInclude(const TLibInclude& record) { Includes().push_back(record); }

void RegisterEditorUnits()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Reports the libcurl loaded at run time, which can differ from the headers compiled against.
    const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
    RegisterInclude({ .Name = "libcurl",
        .Version = curl && curl->version ? curl->version : "",
        .Author = "Daniel Stenberg",
        .WebPage = "https://curl.se/" });
    const struct {
        const char* Name;
        const char* Version;
        const char* Parent;
    } units[] = {
        { "StAppCore", "2.14.1", "" },
        { "StButtons", "1.54", "" },
        { "StDownloader", "1.1", "StHttpRequest" },
        { "StEdit", "1.02", "" },
        { "StHtmlParser", "1.01", "StSqmlParser" },
        { "StHttpRequest", "1.21", "" },
        { "StIniFiles", "1.23", "" },
        { "StOneInstance", "1.03", "StAppCore" },
        { "StPwdEdit", "1.03", "StEdit" },
        { "StSaveState", "1.54", "StAppCore" },
        { "StSmsSender", "1.25", "StWebFormDef" },
        { "StSqmlParser", "1.18", "" },
        { "StThreadProc", "1.07", "" },
        { "StTranslateUtils", "1.25", "StAppCore" },
        { "StWebForm", "1.23", "StHttpRequest" },
        { "StWebFormDef", "1.02", "StWebForm" },
        { "StXmlEdit", "2.24", "StXmlParser" },
        { "StXmlParser", "1.02", "StSqmlParser" },
    };
    for (const auto& unit : units) {
        TLibInclude record { .Name = unit.Name, .Version = unit.Version, .Parent = unit.Parent };
        // The settings store names its author in full rather than leaving it to the default.
        if (record.Name == "StIniFiles")
            record.Author = MakerName;
        RegisterInclude(record);
    }
}

namespace {

void AddUnit(const TIncludes& includes, int index, const std::string& makerName, std::vector<int>& path,
    std::vector<TUnitNode>& siblings)
{
    const TLibInclude& record = includes[static_cast<std::size_t>(index)];
    TUnitNode node;
    node.Record = index;
    node.Text = record.Name + " " + record.Version + (record.Beta ? " Beta" : "") + ", \xA9 "
        + (record.Author.empty() ? makerName : record.Author);
    node.Image = record.Beta ? 4 : 2;
    // path holds the indexes from the root down to this record and is shared by the whole
    // recursion, so this push needs the pop after the children.
    path.push_back(index);
    for (int child = 0; child < static_cast<int>(includes.size()); ++child) {
        const TLibInclude& candidate = includes[static_cast<std::size_t>(child)];
        bool onPath = false;
        for (int above : path)
            onPath = onPath || above == child;
        if (!onPath && !record.Name.empty() && candidate.Parent == record.Name) {
            AddUnit(includes, child, makerName, path, node.Children);
            // The child is complete by now, so a pre-release at any depth marks each node above
            // it.
            if (node.Children.back().Image == 4)
                node.Image = 4;
        }
    }
    path.pop_back();
    siblings.push_back(std::move(node));
}

} // namespace

// With the editor's list, StSqmlParser is a root, StXmlParser goes below it and StXmlEdit below
// that; a Parent that names no record leaves its record out.
std::vector<TUnitNode> BuildUnitTree(const TIncludes& includes, const std::string& makerName)
{
    std::vector<TUnitNode> roots;
    std::vector<int> path;
    for (int i = 0; i < static_cast<int>(includes.size()); ++i)
        if (includes[static_cast<std::size_t>(i)].Parent.empty())
            AddUnit(includes, i, makerName, path, roots);
    return roots;
}
