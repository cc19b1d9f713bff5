// The scan walks the document once; the text, tag and attribute buffers live for the whole scan
// and are refilled in place, so a long page costs no allocation per tag.
#include "engine/StSgmlParser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/CodePage.h"
#include "engine/CharFinder.h"

namespace {

using TAttr = std::pair<std::string_view, std::string_view>;

const TCharFinder kLineBreak("\r\n");
const TCharFinder kCarriageReturn("\r");
const TCharFinder kSpace(" ");

// The code page's lower-case mapping as a table the loops can inline.
const std::array<char, 256> kLowerTable = [] {
    std::array<char, 256> table {};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = AnsiLowerChar(static_cast<char>(i));
    return table;
}();

inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

inline std::string_view TrimView(std::string_view text)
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
    target.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        target[i] = kLowerTable[static_cast<unsigned char>(text[i])];
}

// Stores the lower-case name and returns the attribute text: a view into the tag or, when the
// tag spans lines, into Scratch, which holds it with each CR LF turned into a space. A tag cut
// from a document whose lines are not joined yet (AnyBreak) has every line break, CR LF, CR or
// LF, turned into a space, as joining and then splitting would. Readable comes in as the end of
// the tag's buffer and goes out as that of the attribute text's. FirstBreak, when given, receives
// the position of the tag's first line break (with AnyBreak) or CR, or the tag's length.
std::string_view SplitName(std::string_view tag, std::string& scratch, std::string& tagName,
    const char*& readable, bool anyBreak = false, std::size_t* firstBreak = nullptr)
{
    std::string_view text = tag;
    const std::size_t cr = (anyBreak ? kLineBreak : kCarriageReturn).Find(tag, 0, readable);
    if (firstBreak)
        *firstBreak = cr;
    if (cr < tag.size()) {
        scratch.assign(tag.substr(0, cr));
        for (std::size_t i = cr; i < tag.size(); ++i) {
            const bool pair = tag[i] == '\r' && i + 1 < tag.size() && tag[i + 1] == '\n';
            const bool lone = anyBreak && (tag[i] == '\r' || tag[i] == '\n');
            scratch.push_back(pair || lone ? ' ' : tag[i]);
            i += pair ? 1 : 0;
        }
        text = scratch;
        readable = scratch.data() + scratch.size();
    }
    if (!text.empty() && text.front() == '<')
        text.remove_prefix(1);
    if (!text.empty() && text.back() == '>')
        text.remove_suffix(1);
    if (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    text = TrimView(text);

    std::size_t split = kSpace.Find(text, 0, readable);
    // With AnyBreak no line feed is left to split at.
    if (split == text.size())
        split = anyBreak ? std::string_view::npos : text.find('\n');
    if (split == std::string_view::npos) {
        AssignLower(tagName, text);
        return {};
    }
    const std::string_view name = TrimView(text.substr(0, split + 1));
    AssignLower(tagName, name);
    return TrimView(text.substr(name.size()));
}

// Text as the joined document holds it: every line break, CR LF, CR or LF, as CR LF.
void AssignJoined(std::string& target, std::string_view text, const char* readable)
{
    std::size_t brk = kLineBreak.Find(text, 0, readable);
    if (brk == text.size()) {
        target.assign(text);
        return;
    }
    target.assign(text.substr(0, brk));
    for (std::size_t i = brk; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            target.push_back(c);
            continue;
        }
        target.append("\r\n");
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
}

// The name SplitName gives a tag written the common way, "<name attributes>" or "<name>" (one
// closing "/" dropped), read without splitting the rest. False for any other tag: one without
// its ">" at the end, or with a blank other than a space or a ">" before the name ends.
bool PlainTagName(std::string_view tag, std::string& tagName)
{
    if (tag.size() < 3 || tag.front() != '<' || tag.back() != '>')
        return false;
    std::size_t end = 1;
    while (!IsBlank(tag[end]) && tag[end] != '>')
        ++end;
    std::string_view name = tag.substr(1, end - 1);
    if (end == tag.size() - 1) {
        if (!name.empty() && name.back() == '/')
            name.remove_suffix(1);
    } else if (tag[end] != ' ' || name.empty()) {
        return false;
    }
    AssignLower(tagName, name);
    return true;
}

// A tag lists at most this many attributes: one tag of a hostile page cannot make the lists
// outgrow the page many times over.
constexpr std::size_t kMaxListedAttributes = 65536;

bool LowerEqual(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (kLowerTable[static_cast<unsigned char>(text[i])] != lower[i])
            return false;
    return true;
}

// Which attributes a split lists: all of them up to the limit, or, with a filter, the first one
// of each name the filter holds.
struct TAttrPolicy {
    const std::vector<std::string>* Filter = nullptr;

    // False when no later item can be listed.
    bool Add(std::string_view item, std::vector<TAttr>& attrs) const
    {
        if (!item.empty() && item.back() == '"')
            item.remove_suffix(1);
        if (!item.empty() && item.front() == '"')
            item.remove_prefix(1);
        std::size_t eq = 0;
        while (eq < item.size() && item[eq] != '=')
            ++eq;
        const std::string_view name = item.substr(0, eq);
        if (TrimView(name).empty())
            return true;
        if (Filter && !Wanted(name, attrs))
            return true;
        std::string_view value = eq < item.size() ? item.substr(eq + 1) : std::string_view();
        if (!value.empty() && value.front() == '"')
            value.remove_prefix(1);
        if (!value.empty() && value.back() == '"')
            value.remove_suffix(1);
        attrs.emplace_back(name, value);
        return attrs.size() < (Filter ? Filter->size() : kMaxListedAttributes);
    }

    bool Wanted(std::string_view name, const std::vector<TAttr>& attrs) const
    {
        bool named = false;
        for (const std::string& wanted : *Filter)
            named = named || LowerEqual(name, wanted);
        if (!named)
            return false;
        for (const TAttr& listed : attrs)
            if (listed.first.size() == name.size() && AnsiSameText(listed.first, name))
                return false;
        return true;
    }
};

// Items end at spaces outside double quotes. The text is taken 64 bytes at a time: one bit mask
// of its quotes and one of its spaces tell where the items end.
void SplitAttributes(
    std::string_view text, std::vector<TAttr>& attrs, const char* readable, TAttrPolicy policy = {})
{
    attrs.clear();
    std::size_t start = 0;
    std::uint64_t quoted = 0;
    for (std::size_t chunk = 0; chunk < text.size(); chunk += 64) {
        const char* p = text.data() + chunk;
        const std::size_t len = std::min<std::size_t>(64, text.size() - chunk);
        const TCharMasks masks = CharMasks(p, len, '"', ' ', readable);
        const std::uint64_t inside = PrefixXor(masks.First) ^ quoted;
        for (std::uint64_t ends = masks.Second & ~inside; ends; ends &= ends - 1) {
            const std::size_t at = chunk + static_cast<std::size_t>(__builtin_ctzll(ends));
            if (!policy.Add(text.substr(start, at - start), attrs))
                return;
            start = at + 1;
        }
        quoted = (inside >> 63) ? ~std::uint64_t { 0 } : 0;
    }
    policy.Add(text.substr(start), attrs);
}

bool Listed(const std::vector<std::string>& names, const std::string& name)
{
    for (const std::string& listed : names) {
        if (listed.size() != name.size())
            continue;
        std::size_t i = 0;
        while (i < name.size() && listed[i] == name[i])
            ++i;
        if (i == name.size())
            return true;
    }
    return false;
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
            AssignLower(params[params.Add(name)], name);
            values.Add(value);
        }
    }
    while (params.Count() > count)
        params.Delete(params.Count() - 1);
    while (values.Count() > count)
        values.Delete(values.Count() - 1);
}

