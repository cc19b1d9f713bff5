// The markup tokenizers on any bytes: no crash, every reported tag name is lower case and one
// scan of the document reports what a scan of its line list reports.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string document(reinterpret_cast<const char*>(data), size);
    Check<TStHtmlParser>(document);
    Check<TStXmlParser>(document);
    return 0;
}
