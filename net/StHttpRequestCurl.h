// The transfer object behind TStHttpRequest: one complete exchange on libcurl, sharing cookies,
// DNS answers and connections with every other transfer of the process.
#pragma once

#include <cstdint>
#include <string>

#include "base/StringList.h"
#include "net/StInternetBase.h"

enum TMethod : std::uint8_t { mtGet, mtPost };

class TStHttpRequestCurl : public TStInternetBase {
public:
    std::string Agent;
    std::string Referer;
    std::string Accept;
    TMethod Method = mtGet;
    TStringList PostParams;

    std::string DownloadContent(const std::string& URL);
    void DownloadFile(const std::string& URL, const std::string& FileName);

    // With a FileName the body goes to that file, which is created only when the answer has a
    // Content-Length or RequireLength is false; otherwise into Content, emptied first. True when
    // the file got every announced byte (whatever arrived when none was announced), or the
    // content got anything. An address that is neither http nor https fails at once.
    bool Transfer(
        const std::string& URL, const std::string& FileName, bool RequireLength, std::string& Content);
};

// The proxy address libcurl is given: Host, followed by ":" and Port when Port > 0.
std::string ProxyAddress(const TProxy& Proxy);
// A bypass list (";" or "," separated, "*." prefixes allowed) as libcurl's no-proxy list.
std::string NoProxyList(const std::string& Bypass);
