// The gateway definition model on any text: read it, write it, read the written text, and once
// more. The first write drops what the model does not keep (rows without a template, a second
// spelling of a prefix); after it, reading and writing change nothing. Success texts are
// compared trimmed and without empty ones, since the stored value is trimmed as a whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/StIniFiles.h"
#include "base/SysUtils.h"
#include "engine/StGatewayDefinition.h"

namespace {

std::string Written(const TStGatewayDefinition& definition)
{
    TStMemIniFile ini;
    ini.SortOnSave = true;
    definition.WriteTo(ini);
    return ini.SaveText();
}

TStGatewayDefinition Read(std::string_view text)
{
    TStMemIniFile ini;
    ini.SetText(text);
    TStGatewayDefinition definition;
    definition.ReadFrom(ini);
    return definition;
}

TStGatewayDefinition Essential(TStGatewayDefinition definition)
{
    std::vector<std::string> texts;
    for (const std::string& line : definition.SentOk)
        if (std::string text = Trim(line); !text.empty())
            texts.push_back(text);
    definition.SentOk = texts;
    return definition;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TStGatewayDefinition first;
    try {
        first = Read(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const EStBadPassword&) {
        return 0;
    }
    const TStGatewayDefinition second = Essential(Read(Written(first)));
    const TStGatewayDefinition third = Essential(Read(Written(second)));
    if (!(third == second) || Essential(first).SentOk != second.SentOk)
        std::abort();
    return 0;
}
