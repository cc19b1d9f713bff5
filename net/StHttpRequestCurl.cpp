// One complete HTTP exchange on libcurl.
#include "net/StHttpRequestCurl.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "base/CodePage.h"
#include "base/SysUtils.h"
#include "net/CurlHandles.h"
#include "net/NetText.h"
#include "net/StWebUtils.h"

namespace {

constexpr long ConnectTimeoutSeconds = 60;
// A transfer that receives less than one byte per second for this long fails.
constexpr long StallSeconds = 60;
constexpr long MaxRedirects = 20;
// The body is stored in pieces of at most this size, each followed by a progress report.
constexpr std::size_t ReadPieceBytes = 1025;

struct TFileCloser {
    void operator()(std::FILE* File) const { std::fclose(File); }
};
using TFile = std::unique_ptr<std::FILE, TFileCloser>;

// One attempt's answer; a resend after 407 starts a new one.
struct TExchange {
    TStHttpRequestCurl* Owner = nullptr;
    CURL* Handle = nullptr;
    const std::string* FileName = nullptr;
    bool RequireLength = false;
    bool DiscardProxyChallenge = false;
    std::string* Content = nullptr;
    TFile* File = nullptr;

    bool Started = false;
    bool LengthKnown = false;
    bool Failed = false;
    std::int64_t Total = 0;
    std::int64_t Count = 0;
};

long ResponseCode(CURL* Handle, CURLINFO Info)
{
    long Code = 0;
    curl_easy_getinfo(Handle, Info, &Code);
    return Code;
}

// Reads the announced length once the answer's headers are in; false when the body must not be
// stored (no length for a file that needs one, or the file cannot be created).
bool BeginBody(TExchange& X)
{
    X.Started = true;
    curl_off_t Length = -1;
    curl_easy_getinfo(X.Handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &Length);
    X.LengthKnown = Length >= 0;
    X.Total = X.LengthKnown ? Length : 0;
    if (X.FileName == nullptr)
        return true;
    if (!X.LengthKnown && X.RequireLength)
        return false;
    X.File->reset(std::fopen(X.FileName->c_str(), "wb"));
    return *X.File != nullptr;
}

std::size_t WriteBody(char* Data, std::size_t Size, std::size_t Items, void* User)
{
    auto& X = *static_cast<TExchange*>(User);
    const std::size_t Bytes = Size * Items;
    if (X.DiscardProxyChallenge && ResponseCode(X.Handle, CURLINFO_RESPONSE_CODE) == 407)
        return Bytes;
    try {
        if (!X.Started && !BeginBody(X)) {
            X.Failed = true;
            return 0;
        }
        // libcurl's own reads stay large; only the pieces handed on are small.
        for (std::size_t Offset = 0; Offset < Bytes; Offset += ReadPieceBytes) {
            const std::size_t Piece = std::min(ReadPieceBytes, Bytes - Offset);
            if (X.FileName != nullptr) {
                if (std::fwrite(Data + Offset, 1, Piece, X.File->get()) != Piece) {
                    X.Failed = true;
                    return 0;
                }
            } else {
                X.Content->append(Data + Offset, Piece);
            }
            X.Count += static_cast<std::int64_t>(Piece);
            if (X.Owner->OnProgress)
                X.Owner->OnProgress(X.Owner, X.Count, X.Total, 0, tdDownload);
        }
    } catch (...) {
        X.Failed = true;
        return 0;
    }
    return Bytes;
}

// Bytes a request line cannot carry as they are (spaces, controls, 8-bit text) are sent as %XX.
std::string RequestPath(const std::string& Path)
{
    static const char Hex[] = "0123456789ABCDEF";
    std::string Result;
    for (char C : Path) {
        const auto Byte = static_cast<unsigned char>(C);
        if (Byte <= 0x20 || Byte >= 0x7F) {
            Result += '%';
            Result += Hex[Byte >> 4];
            Result += Hex[Byte & 15];
        } else {
            Result += C;
        }
    }
    return Result;
}

// "ftp://...", "file://..." and the like: SplitURL would take the scheme for a host name.
bool HasOtherScheme(const std::string& URL)
{
    const std::size_t End = URL.find("://");
    if (End == std::string::npos || End == 0)
        return false;
    for (std::size_t I = 0; I < End; ++I) {
        const char C = URL[I];
        const bool SchemeChar = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9')
            || C == '+' || C == '-' || C == '.';
        if (!SchemeChar)
            return false;
    }
    const std::string Scheme = AsciiLowerCase(URL.substr(0, End));
    return Scheme != "http" && Scheme != "https";
}

// The absolute address libcurl is given, or empty when URL is not an address we can fetch.
std::string CurlUrl(const std::string& URL)
{
    if (HasOtherScheme(URL))
        return {};
    std::string Host, Path, Scheme;
    int Port = 0;
    SplitURL(URL, Host, Path, Port, Scheme);
    if (!IsHostName(Host) || Port <= 0 || Port > 65535)
        return {};
    return Scheme + "://" + Host + ":" + IntToStr(Port) + RequestPath(Path);
}

} // namespace

std::string ProxyAddress(const TProxy& Proxy)
{
    return Proxy.Port > 0 ? Proxy.Host + ":" + IntToStr(Proxy.Port) : Proxy.Host;
}

std::string NoProxyList(const std::string& Bypass)
{
    std::string Result;
    std::string Entry;
    auto Flush = [&] {
        std::string Name = Trim(Entry);
        Entry.clear();
        // "<local>" and the like have no counterpart in a no-proxy list.
        if (Name.empty() || Name.find('<') != std::string::npos)
            return;
        if (Name.size() > 1 && Name[0] == '*')
            Name.erase(0, 1);
        if (!Result.empty())
            Result += ',';
        Result += Name;
    };
    for (char C : Bypass) {
        if (C == ';' || C == ',' || C == ' ' || C == '\t')
            Flush();
        else
            Entry += C;
    }
    Flush();
    return Result;
}

