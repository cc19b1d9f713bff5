// The scan walks the document once; the text, tag and attribute buffers live for the whole scan
// and are refilled in place, so a long page costs no allocation per tag.
#include "engine/StSgmlParser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "base/CodePage.h"

namespace {

using TAttr = std::pair<std::string_view, std::string_view>;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view TrimView(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

void AssignLower(std::string& target, std::string_view text)
{
    target.assign(text);
    for (char& c : target)
        c = AnsiLowerChar(c);
}

// Puts the tag text with its line breaks flattened into Scratch, stores the lower-case name and
// returns the attribute text (a view into Scratch).
std::string_view SplitName(std::string_view tag, std::string& scratch, std::string& tagName)
{
    scratch.clear();
    for (std::size_t i = 0; i < tag.size(); ++i) {
        if (tag[i] == '\r' && i + 1 < tag.size() && tag[i + 1] == '\n') {
            scratch.push_back(' ');
            ++i;
        } else {
            scratch.push_back(tag[i]);
        }
    }
    std::string_view text = scratch;
    if (!text.empty() && text.front() == '<')
        text.remove_prefix(1);
    if (!text.empty() && text.back() == '>')
        text.remove_suffix(1);
    if (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    text = TrimView(text);

    std::size_t split = text.find(' ');
    if (split == std::string_view::npos)
        split = text.find('\n');
    if (split == std::string_view::npos) {
        AssignLower(tagName, text);
        return {};
    }
    const std::string_view name = TrimView(text.substr(0, split + 1));
    AssignLower(tagName, name);
    return TrimView(text.substr(name.size()));
}

// Items end at spaces outside double quotes; each gives a name and a value unless its name is
// blank.
void SplitAttributes(std::string_view text, std::vector<TAttr>& attrs)
{
    attrs.clear();
    auto addItem = [&attrs](std::string_view item) {
        if (!item.empty() && item.back() == '"')
            item.remove_suffix(1);
        if (!item.empty() && item.front() == '"')
            item.remove_prefix(1);
        const std::size_t eq = item.find('=');
        const std::string_view name = item.substr(0, eq);
        std::string_view value = eq == std::string_view::npos ? std::string_view() : item.substr(eq + 1);
        if (TrimView(name).empty())
            return;
        if (!value.empty() && value.front() == '"')
            value.remove_prefix(1);
        if (!value.empty() && value.back() == '"')
            value.remove_suffix(1);
        attrs.emplace_back(name, value);
    };
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (text[i] == ' ' && !quoted) {
            addItem(text.substr(start, i - start));
            start = i + 1;
        }
    }
    addItem(text.substr(start));
}

// Overwrites the scan's own lists in place, keeping their strings' storage.
void RefillLists(const std::vector<TAttr>& attrs, TStringList& params, TStringList& values)
{
    const int count = static_cast<int>(attrs.size());
    for (int i = 0; i < count; ++i) {
        const auto& [name, value] = attrs[static_cast<std::size_t>(i)];
        if (i < params.Count()) {
            AssignLower(params[i], name);
            values[i].assign(value);
        } else {
            params.Add(AnsiLowerCase(name));
            values.Add(value);
        }
    }
    while (params.Count() > count)
        params.Delete(params.Count() - 1);
    while (values.Count() > count)
        values.Delete(values.Count() - 1);
}

// Length of the tag starting at from: up to the first ">" outside double quotes, or to the end.
std::size_t RawTagLength(std::string_view s, std::size_t from)
{
    std::size_t i = from;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '>')
            return i + 1 - from;
        if (c == '"') {
            const std::size_t close = s.find('"', i + 1);
            if (close == std::string_view::npos)
                break;
            i = close;
        }
        ++i;
    }
    return s.size() - from;
}

// Counts the line breaks that are not CR LF and tells whether the last line lacks one.
std::size_t LoneBreaks(std::string_view doc, bool& openLastLine)
{
    std::size_t lone = 0;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        if (doc[i] == '\r') {
            if (i + 1 < doc.size() && doc[i + 1] == '\n')
                ++i;
            else
                ++lone;
        } else if (doc[i] == '\n') {
            ++lone;
        }
    }
    openLastLine = !doc.empty() && doc.back() != '\r' && doc.back() != '\n';
    return lone;
}

// The document as its lines would be joined: every line break CR LF, the last line closed too.
std::string JoinedLines(std::string_view doc, std::size_t extra)
{
    std::string out;
    out.reserve(doc.size() + extra);
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const char c = doc[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < doc.size() && doc[i + 1] == '\n')
                ++i;
        } else {
            out.push_back(c);
        }
    }
    if (!doc.empty() && doc.back() != '\r' && doc.back() != '\n')
        out += "\r\n";
    return out;
}

} // namespace

