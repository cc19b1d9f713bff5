// Checks and clean-ups for text that goes into protocol lines.
#include "net/NetText.h"

#include "base/CodePage.h"

// Tests and one substitution that work on their argument alone and share no state. SingleLine
// swaps each CR and each LF for a space and so keeps the length, CR LF leaving two spaces; the two
// host checks judge the spelling only and look up no name.
std::string SingleLine(const std::string& Value)
{
    std::string Result = Value;
    for (char& C : Result)
        if (C == '\r' || C == '\n')
            C = ' ';
    return Result;
}

bool IsHostName(const std::string& Host)
{
    if (Host.empty())
        return false;
    for (char C : Host) {
        const bool Allowed = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9')
            || C == '.' || C == '-' || C == '_';
        if (!Allowed)
            return false;
    }
    return true;
}

bool IsLoopbackHost(const std::string& Host)
{
    if (AnsiSameText(Host, "localhost") || Host == "::1" || Host == "[::1]")
        return true;
    // Four decimal numbers 0-255 without leading zeros, the first 127: nothing a resolver could
    // read as another address.
    int Parts = 0;
    std::size_t At = 0;
    // Running on while At equals the size gives a trailing dot its own empty part, so "127.0.0.1."
    // is refused.
    while (At <= Host.size()) {
        std::size_t End = Host.find('.', At);
        if (End == std::string::npos)
            End = Host.size();
        const std::string Part = Host.substr(At, End - At);
        // The length test comes before std::stoi, which therefore sees at most 999 and cannot
        // overflow.
        if (Part.empty() || Part.size() > 3 || Part.find_first_not_of("0123456789") != std::string::npos
            || (Part.size() > 1 && Part[0] == '0') || std::stoi(Part) > 255 || (Parts == 0 && Part != "127"))
            return false;
        ++Parts;
        At = End + 1;
    }
    return Parts == 4;
}
