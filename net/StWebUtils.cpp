// Address, encoding and waiting helpers, and the system's Internet settings.
#include "net/StWebUtils.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "base/CodePage.h"
#include "base/SysUtils.h"
#include "net/ProxyRules.h"

namespace {

// Only Text is lowered, so Prefix must be given in lower case or it never matches.
bool StartsWithLower(std::string_view Text, std::string_view Prefix)
{
    return Text.size() >= Prefix.size()
        && AsciiLowerCase(std::string(Text.substr(0, Prefix.size()))) == Prefix;
}

// A decimal number made of digits only that fits an int; Fallback otherwise.
int PortNumber(std::string_view Text, int Fallback)
{
    // The digit test turns away signs and blanks, so "+80" gives Fallback; digits too large for an
    // int fall back on the next line. The range is not limited to valid ports: "70000" comes back
    // as 70000.
    if (Text.empty() || Text.find_first_not_of("0123456789") != std::string_view::npos)
        return Fallback;
    return TryStrToInt(Text).value_or(Fallback);
}

// The hook and the thread that installed it, changed and read together under Lock so that no
// thread sees one without the other.
struct TPumpHook {
    std::mutex Lock;
    TPumpMessagesHook Hook;
    std::thread::id Owner;
};

TPumpHook& PumpHook()
{
    static TPumpHook Instance;
    return Instance;
}

} // namespace

void SplitURL(std::string_view URL, std::string& Host, std::string& Path, int& Port)
{
    std::string Scheme;
    SplitURL(URL, Host, Path, Port, Scheme);
}

void SplitURL(std::string_view URL, std::string& Host, std::string& Path, int& Port, std::string& Scheme)
{
    Scheme = "http";
    int DefaultPort = 80;
    if (StartsWithLower(URL, "http://")) {
        URL.remove_prefix(7);
    } else if (StartsWithLower(URL, "https://")) {
        URL.remove_prefix(8);
        Scheme = "https";
        DefaultPort = 443;
    }
    const std::size_t Slash = URL.find('/');
    std::string_view HostPart = URL.substr(0, Slash);
    Path = Slash == std::string_view::npos ? std::string("/") : std::string(URL.substr(Slash));
    // Searched in the host part only, so a colon in the path or query is not taken for a port.
    const std::size_t Colon = HostPart.find(':');
    Port = DefaultPort;
    if (Colon != std::string_view::npos) {
        Port = PortNumber(HostPart.substr(Colon + 1), DefaultPort);
        HostPart = HostPart.substr(0, Colon);
    }
    Host = std::string(HostPart);
}

std::string EncodeURLValue(std::string_view S)
{
    static const char Hex[] = "0123456789ABCDEF";
    std::string Result;
    // Worst case: every byte turns into three characters.
    Result.reserve(S.size() * 3);
    for (char C : S) {
        // Made unsigned because a negative char would index Hex out of bounds. The two UTF-8 bytes
        // C3 A9 become "%C3%A9".
        const auto Byte = static_cast<unsigned char>(C);
        if (Byte == ' ')
            Result += '+';
        else if ((Byte >= 'A' && Byte <= 'Z') || (Byte >= 'a' && Byte <= 'z') || (Byte >= '0' && Byte <= '9'))
            Result += C;
        else {
            Result += '%';
            Result += Hex[Byte >> 4];
            Result += Hex[Byte & 15];
        }
    }
    return Result;
}

std::string EncodeBase64(std::string_view S)
{
    static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string Result;
    Result.reserve(4 * ((S.size() + 2) / 3));
    std::size_t I = 0;
    // Written as I + 2 < size because size - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; I + 2 < S.size(); I += 3) {
        const unsigned Triple = static_cast<unsigned char>(S[I]) << 16
            | static_cast<unsigned char>(S[I + 1]) << 8 | static_cast<unsigned char>(S[I + 2]);
        Result += Alphabet[Triple >> 18 & 63];
        Result += Alphabet[Triple >> 12 & 63];
        Result += Alphabet[Triple >> 6 & 63];
        Result += Alphabet[Triple & 63];
    }
    // One or two bytes are left and the absent ones count as zero. "Ma" is 0x4D6100, whose first
    // three sextets 19, 22 and 4 give "TWE="; "M" alone gives "TQ==".
    if (I < S.size()) {
        const bool Two = I + 1 < S.size();
        const unsigned Triple
            = static_cast<unsigned char>(S[I]) << 16 | (Two ? static_cast<unsigned char>(S[I + 1]) << 8 : 0u);
        Result += Alphabet[Triple >> 18 & 63];
        Result += Alphabet[Triple >> 12 & 63];
        Result += Two ? Alphabet[Triple >> 6 & 63] : '=';
        Result += '=';
    }
    return Result;
}