struct TStSgmlParser::TScan {
    std::string Piece;
    std::string Tag;
    std::string TagName;
    std::string Scratch;
    std::vector<TAttr> Attrs;
    TStringList Params;
    TStringList Values;
};

void TStSgmlParser::Execute() { Scan(Text.Text()); }

void TStSgmlParser::Execute(std::string_view Document)
{
    bool openLastLine = false;
    const std::size_t lone = LoneBreaks(Document, openLastLine);
    if (lone == 0 && !openLastLine)
        Scan(Document);
    else
        Scan(JoinedLines(Document, lone + 2));
}

void TStSgmlParser::ParseTag(
    std::string_view Tag, std::string& TagName, TStringList& Params, TStringList& Values) const
{
    Params.Clear();
    Values.Clear();
    std::string scratch;
    std::vector<TAttr> attrs;
    SplitAttributes(SplitName(Tag, scratch, TagName), attrs);
    for (const auto& [name, value] : attrs) {
        Params.Add(AnsiLowerCase(name));
        Values.Add(value);
    }
}

void TStSgmlParser::Scan(std::string_view s)
{
    TScan scan;
    const std::size_t n = s.size();
    const bool commentHooks = OnCommentStart || OnCommentEnd;
    const bool everyPosition = commentHooks && CommentLeadChars.empty();
    std::array<bool, 256> interesting {};
    interesting[static_cast<unsigned char>('<')] = true;
    if (commentHooks)
        for (const char c : CommentLeadChars)
            interesting[static_cast<unsigned char>(c)] = true;

    std::size_t p = 0, t = 0;
    bool skip = false, comment = false;
    auto flush = [&] {
        if (t >= p)
            return;
        const std::string_view piece = TrimView(s.substr(t, p - t));
        if (!piece.empty() && OnText) {
            scan.Piece.assign(piece);
            OnText(*this, scan.Piece, comment);
        }
    };
    // A delimiter always moves the scan on, even when a hook answers a length below one.
    auto advance
        = [&](int len) { p += std::min(len < 1 ? std::size_t { 1 } : static_cast<std::size_t>(len), n - p); };

    // The last character (the closing line break) never starts anything.
    while (p + 1 < n) {
        if (!everyPosition) {
            if (commentHooks) {
                while (p + 1 < n && !interesting[static_cast<unsigned char>(s[p])])
                    ++p;
            } else {
                const void* lt = std::memchr(s.data() + p, '<', n - 1 - p);
                p = lt ? static_cast<std::size_t>(static_cast<const char*>(lt) - s.data()) : n - 1;
            }
            if (p + 1 >= n)
                break;
        }
        if (commentHooks) {
            bool startFound = false, endFound = false;
            int startLen = 0, endLen = 0;
            if (OnCommentStart)
                OnCommentStart(*this, s.substr(p), startFound, startLen);
            if (OnCommentEnd)
                OnCommentEnd(*this, s.substr(p), endFound, endLen);
            if ((startFound || endFound) && !skip) {
                flush();
                comment = startFound;
                advance(startFound ? startLen : endLen);
                t = p;
                continue;
            }
        }
        if (s[p] == '<') {
            flush();
            const std::size_t length = RawTagLength(s, p);
            const std::string_view tag = TrimView(s.substr(p, length));
            const std::string_view attributes = SplitName(tag, scan.Scratch, scan.TagName);
            bool startFound = false, endFound = false;
            if (OnSkipStart)
                OnSkipStart(*this, scan.TagName, startFound);
            if (OnSkipEnd)
                OnSkipEnd(*this, scan.TagName, endFound);
            skip = (skip || startFound) && !endFound;
            if (!skip) {
                if (TextMode) {
                    if (OnText) {
                        scan.Tag.assign(tag);
                        OnText(*this, scan.Tag, comment);
                    }
                } else if (OnTag) {
                    SplitAttributes(attributes, scan.Attrs);
                    RefillLists(scan.Attrs, scan.Params, scan.Values);
                    scan.Tag.assign(tag);
                    OnTag(*this, scan.Tag, scan.TagName, scan.Params, scan.Values, comment);
                }
            }
            p += length;
            t = p;
            continue;
        }
        ++p;
    }
    flush();
}

bool IsText(std::string_view Text, int Index, std::string_view SubStr)
{
    if (Index < 1)
        return false;
    const std::size_t from = static_cast<std::size_t>(Index) - 1;
    if (from > Text.size() || Text.size() - from < SubStr.size())
        return false;
    for (std::size_t i = 0; i < SubStr.size(); ++i)
        if (AnsiLowerChar(Text[from + i]) != SubStr[i])
            return false;
    return true;
}

std::string GetTagParam(const TStringList& Params, const TStringList& Values, std::string_view Name)
{
    const int index = Params.IndexOf(Name);
    if (index < 0 || index >= Values.Count())
        return {};
    return Values[index];
}
