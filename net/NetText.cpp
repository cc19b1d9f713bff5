// Checks and clean-ups for text that goes into protocol lines.
#include "net/NetText.h"

#include "base/CodePage.h"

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
    if (AnsiSameText(Host, "localhost"))
        return true;
    if (Host.rfind("127.", 0) != 0)
        return false;
    int Dots = 0;
    for (char C : Host) {
        if (C == '.')
            ++Dots;
        else if (C < '0' || C > '9')
            return false;
    }
    return Dots == 3;
}
