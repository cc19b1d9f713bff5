// The tag tokenizer every markup reader of the engine shares: one left-to-right pass that reports
// tags (already split into a name and attribute lists) and the text runs between them.
#pragma once

#include <bitset>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/StringList.h"

class TStSgmlParser;

// Tag is the whole tag text, trimmed; TagName is lower case ("/form" for an end tag); Params[i]
// is the lower-case name of the i-th attribute and Values[i] its value. The lists belong to the
// scan and are refilled for every tag: a handler copies what it keeps.
using TTagEvent = std::function<void(TStSgmlParser& Sender, const std::string& Tag,
    const std::string& TagName, const TStringList& Params, const TStringList& Values, bool Comment)>;
using TTextEvent = std::function<void(TStSgmlParser& Sender, const std::string& Text, bool Comment)>;

// Text is the document from the scan position to its end. Found and Len come in as false and 0.
using TTextCheckEvent
    = std::function<void(TStSgmlParser& Sender, std::string_view Text, bool& Found, int& Len)>;
using TTagCheckEvent = std::function<void(TStSgmlParser& Sender, const std::string& TagName, bool& Found)>;
// True when the handler reads the tag of this lower-case name.
using TTagWantedEvent = std::function<bool(TStSgmlParser& Sender, const std::string& TagName)>;

class TStSgmlParser {
public:
    TStSgmlParser() = default;
    virtual ~TStSgmlParser() = default;
    TStSgmlParser(const TStSgmlParser&) = default;
    TStSgmlParser& operator=(const TStSgmlParser&) = default;
    TStSgmlParser(TStSgmlParser&&) = default;
    TStSgmlParser& operator=(TStSgmlParser&&) = default;

    // The document, one entry per line.
    TStringList Text;
    // Read again at every tag: when true the tag's text goes to OnText instead of OnTag.
    bool TextMode = false;
    TTagEvent OnTag;
    TTextEvent OnText;
    // When set, asked for every tag before its attributes are split: a tag it declines does not
    // reach OnTag. Unset: every tag is reported.
    TTagWantedEvent OnTagWanted;
    // When not empty, only tags of these lower-case names are asked of OnTagWanted and reported;
    // every other tag is declined at once. Changed mid-scan through SetWantedTagNames only.
    std::vector<std::string> WantedTagNames;
    // When not empty, a reported tag lists only the attributes of these lower-case names, the
    // first of each name: what GetTagParam finds for them stays the same, and a tag of countless
    // attributes costs nothing to list. Empty: every attribute, up to 65,536 per tag.
    std::vector<std::string> ParamFilter;

    // Scans Text (its lines joined, each followed by CR LF) and fires the events in document
    // order. Raises nothing of its own; exceptions of the handlers pass out.
    void Execute();
    // Scans Document exactly as Execute scans Text after Text.SetText(Document), without building
    // the line list or a joined copy (the comment hooks then see the document as given); Text is
    // left as it is.
    void Execute(std::string_view Document);
    // Called from a handler: no event follows it, and Execute returns once the handler does.
    void Stop() { Stopped = true; }
    // Sets WantedTagNames; called from a handler, the names hold from the next tag on. A consumer
    // that reads some names only in parts of the page lets the scan pass over them elsewhere.
    void SetWantedTagNames(const std::vector<std::string>& Names)
    {
        WantedTagNames = Names;
        WantedChanged = true;
    }

    // Splits one tag text into its lower-case name and attributes; Params and Values are emptied
    // first.
    void ParseTag(std::string_view Tag, std::string& TagName, TStringList& Params, TStringList& Values) const;

protected:
    // Unset hooks count as "not found".
    TTextCheckEvent OnCommentStart;
    TTextCheckEvent OnCommentEnd;
    TTagCheckEvent OnSkipStart;
    TTagCheckEvent OnSkipEnd;
    // The characters at which OnCommentStart and OnCommentEnd can answer "found"; the scan asks
    // each hook only where its text begins with one of them. Empty: at every position.
    std::string CommentStartChars;
    std::string CommentEndChars;
    // Lower-case texts every delimiter of the hooks begins with: where the document does not
    // continue with one (compared lower-cased), the hook is not asked. Empty: no such text.
    std::string CommentStartText;
    std::string CommentEndText;
    // The lower-case tag names for which OnSkipStart and OnSkipEnd can answer "found"; the scan
    // asks them only for these. Empty: for every tag.
    std::vector<std::string> SkipTagNames;

private:
    struct TScan;
    // The first two characters, lower-cased, of every tag name the scan may act on, hashed into a
    // small set (a tag whose pair hashes alike is only looked at more closely); Known is false when
    // any name may matter.
    struct TNameStarts {
        std::bitset<1024> Starts;
        bool Known = false;
    };
    TNameStarts RelevantNameStarts() const;
    bool Stopped = false;
    bool WantedChanged = false;
    // Joined: the document is its lines joined, every line break CR LF, the last line closed.
    void Scan(std::string_view Document, bool Joined);
};

// True when the Len(SubStr) characters of Text from the 1-based Index, lower-cased, equal SubStr
// (given in lower case). A piece that runs past the end is shorter and so never equal.
bool IsText(std::string_view Text, int Index, std::string_view SubStr);

// The value of the first attribute named Name (case-insensitively); empty when there is none.
std::string GetTagParam(const TStringList& Params, const TStringList& Values, std::string_view Name);