// Length of the tag starting at from: up to the first ">" outside double quotes, or to the end.
// Taken 64 bytes at a time like the attributes.
std::size_t RawTagLength(std::string_view s, std::size_t from)
{
    const char* readable = s.data() + s.size();
#if defined(__SSE2__)
    // Most tags end within their first sixteen bytes, before any quote.
    if (readable - (s.data() + from) >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + from));
        const auto gt = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('>'))));
        const auto quote
            = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('"'))));
        if (gt != 0 && (quote & ((gt & (~gt + 1)) - 1)) == 0)
            return static_cast<std::size_t>(__builtin_ctz(gt)) + 1;
    }
#endif
    std::uint64_t quoted = 0;
    for (std::size_t chunk = from; chunk < s.size(); chunk += 64) {
        const char* p = s.data() + chunk;
        const std::size_t len = std::min<std::size_t>(64, s.size() - chunk);
        const TCharMasks masks = CharMasks(p, len, '"', '>', readable);
        const std::uint64_t inside = PrefixXor(masks.First) ^ quoted;
        if (const std::uint64_t ends = masks.Second & ~inside)
            return chunk - from + static_cast<std::size_t>(__builtin_ctzll(ends)) + 1;
        quoted = (inside >> 63) ? ~std::uint64_t { 0 } : 0;
    }
    return s.size() - from;
}

