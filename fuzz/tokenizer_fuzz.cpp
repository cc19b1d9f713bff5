// The markup tokenizers on any bytes: no crash, every reported tag name is lower case, one scan of
// the document reports what a scan of its line list reports, and a scan for a few tag names
// reports just those tags of a scan for all of them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/StHtmlParser.h"
#include "engine/StXmlParser.h"

namespace {

struct TEvent {
    bool IsTag;
    std::string Text;
    bool Comment;
    bool operator==(const TEvent&) const = default;
};

std::vector<TEvent> Events(TStSgmlParser& parser, const std::string* document)
{
    std::vector<TEvent> events;
    parser.OnTag = [&](TStSgmlParser&, const std::string& tag, const std::string& name,
                       const TStringList& params, const TStringList& values, bool comment) {
        for (char c : name)
            if (c >= 'A' && c <= 'Z')
                std::abort();
        if (params.Count() != values.Count())
            std::abort();
        events.push_back({ true, tag + "\n" + name + "\n" + params.Text() + values.Text(), comment });
    };
    parser.OnText = [&](TStSgmlParser&, const std::string& text, bool comment) {
        events.push_back({ false, text, comment });
    };
    if (document != nullptr)
        parser.Execute(*document);
    else
        parser.Execute();
    return events;
}

template <class TParser> void Check(const std::string& document)
{
    TParser whole;
    const std::vector<TEvent> direct = Events(whole, &document);
    TParser lines;
    lines.Text.SetText(document);
    if (Events(lines, nullptr) != direct)
        std::abort();
}

// The web form's names: their tags are read, every other one is passed over unread.
const std::vector<std::string> kWanted = { "form", "/form", "input", "textarea", "select" };

// Through the line list when Lines is set.
void Run(TStSgmlParser& parser, const std::string& document, bool lines)
{
    if (lines) {
        parser.Text.SetText(document);
        parser.Execute();
    } else {
        parser.Execute(document);
    }
}

void CheckWanted(const std::string& document, bool lines)
{
    std::vector<TEvent> all;
    TStHtmlParser every;
    every.OnTag = [&](TStSgmlParser&, const std::string& tag, const std::string& name,
                      const TStringList& params, const TStringList& values, bool comment) {
        for (const std::string& wanted : kWanted)
            if (name == wanted)
                all.push_back({ true, tag + "\n" + name + "\n" + params.Text() + values.Text(), comment });
    };
    Run(every, document, lines);
    std::vector<TEvent> some;
    TStHtmlParser few;
    few.WantedTagNames = kWanted;
    few.OnTag = [&](TStSgmlParser&, const std::string& tag, const std::string& name,
                    const TStringList& params, const TStringList& values, bool comment) {
        some.push_back({ true, tag + "\n" + name + "\n" + params.Text() + values.Text(), comment });
    };
    Run(few, document, lines);
    if (some != all)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string document(reinterpret_cast<const char*>(data), size);
    Check<TStHtmlParser>(document);
    Check<TStXmlParser>(document);
    // Repeated, a short input also spans the blocks a long page is read in.
    const std::string repeated = document + document + document + document;
    for (const bool lines : { false, true }) {
        CheckWanted(document, lines);
        CheckWanted(repeated, lines);
    }
    return 0;
}
