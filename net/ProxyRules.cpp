// Proxy choice per transfer.
#include "net/ProxyRules.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <vector>

#include "base/CodePage.h"
#include "base/SysUtils.h"

namespace {

// Decides per transfer between a direct connection, returned as an empty string, and a proxy
// address. ChooseProxy takes either the configured proxy, which BypassMatches can veto, or one
// from the environment, which NoProxyMatches can veto; both results then pass through
// WithProxyPort. Both matchers split their list here, and since entries come out in lower case,
// they lower the host before comparing. Nothing is cached: the environment is read again on each
// call.
std::vector<std::string> ListEntries(const std::string& List, const std::string& Separators)
{
    std::vector<std::string> Entries;
    std::string Entry;
    // The appended separator closes the last entry, so Separators must not be empty.
    for (const char C : List + Separators.front()) {
        if (Separators.find(C) == std::string::npos) {
            Entry += C;
            continue;
        }
        if (!Entry.empty())
            Entries.push_back(AsciiLowerCase(Entry));
        Entry.clear();
    }
    return Entries;
}

// Pattern against Text, "*" matching any run (also none); both already lower case.
bool WildcardMatches(const std::string& Pattern, const std::string& Text)
{
    std::size_t P = 0;
    std::size_t T = 0;
    // Only the latest "*" is remembered. On a mismatch it swallows one more character and matching
    // resumes behind it: "*ab" against "aab" fails at the second "a", restarts with the star
    // holding "a", and then matches.
    std::size_t Star = std::string::npos;
    std::size_t StarText = 0;
    while (T < Text.size()) {
        if (P < Pattern.size() && Pattern[P] == '*') {
            Star = P++;
            StarText = T;
        } else if (P < Pattern.size() && Pattern[P] == Text[T]) {
            ++P;
            ++T;
        } else if (Star != std::string::npos) {
            P = Star + 1;
            T = ++StarText;
        } else {
            return false;
        }
    }
    while (P < Pattern.size() && Pattern[P] == '*')
        ++P;
    return P == Pattern.size();
}

bool InNetwork(const std::string& Network, const std::string& Host)
{
    // The caller passes only entries that contain a "/".
    const std::size_t Slash = Network.find('/');
    in_addr Base {};
    in_addr Address {};
    const auto Bits = TryStrToInt(Network.substr(Slash + 1));
    if (!Bits || *Bits < 0 || *Bits > 32 || inet_pton(AF_INET, Network.substr(0, Slash).c_str(), &Base) != 1
        || inet_pton(AF_INET, Host.c_str(), &Address) != 1)
        return false;
    const std::uint32_t Mask = *Bits == 0 ? 0 : ~std::uint32_t(0) << (32 - *Bits);
    return (ntohl(Base.s_addr) & Mask) == (ntohl(Address.s_addr) & Mask);
}

std::string Environment(const char* Name)
{
    const char* Value = std::getenv(Name);
    return Value == nullptr ? std::string() : std::string(Value);
}

// A variable that is unset or blank counts as missing, and the next name is tried.
std::string FirstEnvironment(std::initializer_list<const char*> Names)
{
    for (const char* Name : Names) {
        std::string Value = Trim(Environment(Name));
        if (!Value.empty())
            return Value;
    }
    return {};
}

} // namespace

std::string ProxyAddress(const TProxy& Proxy)
{
    // A port of 0 or less is left out here, which lets WithProxyPort supply the default.
    return Proxy.Port > 0 ? Proxy.Host + ":" + IntToStr(Proxy.Port) : Proxy.Host;
}