bool IsEmailAddress(std::string_view S)
{
    return S.find('@') != std::string_view::npos && S.find('.') != std::string_view::npos && S.size() >= 7;
}

std::string ExtractURLFileName(std::string_view URL)
{
    const std::size_t Slash = URL.rfind('/');
    return std::string(Slash == std::string_view::npos ? URL : URL.substr(Slash + 1));
}

// Complements ExtractURLFileName: the two results joined always give URL again, also when it has
// no slash.
std::string ExtractURLPath(std::string_view URL)
{
    const std::size_t Slash = URL.rfind('/');
    return Slash == std::string_view::npos ? std::string() : std::string(URL.substr(0, Slash + 1));
}

// There is one hook per process: installing replaces the earlier one and makes the calling thread
// its owner.
void SetPumpMessagesHook(TPumpMessagesHook Hook)
{
    TPumpHook& State = PumpHook();
    const std::lock_guard Guard(State.Lock);
    State.Hook = std::move(Hook);
    State.Owner = std::this_thread::get_id();
}

bool PumpMessagesInstalledHere()
{
    TPumpHook& State = PumpHook();
    const std::lock_guard Guard(State.Lock);
    return State.Hook && State.Owner == std::this_thread::get_id();
}

void PumpMessages(bool Sleep)
{
    if (Sleep)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The hook is copied and run after the lock is released: it may itself call PumpMessages or
    // SetPumpMessagesHook, which would deadlock on the held mutex.
    TPumpMessagesHook Hook;
    {
        TPumpHook& State = PumpHook();
        const std::lock_guard Guard(State.Lock);
        if (State.Owner == std::this_thread::get_id())
            Hook = State.Hook;
    }
    if (Hook)
        Hook();
}

std::string GetSystemUserAgent(const std::string& Default) { return Default; }

void SplitProxyServer(std::string_view Server, std::string& Host, int& Port)
{
    std::string Text(Server);
    if (Text.find(';') != std::string::npos) {
        std::size_t Start = 0;
        // Start may equal the size, which gives one empty entry after a trailing ";"; the next
        // step goes past the size and ends the loop.
        while (Start <= Text.size()) {
            std::size_t End = Text.find(';', Start);
            if (End == std::string::npos)
                End = Text.size();
            const std::string Entry = Text.substr(Start, End - Start);
            const std::size_t Equals = Entry.find('=');
            // For "ftp=a:21;http=b:3128" the second entry matches and leaves "b:3128" to be split
            // below. An "http=" without a value is passed over.
            if (Equals != std::string::npos && AsciiLowerCase(Entry.substr(0, Equals)) == "http"
                && Equals + 1 < Entry.size()) {
                Text = Entry.substr(Equals + 1);
                break;
            }
            Start = End + 1;
        }
    }
    const std::size_t Colon = Text.find(':');
    Host = Text.substr(0, Colon);
    Port = Colon == std::string::npos
        ? DefaultProxyPort
        : PortNumber(std::string_view(Text).substr(Colon + 1), DefaultProxyPort);
}

void GetSystemProxy(bool& Enabled, std::string& Host, int& Port)
{
    // Cleared first, so each early return reports no proxy.
    Enabled = false;
    Host.clear();
    Port = 0;
    const char* Value = std::getenv("http_proxy");
    if (Value == nullptr)
        return;
    std::string_view Text = Value;
    if (const std::size_t Scheme = Text.find("://"); Scheme != std::string_view::npos)
        Text.remove_prefix(Scheme + 3);
    Text = Text.substr(0, Text.find('/'));
    // The last "@" is used, so one inside the password does not end the login early.
    if (const std::size_t At = Text.rfind('@'); At != std::string_view::npos)
        Text.remove_prefix(At + 1);
    std::string ProxyHost;
    int ProxyPort = 0;
    // SplitProxyServer splits at the first colon, which would tear an IPv6 literal apart. Here
    // "[::1]:3128" gives "[::1]" and 3128.
    if (const std::size_t Close = Text.find(']'); Text.starts_with('[') && Close != std::string_view::npos) {
        // An IPv6 literal keeps its brackets, so that host and port can be joined again.
        ProxyHost = std::string(Text.substr(0, Close + 1));
        const std::string_view Rest = Text.substr(Close + 1);
        ProxyPort = Rest.starts_with(':') ? PortNumber(Rest.substr(1), DefaultProxyPort) : DefaultProxyPort;
    } else {
        SplitProxyServer(Text, ProxyHost, ProxyPort);
    }
    if (Trim(ProxyHost).empty())
        return;
    Enabled = true;
    Host = ProxyHost;
    Port = ProxyPort;
}

std::string GetDefaultMailAddress()
{
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    const char* Value = std::getenv("EMAIL");
    return Value == nullptr ? std::string() : std::string(Value);
}

std::string GetDefaultSmtpServer() { return {}; }
