/*
 * Supplies the base scan with its HTML rules: hooks that recognise comment and script delimiters,
 * and the lists that tell the scan where asking them is worthwhile.
 */
#include "engine/StHtmlParser.h"

#include "base/CodePage.h"

namespace {

// TagName arrives in lower case already; lowering it again here keeps the rule independent of
// that, without a copy per tag.
bool LowerEquals(std::string_view name, std::string_view lower)
{
    if (name.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (AnsiLowerChar(name[i]) != lower[i])
            return false;
    return true;
}

} // namespace

TStHtmlParser::TStHtmlParser()
{
    OnCommentStart = [](TStSgmlParser&, std::string_view Text, bool& Found, int& Len) {
        Found = IsText(Text, 1, "<!--");
        // Set even without a match; the scan reads Len only when Found is true.
        Len = 4;
    };
    OnCommentEnd = [](TStSgmlParser&, std::string_view Text, bool& Found, int& Len) {
        Found = IsText(Text, 1, "-->");
        Len = 3;
    };
    OnSkipStart = [](TStSgmlParser&, const std::string& TagName, bool& Found) {
        Found = LowerEquals(TagName, "script");
    };
    OnSkipEnd = [](TStSgmlParser&, const std::string& TagName, bool& Found) {
        // An end tag's name keeps its leading slash, so "</script>" arrives as "/script".
        Found = LowerEquals(TagName, "/script");
    };
    // Keep these in step with the hooks: a delimiter or name added only above would never be asked
    // about.
    CommentStartChars = "<";
    CommentEndChars = "-";
    CommentStartText = "<!--";
    CommentEndText = "-->";
    SkipTagNames = { "script", "/script" };
}