// Whether the document already is its lines joined: every line break CR LF, the last one too.
bool IsJoined(std::string_view doc)
{
    if (doc.empty())
        return true;
    if (doc.size() < 2 || doc[doc.size() - 2] != '\r' || doc.back() != '\n')
        return false;
    const char* readable = doc.data() + doc.size();
    for (std::size_t i = kLineBreak.Find(doc, 0, readable); i < doc.size();
         i = kLineBreak.Find(doc, i + 2, readable))
        if (doc[i] != '\r' || i + 1 == doc.size() || doc[i + 1] != '\n')
            return false;
    return true;
}

// The document as its lines would be joined: every line break CR LF, the last line closed too.
// The lines are copied straight into the output, which grows only when line breaks of one byte
// are many.
std::string JoinedLines(std::string_view doc)
{
    std::string out(doc.size() + doc.size() / 8 + 2, '\0');
    std::size_t w = 0;
    auto put = [&](std::string_view piece) {
        if (w + piece.size() > out.size())
            out.resize(std::max(w + piece.size(), out.size() * 2));
        std::memcpy(out.data() + w, piece.data(), piece.size());
        w += piece.size();
    };
    std::size_t i = 0;
    while (i < doc.size()) {
        const std::size_t brk = kLineBreak.Find(doc, i, doc.data() + doc.size());
        put(doc.substr(i, brk - i));
        if (brk == doc.size())
            break;
        put("\r\n");
        i = brk + (doc[brk] == '\r' && brk + 1 < doc.size() && doc[brk + 1] == '\n' ? 2 : 1);
    }
    if (!doc.empty() && doc.back() != '\r' && doc.back() != '\n')
        put("\r\n");
    out.resize(w);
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

void TStSgmlParser::Execute() { Scan(Text.Text(), true); }

void TStSgmlParser::Execute(std::string_view Document)
{
    // The document is scanned as it is, its line breaks read as the joined lines would hold them;
    // only hooks asked at every position, line breaks included, need the joined text itself.
    const bool everyPosition
        = (OnCommentStart && CommentStartChars.empty()) || (OnCommentEnd && CommentEndChars.empty());
    if (!everyPosition)
        Scan(Document, false);
    else if (IsJoined(Document))
        Scan(Document, true);
    else
        Scan(JoinedLines(Document), true);
}

void TStSgmlParser::ParseTag(
    std::string_view Tag, std::string& TagName, TStringList& Params, TStringList& Values) const
{
    Params.Clear();
    Values.Clear();
    std::string scratch;
    std::vector<TAttr> attrs;
    const char* readable = Tag.data() + Tag.size();
    const std::string_view attributes = SplitName(Tag, scratch, TagName, readable);
    SplitAttributes(attributes, attrs, readable);
    for (const auto& [name, value] : attrs) {
        Params.Add(AnsiLowerCase(name));
        Values.Add(value);
    }
}

namespace {

// The hash of a name's first two characters, lower-cased: a position in TNameStarts. The low five
// bits of each tell letters apart, so two names of letters (or a "/" and a letter) that start
// differently never share a position.
std::size_t NameStart(char first, char second)
{
    const auto a = static_cast<std::size_t>(static_cast<unsigned char>(kLowerTable[static_cast<unsigned char>(first)]));
    const auto b = static_cast<std::size_t>(static_cast<unsigned char>(kLowerTable[static_cast<unsigned char>(second)]));
    return ((a & 31) << 5) | (b & 31);
}

// The names the scan acts on: a tag whose name start is not in Starts cannot be one of them.
struct TRelevant {
    const std::bitset<1024>& Starts;
    const std::vector<std::string>& Wanted;
    const std::vector<std::string>& Skipped;
};

// Whether the tag from at to its ">" at end is written the common way ("<name ...>", "<name>" or
// "<name/>") under a name none of the lists holds: the full path would then decline it unread. A
// tag written otherwise is left to the full path, which reads its name exactly.
bool UnlistedPlainTag(const char* d, std::size_t at, std::size_t end, const TRelevant& relevant)
{
    std::size_t i = at + 1 + (d[at + 1] == '/' ? 1 : 0);
    while (i < end && !IsBlank(d[i]) && d[i] != '>' && d[i] != '/')
        ++i;
    if (!(i == end || d[i] == ' ' || (d[i] == '/' && i + 1 == end)))
        return false;
    const std::string_view name(d + at + 1, i - at - 1);
    for (const auto* names : { &relevant.Wanted, &relevant.Skipped })
        for (const std::string& listed : *names)
            if (LowerEqual(name, listed))
                return false;
    return true;
}

// Passes over, from p, the tags the scan does not act on and the stops at which nothing happens,
// reading the document 64 bytes at a time: the masks of a block lead from one tag to its end and
// on to the next stop, a tag's quotes carried from block to block. A tag is passed over when it
// ends with its ">" (it is then its own trimmed text), is three characters or longer, its name
// follows the "<" and either its name start is not in Relevant or, written the common way, its
// name is none of Relevant's. Returns where the scan goes on: the first
// stop at which a comment hook is asked (Asked, called where HookChars holds the character) or a
// tag is not passed over, or a place less than a block before Last. Text, where the scan's text
// run starts, moves past every tag passed over.
template <class TAsked>
std::size_t PassOver(std::string_view s, std::size_t p, std::size_t& text, std::size_t last,
    const TTagMaskFinder& finder, const std::array<bool, 256>& hookChars, const TRelevant& relevant,
    TAsked asked)
{
    const char* const d = s.data();
    const auto whole = [last](std::size_t at) { return at < last && last - at >= 64; };
    if (!whole(p))
        return p;
    std::size_t base = p;
    TTagMasks masks = finder.Load(d + base);
    std::uint64_t stops = masks.Stops;
    for (;;) {
        if (!stops) {
            base += 64;
            if (!whole(base))
                return base;
            masks = finder.Load(d + base);
            stops = masks.Stops;
            continue;
        }
        const std::size_t at = base + static_cast<std::size_t>(__builtin_ctzll(stops));
        if (hookChars[static_cast<unsigned char>(d[at])] && asked(at))
            return at;
        if (d[at] != '<') {
            stops &= stops - 1;
            continue;
        }
        const std::uint64_t from = ~std::uint64_t { 0 } << (at - base);
        std::uint64_t ends = masks.Ends & from;
        const std::uint64_t quotes = masks.Quotes & from;
        std::uint64_t quoted = 0;
        // Quotes before the first ">" make the tag end at the first one outside them.
        if ((quotes & ((ends & (~ends + 1)) - 1)) != 0) {
            const std::uint64_t inside = PrefixXor(quotes);
            ends &= ~inside;
            quoted = (inside >> 63) ? ~std::uint64_t { 0 } : 0;
        }
        while (!ends) {
            base += 64;
            if (!whole(base)) {
                const std::size_t length = RawTagLength(s, at);
                if (length < 3 || d[at + length - 1] != '>' || IsBlank(d[at + 1])
                    || relevant.Starts.test(NameStart(d[at + 1], d[at + 2])))
                    return at;
                text = at + length;
                return text;
            }
            masks = finder.Load(d + base);
            const std::uint64_t inside = PrefixXor(masks.Quotes) ^ quoted;
            ends = masks.Ends & ~inside;
            quoted = (inside >> 63) ? ~std::uint64_t { 0 } : 0;
        }
        const std::size_t end = base + static_cast<std::size_t>(__builtin_ctzll(ends));
        if (end - at < 2 || IsBlank(d[at + 1])
            || (relevant.Starts.test(NameStart(d[at + 1], d[at + 2]))
                && !UnlistedPlainTag(d, at, end, relevant)))
            return at;
        text = end + 1;
        stops = end + 1 - base == 64 ? 0 : masks.Stops & (~std::uint64_t { 0 } << (end + 1 - base));
    }
}

} // namespace

TStSgmlParser::TNameStarts TStSgmlParser::RelevantNameStarts() const
{
    TNameStarts starts;
    // Only when every tag the scan can act on is named, each name two characters or longer.
    if (WantedTagNames.empty() || ((OnSkipStart || OnSkipEnd) && SkipTagNames.empty()))
        return starts;
    for (const auto* names : { &WantedTagNames, &SkipTagNames })
        for (const std::string& name : *names) {
            if (name.size() < 2)
                return starts;
            starts.Starts.set(NameStart(name[0], name[1]));
        }
    starts.Known = true;
    return starts;
}

void TStSgmlParser::Scan(std::string_view s, bool joined)
{
    TScan scan;
    Stopped = false;
    const std::size_t n = s.size();
    const bool commentHooks = OnCommentStart || OnCommentEnd;
    const std::string hookChars
        = (OnCommentStart ? CommentStartChars : "") + (OnCommentEnd ? CommentEndChars : "");
    const TCharFinder stops("<" + hookChars);
    const TCharFinder startChars(CommentStartChars);
    const TCharFinder endChars(CommentEndChars);
    const bool askStartAnywhere = OnCommentStart && CommentStartChars.empty();
    const bool askEndAnywhere = OnCommentEnd && CommentEndChars.empty();
    const bool everyPosition = askStartAnywhere || askEndAnywhere;
    const TAttrPolicy policy { ParamFilter.empty() ? nullptr : &ParamFilter };
    TNameStarts relevant = RelevantNameStarts();
    WantedChanged = false;
    // The closing line break never starts anything; a document given without one ends with its
    // last character.
    const bool closed = joined || (n > 0 && (s[n - 1] == '\r' || s[n - 1] == '\n'));
    const std::size_t last = closed && n > 0 ? n - 1 : n;
    const char* const readable = s.data() + n;
    auto assign = [&](std::string& target, std::string_view text) {
        if (joined)
            target.assign(text);
        else
            AssignJoined(target, text, readable);
    };

    std::size_t p = 0, t = 0;
    bool skip = false, comment = false;
    // False once a handler has stopped the scan.
    auto flush = [&] {
        if (t >= p || !OnText)
            return true;
        const std::string_view piece = TrimView(s.substr(t, p - t));
        if (!piece.empty()) {
            assign(scan.Piece, piece);
            OnText(*this, scan.Piece, comment);
        }
        return !Stopped;
    };
    // Whether the document continues at the position with the lower-case text, compared lower-cased.
    auto continues = [&](const std::string& text, std::size_t at) {
        if (n - at < text.size())
            return text.empty();
        for (std::size_t i = 0; i < text.size(); ++i)
            if (kLowerTable[static_cast<unsigned char>(s[at + i])] != text[i])
                return false;
        return true;
    };
    // The cheap first test of continues: most places where a hook's first character stands
    // differ from its text at the second.
    auto secondMatches = [&](const std::string& text, std::size_t at) {
        return text.size() < 2
            || (at + 1 < n && kLowerTable[static_cast<unsigned char>(s[at + 1])] == text[1]);
    };
    // Whether a comment hook is asked at the position.
    auto asked = [&](std::size_t at) {
        return (OnCommentStart && startChars.Has(s[at]) && secondMatches(CommentStartText, at)
                   && continues(CommentStartText, at))
            || (OnCommentEnd && endChars.Has(s[at]) && secondMatches(CommentEndText, at)
                && continues(CommentEndText, at));
    };
    // Names a handler has changed hold from the next tag on.
    auto refresh = [&] {
        if (!WantedChanged)
            return;
        relevant = RelevantNameStarts();
        WantedChanged = false;
    };
    // Whether the (trimmed) tag is passed over unread: its name cannot be one the scan acts on.
    auto passedOver = [&](std::string_view tag) {
        refresh();
        return relevant.Known && !TextMode && tag.size() >= 3 && !IsBlank(tag[1])
            && !relevant.Starts.test(NameStart(tag[1], tag[2]));
    };
    // Runs of such tags are passed over block by block while no text run is reported: a tag that
    // ends with its ">" is its own trimmed text. A handler may set OnText or TextMode mid-scan.
    const TTagMaskFinder tagMasks("<" + hookChars);
    const bool blockWise = !everyPosition && tagMasks.Usable();
    std::array<bool, 256> hookTable {};
    for (const char c : hookChars)
        hookTable[static_cast<unsigned char>(c)] = true;
    const TRelevant names { relevant.Starts, WantedTagNames, SkipTagNames };
    auto passOver = [&] {
        refresh();
        if (blockWise && relevant.Known && !OnText && !TextMode)
            p = PassOver(s, p, t, last, tagMasks, hookTable, names, asked);
    };
    // A delimiter always moves the scan on, even when a hook answers a length below one.
    auto advance
        = [&](int len) { p += std::min(len < 1 ? std::size_t { 1 } : static_cast<std::size_t>(len), n - p); };

    while (p < last) {
        if (!everyPosition) {
            p = static_cast<std::size_t>(stops.Find(s.data() + p, s.data() + last, readable) - s.data());
            if (p >= last)
                break;
        }
        if (commentHooks) {
            bool startFound = false, endFound = false;
            int startLen = 0, endLen = 0;
            if (askStartAnywhere
                || (OnCommentStart && startChars.Has(s[p]) && secondMatches(CommentStartText, p)
                    && continues(CommentStartText, p)))
                OnCommentStart(*this, s.substr(p), startFound, startLen);
            if (askEndAnywhere
                || (OnCommentEnd && endChars.Has(s[p]) && secondMatches(CommentEndText, p)
                    && continues(CommentEndText, p)))
                OnCommentEnd(*this, s.substr(p), endFound, endLen);
            if ((startFound || endFound) && !skip) {
                if (!flush())
                    return;
                comment = startFound;
                advance(startFound ? startLen : endLen);
                t = p;
                continue;
            }
        }
        if (s[p] == '<') {
            if (!flush())
                return;
            const std::size_t length = RawTagLength(s, p);
            const std::string_view tag = TrimView(s.substr(p, length));
            // A tag whose name cannot be one the scan acts on is passed over unread.
            if (passedOver(tag)) {
                p += length;
                t = p;
                passOver();
                continue;
            }
            const char* tagReadable = readable;
            // Behind a filter most tags are declined: a plainly written one then has only its name
            // read, and the rest once it is reported.
            const bool plain = (OnTagWanted || !WantedTagNames.empty()) && PlainTagName(tag, scan.TagName);
            // Where the tag's first line break stands, once SplitName has looked.
            std::size_t tagBreak = 0;
            std::string_view attributes = plain
                ? std::string_view()
                : SplitName(tag, scan.Scratch, scan.TagName, tagReadable, !joined, &tagBreak);
            bool startFound = false, endFound = false;
            if (SkipTagNames.empty() || Listed(SkipTagNames, scan.TagName)) {
                if (OnSkipStart)
                    OnSkipStart(*this, scan.TagName, startFound);
                if (OnSkipEnd)
                    OnSkipEnd(*this, scan.TagName, endFound);
            }
            skip = (skip || startFound) && !endFound;
            if (!skip) {
                if (TextMode) {
                    if (OnText) {
                        assign(scan.Tag, tag);
                        OnText(*this, scan.Tag, comment);
                    }
                } else if (OnTag && (WantedTagNames.empty() || Listed(WantedTagNames, scan.TagName))
                    && (!OnTagWanted || OnTagWanted(*this, scan.TagName))) {
                    if (plain)
                        attributes
                            = SplitName(tag, scan.Scratch, scan.TagName, tagReadable, !joined, &tagBreak);
                    SplitAttributes(attributes, scan.Attrs, tagReadable, policy);
                    RefillLists(scan.Attrs, scan.Params, scan.Values);
                    if (tagBreak == tag.size())
                        scan.Tag.assign(tag);
                    else
                        assign(scan.Tag, tag);
                    OnTag(*this, scan.Tag, scan.TagName, scan.Params, scan.Values, comment);
                }
                if (Stopped)
                    return;
            }
            p += length;
            t = p;
            passOver();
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
        if (kLowerTable[static_cast<unsigned char>(Text[from + i])] != SubStr[i])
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