std::string WithProxyPort(const std::string& Address)
{
    std::size_t HostStart = Address.find("://");
    if (HostStart != std::string::npos) {
        // A SOCKS proxy keeps libcurl's port for it.
        const std::string Scheme = AsciiLowerCase(Address.substr(0, HostStart));
        if (Scheme != "http" && Scheme != "https")
            return Address;
    }
    HostStart = HostStart == std::string::npos ? 0 : HostStart + 3;
    std::size_t HostEnd = Address.find('/', HostStart);
    if (HostEnd == std::string::npos)
        HostEnd = Address.size();
    // Searching backwards from the end of the host skips an "@" in the path and passes over one
    // inside the password.
    const std::size_t At = Address.rfind('@', HostEnd);
    if (At != std::string::npos && At >= HostStart)
        HostStart = At + 1;
    const std::string HostPart = Address.substr(HostStart, HostEnd - HostStart);
    const std::size_t Close = HostPart.rfind(']');
    const std::size_t Colon = HostPart.rfind(':');
    // A colon inside the brackets belongs to the IPv6 address: "[::1]" becomes "[::1]:8080", while
    // "[::1]:3128" is returned unchanged.
    if (Colon != std::string::npos && (Close == std::string::npos || Colon > Close))
        return Address;
    return Address.substr(0, HostEnd) + ":" + IntToStr(DefaultProxyPort) + Address.substr(HostEnd);
}

bool BypassMatches(const std::string& Bypass, const std::string& Host, int Port)
{
    const std::string Name = AsciiLowerCase(Host);
    const std::string NameAndPort = Name + ":" + IntToStr(Port);
    for (const std::string& Entry : ListEntries(Bypass, "; ,\t")) {
        if (Entry == "<local>") {
            // The colon test keeps IPv6 literals, which have no dot either, from passing as local
            // names.
            if (Name.find('.') == std::string::npos && Name.find(':') == std::string::npos)
                return true;
            continue;
        }
        if (WildcardMatches(Entry, Entry.find(':') == std::string::npos ? Name : NameAndPort))
            return true;
    }
    return false;
}

bool NoProxyMatches(const std::string& List, const std::string& Host)
{
    std::string Name = AsciiLowerCase(Host);
    // Brackets and trailing dots go first, so "[::1]" meets an entry "::1" and "example.com."
    // equals "example.com".
    if (Name.size() > 2 && Name.front() == '[' && Name.back() == ']')
        Name = Name.substr(1, Name.size() - 2);
    while (!Name.empty() && Name.back() == '.')
        Name.pop_back();
    for (std::string Entry : ListEntries(List, ", \t")) {
        if (Entry == "*")
            return true;
        if (Entry.find('/') != std::string::npos) {
            if (InNetwork(Entry, Name))
                return true;
            continue;
        }
        while (!Entry.empty() && Entry.front() == '.')
            Entry.erase(0, 1);
        while (!Entry.empty() && Entry.back() == '.')
            Entry.pop_back();
        if (Entry.empty())
            continue;
        if (Name == Entry
            || (Name.size() > Entry.size() && Name.ends_with(Entry)
                && Name[Name.size() - Entry.size() - 1] == '.'))
            return true;
    }
    return false;
}

// Scheme is compared exactly, so it has to arrive in lower case for the https variables to be
// used.
std::string ChooseProxy(
    const TStInternetBase& Settings, const std::string& Scheme, const std::string& Host, int Port)
{
    if (Settings.ConnectType == ctDirect)
        return {};
    if (Settings.ConnectType == ctProxy) {
        if (Trim(Settings.Proxy.Host).empty() || BypassMatches(Settings.Proxy.Bypass, Host, Port))
            return {};
        return WithProxyPort(ProxyAddress(Settings.Proxy));
    }
    // As libcurl reads them: only the lower-case http_proxy, which a web server's CGI cannot set.
    const std::string Proxy = Scheme == "https"
        ? FirstEnvironment({ "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
        : FirstEnvironment({ "http_proxy", "all_proxy", "ALL_PROXY" });
    if (Proxy.empty() || NoProxyMatches(FirstEnvironment({ "no_proxy", "NO_PROXY" }), Host))
        return {};
    return WithProxyPort(Proxy);
}