std::string TStHttpRequestCurl::DownloadContent(const std::string& URL)
{
    std::string Content;
    Transfer(URL, {}, false, Content);
    return Content;
}

void TStHttpRequestCurl::DownloadFile(const std::string& URL, const std::string& FileName)
{
    std::string Unused;
    Transfer(URL, FileName, true, Unused);
}

bool TStHttpRequestCurl::Transfer(
    const std::string& URL, const std::string& FileName, bool RequireLength, std::string& Content)
{
    try {
        Content.clear();
        const std::string Address = CurlUrl(URL);
        CURLSH* Share = ProcessCurlShare();
        TCurlEasy Handle = NewCurlEasy();
        if (Address.empty() || Share == nullptr || !Handle)
            return false;
        CURL* H = Handle.get();

        TCurlSlist Headers;
        bool HeadersOk = AppendHeader(Headers, Accept.empty() ? "Accept:" : "Accept: " + SingleLine(Accept))
            && AppendHeader(Headers, "Expect:");
        if (ConnectType == ctProxy && Proxy.NoCache)
            HeadersOk = HeadersOk && AppendHeader(Headers, "Pragma: no-cache")
                && AppendHeader(Headers, "Cache-Control: no-cache");
        if (!HeadersOk)
            return false;

        const std::string AgentLine = SingleLine(Agent);
        const std::string RefererLine = SingleLine(Referer);
        const std::string Body = PostParams.Text();
        const std::string ProxyLine = ProxyAddress(Proxy);
        const std::string NoProxy = NoProxyList(Proxy.Bypass);

        curl_easy_setopt(H, CURLOPT_URL, Address.c_str());
        curl_easy_setopt(H, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(H, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(H, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(H, CURLOPT_SHARE, Share);
        curl_easy_setopt(H, CURLOPT_COOKIEFILE, "");
        curl_easy_setopt(H, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(H, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
        curl_easy_setopt(H, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(H, CURLOPT_LOW_SPEED_TIME, StallSeconds);
        curl_easy_setopt(H, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(H, CURLOPT_MAXREDIRS, MaxRedirects);
        // A POST answered by 301, 302 or 303 goes on as a GET, as browsers do.
        curl_easy_setopt(H, CURLOPT_POSTREDIR, 0L);
        curl_easy_setopt(H, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(H, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(H, CURLOPT_HTTPHEADER, Headers.get());
        if (!AgentLine.empty())
            curl_easy_setopt(H, CURLOPT_USERAGENT, AgentLine.c_str());
        if (!RefererLine.empty())
            curl_easy_setopt(H, CURLOPT_REFERER, RefererLine.c_str());
        if (Method == mtPost) {
            curl_easy_setopt(H, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Body.size()));
            curl_easy_setopt(H, CURLOPT_COPYPOSTFIELDS, Body.c_str());
        }
        if (!UserName.empty()) {
            curl_easy_setopt(H, CURLOPT_USERNAME, UserName.c_str());
            curl_easy_setopt(H, CURLOPT_PASSWORD, Password.c_str());
            curl_easy_setopt(H, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
        }
        // ctAuto leaves the proxy to libcurl, which reads http_proxy, https_proxy and no_proxy.
        if (ConnectType == ctDirect || (ConnectType == ctProxy && Trim(Proxy.Host).empty())) {
            curl_easy_setopt(H, CURLOPT_PROXY, "");
        } else if (ConnectType == ctProxy) {
            curl_easy_setopt(H, CURLOPT_PROXY, ProxyLine.c_str());
            curl_easy_setopt(H, CURLOPT_NOPROXY, NoProxy.c_str());
        }

        TFile File;
        TCurlSlist ProxyHeaders;
        TExchange X;
        for (int Attempt = 1;; ++Attempt) {
            X = TExchange {};
            X.Owner = this;
            X.Handle = H;
            X.FileName = FileName.empty() ? nullptr : &FileName;
            X.RequireLength = RequireLength;
            X.DiscardProxyChallenge = Attempt == 1;
            X.Content = &Content;
            X.File = &File;
            curl_easy_setopt(H, CURLOPT_WRITEFUNCTION, &WriteBody);
            curl_easy_setopt(H, CURLOPT_WRITEDATA, &X);
            const CURLcode Code = curl_easy_perform(H);
            const bool ProxyChallenge = ResponseCode(H, CURLINFO_RESPONSE_CODE) == 407
                || ResponseCode(H, CURLINFO_HTTP_CONNECTCODE) == 407;
            if (Attempt == 1 && ProxyChallenge) {
                // Sent to the proxy only (on a tunnel's CONNECT too), never to the server.
                Content.clear();
                if (!AppendHeader(ProxyHeaders,
                        "Proxy-Authorization: Basic " + EncodeBase64(Proxy.UserName + ":" + Proxy.Password)))
                    return false;
                curl_easy_setopt(H, CURLOPT_PROXYHEADER, ProxyHeaders.get());
                continue;
            }
            if (Code != CURLE_OK || X.Failed)
                return false;
            break;
        }

        if (!X.Started && !BeginBody(X))
            return false;
        if (X.FileName == nullptr)
            return X.Count > 0;
        const bool Complete = !X.LengthKnown || X.Count == X.Total;
        return std::fclose(File.release()) == 0 && Complete;
    } catch (...) {
        return false;
    }
}
