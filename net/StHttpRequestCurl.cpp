// One complete HTTP exchange on libcurl.
#include "net/StHttpRequestCurl.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sys/mman.h>

#include "base/CodePage.h"
#include "base/SysUtils.h"
#include "net/CurlHandles.h"
#include "net/CurlLibrary.h"
#include "net/NetText.h"
#include "net/ProxyRules.h"
#include "net/StWebUtils.h"

namespace {

constexpr long ConnectTimeoutSeconds = 60;
// A transfer that receives less than one byte per second for this long fails.
constexpr long StallSeconds = 60;
// Hops count from 0, so up to 21 addresses are requested and the 21st redirect is an error.
constexpr int MaxRedirects = 20;
// The body is reported in pieces of at most this size.
constexpr std::size_t ReadPieceBytes = 1025;

using TClock = std::chrono::steady_clock;

struct TFileCloser {
    // The result of closing is dropped here, which suits failed transfers; Run closes a finished
    // file itself to see late write errors.
    void operator()(std::FILE* File) const { std::fclose(File); }
};
using TFile = std::unique_ptr<std::FILE, TFileCloser>;

long ResponseCode(CURL* Handle, CURLINFO Info)
{
    long Code = 0;
    curl_easy_getinfo(Handle, Info, &Code);
    return Code;
}

bool IsRedirectStatus(long Code)
{
    return Code == 301 || Code == 302 || Code == 303 || Code == 307 || Code == 308;
}

// While the body arrives: the answer is a redirect that is going to be followed.
bool RedirectAnswer(CURL* Handle)
{
    // A redirect status without a Location header leads nowhere, so its body is treated as the
    // answer and stored.
    curl_header* Location = nullptr;
    return IsRedirectStatus(ResponseCode(Handle, CURLINFO_RESPONSE_CODE))
        && curl_easy_header(Handle, "Location", 0, CURLH_HEADER, -1, &Location) == CURLHE_OK;
}

// Once the answer is in: the address a redirect sends the request on to; empty when it is none.
std::string RedirectTarget(CURL* Handle)
{
    if (!IsRedirectStatus(ResponseCode(Handle, CURLINFO_RESPONSE_CODE)))
        return {};
    char* Location = nullptr;
    curl_easy_getinfo(Handle, CURLINFO_REDIRECT_URL, &Location);
    // Copied into a string because the pointer belongs to the handle, which is reset before the
    // next hop.
    return Location == nullptr ? std::string() : std::string(Location);
}

// One attempt's answer; a resend after 407 or a redirect starts a new one.
struct TExchange {
    TStHttpRequestCurl* Owner = nullptr;
    CURL* Handle = nullptr;
    const std::string* FileName = nullptr;
    bool RequireLength = false;
    bool DiscardProxyChallenge = false;
    std::int64_t MaxContent = 0;
    std::string* Content = nullptr;
    TFile* File = nullptr;

    // Set at the first piece: the body is a proxy's challenge or a redirect's, not the answer.
    bool Decided = false;
    bool Discard = false;
    // Set by BeginBody. It stays false when no body arrived or the body was discarded, which tells
    // Run to call BeginBody itself at the end.
    bool Started = false;
    bool LengthKnown = false;
    bool Failed = false;
    bool TooLarge = false;
    std::string Reason;
    std::int64_t Total = 0;
    std::int64_t Count = 0;
};

// A large page is stored in huge pages where the system offers them: filling 20 MB of small pages
// costs thousands of page faults, more than receiving it.
void PreferHugePages(std::string& Content)
{
    constexpr std::uintptr_t HugePage = std::uintptr_t { 2 } << 20;
    const auto Begin = reinterpret_cast<std::uintptr_t>(Content.data());
    // The start is rounded up and the end down, so only whole 2 MB pages inside the buffer are
    // named. A buffer from 3 MB to 9 MB yields 4 MB to 8 MB; a small one yields an empty range and
    // is left alone. The call is mere advice, so its result is not needed.
    const std::uintptr_t First = (Begin + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t Last = (Begin + Content.capacity()) & ~(HugePage - 1);
    if (Last > First)
        ::madvise(reinterpret_cast<void*>(First), Last - First, MADV_HUGEPAGE);
}

std::string TooLargeReason(std::int64_t Max) { return "the page is larger than " + IntToStr(Max) + " bytes"; }

// Reads the announced length once the answer's headers are in; false when the body must not be
// stored (too long a page, no length for a file that needs one, or the file cannot be created).
bool BeginBody(TExchange& X)
{
    X.Started = true;
    // libcurl reports -1 when the length is unknown. LengthKnown keeps that case apart from an
    // announced length of 0, since Total is 0 in both.
    curl_off_t Length = -1;
    curl_easy_getinfo(X.Handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &Length);
    X.LengthKnown = Length >= 0;
    X.Total = X.LengthKnown ? Length : 0;
    if (X.FileName == nullptr) {
        // An announced length over the limit is refused before a byte is stored; an unannounced
        // one is caught piece by piece in WriteBody.
        if (X.Total > X.MaxContent) {
            X.TooLarge = true;
            X.Reason = TooLargeReason(X.MaxContent);
            return false;
        }
        // Reserving comes before the huge page advice, which works on the capacity, and before the
        // first append, which would already fill small pages.
        X.Content->reserve(static_cast<std::size_t>(X.Total));
        PreferHugePages(*X.Content);
        return true;
    }
    if (!X.LengthKnown && X.RequireLength) {
        X.Reason = "the answer announces no length";
        return false;
    }
    // Opening empties an existing file, so it waits until the length check has passed.
    X.File->reset(std::fopen(X.FileName->c_str(), "wb"));
    if (*X.File == nullptr)
        X.Reason = "cannot create " + *X.FileName;
    return *X.File != nullptr;
}

// Called by libcurl for each piece of the body. Returning anything but the piece's size makes
// libcurl end the transfer with a write error, so failures return 0 and leave their cause in
// Reason. Exceptions are caught because they must not travel through libcurl's C code.
std::size_t WriteBody(char* Data, std::size_t Size, std::size_t Items, void* User)
{
    auto& X = *static_cast<TExchange*>(User);
    const std::size_t Bytes = Size * Items;
    if (!X.Decided) {
        X.Decided = true;
        X.Discard = (X.DiscardProxyChallenge && ResponseCode(X.Handle, CURLINFO_RESPONSE_CODE) == 407)
            || RedirectAnswer(X.Handle);
    }
    // Reporting the bytes as taken lets the exchange finish normally while nothing of this body
    // reaches the string or file.
    if (X.Discard)
        return Bytes;
    try {
        if (!X.Started && !BeginBody(X)) {
            X.Failed = true;
            return 0;
        }
        if (X.FileName != nullptr) {
            if (std::fwrite(Data, 1, Bytes, X.File->get()) != Bytes) {
                X.Failed = true;
                X.Reason = "cannot write " + *X.FileName;
                return 0;
            }
        } else {
            // Tested before appending, so the string does not grow past the limit: with a limit of
            // 1000 and 900 stored, 100 more bytes fit and 101 fail.
            if (X.Count + static_cast<std::int64_t>(Bytes) > X.MaxContent) {
                X.Failed = true;
                X.TooLarge = true;
                X.Reason = TooLargeReason(X.MaxContent);
                return 0;
            }
            X.Content->append(Data, Bytes);
        }
        if (!X.Owner->OnProgress) {
            X.Count += static_cast<std::int64_t>(Bytes);
            return Bytes;
        }
        // A piece of 2500 bytes arriving first is reported as 1025, 2050 and 2500. The data is
        // already stored by then.
        for (std::size_t Offset = 0; Offset < Bytes; Offset += ReadPieceBytes) {
            X.Count += static_cast<std::int64_t>(std::min(ReadPieceBytes, Bytes - Offset));
            X.Owner->OnProgress(X.Owner, X.Count, X.Total, 0, tdDownload);
        }
    } catch (...) {
        X.Failed = true;
        X.Reason = "the transfer's progress handler failed";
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
        // Without the unsigned type, 8-bit characters could be negative and index outside the
        // digit table. Byte 0xE9 becomes "%E9". A percent sign passes unchanged, so text that is
        // already encoded is not encoded twice.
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

struct TTarget {
    std::string Address;
    std::string Scheme;
    std::string Host;
    int Port = 0;
};

// The absolute address libcurl is given; false when URL is not an address we can fetch.
bool ParseTarget(const std::string& URL, TTarget& Target)
{
    if (HasOtherScheme(URL))
        return false;
    std::string Path;
    SplitURL(URL, Target.Host, Path, Target.Port, Target.Scheme);
    if (!IsHostName(Target.Host) || Target.Port <= 0 || Target.Port > 65535)
        return false;
    Target.Address = Target.Scheme + "://" + Target.Host + ":" + IntToStr(Target.Port) + RequestPath(Path);
    return true;
}

} // namespace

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

void TStHttpRequestCurl::Abort()
{
    // The flag is set before the wake-up, so the woken loop finds it. The lock keeps Perform from
    // withdrawing the handle between the test and the call.
    Aborted.store(true);
    const std::lock_guard Guard(RunningLock);
    if (Running != nullptr)
        curl_multi_wakeup(Running);
}

CURLcode TStHttpRequestCurl::Perform(CURL* Handle)
{
    CURLM* Multi = ThreadCurlMulti();
    if (Multi == nullptr || curl_multi_add_handle(Multi, Handle) != CURLM_OK)
        return CURLE_FAILED_INIT;
    {
        // Published before the loop starts. An Abort that came earlier has found no handle to
        // wake, but its flag is read before the first wait.
        const std::lock_guard Guard(RunningLock);
        Running = Multi;
    }
    CURLcode Result = CURLE_OK;
    for (int Active = 1;;) {
        if (curl_multi_perform(Multi, &Active) != CURLM_OK) {
            Result = CURLE_FAILED_INIT;
            break;
        }
        // Completion is tested before the abort flag, so a transfer that is already finished
        // leaves the loop with its own result.
        if (Active == 0)
            break;
        if (AbortRequested()) {
            Result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (curl_multi_poll(Multi, nullptr, 0, 1000, nullptr) != CURLM_OK) {
            Result = CURLE_FAILED_INIT;
            break;
        }
    }
    int Left = 0;
    // The transfer's own outcome is found only in its DONE message, which must be read before the
    // handle is removed. After an abort there is normally no such message, and the result set in
    // the loop stands.
    while (CURLMsg* Message = curl_multi_info_read(Multi, &Left))
        if (Message->msg == CURLMSG_DONE && Message->easy_handle == Handle)
            Result = Message->data.result;
    {
        const std::lock_guard Guard(RunningLock);
        Running = nullptr;
    }
    curl_multi_remove_handle(Multi, Handle);
    return Result;
}

bool TStHttpRequestCurl::Fail(const std::string& Reason)
{
    FLastError = SingleLine(Reason);
    return false;
}

bool TStHttpRequestCurl::Transfer(
    const std::string& URL, const std::string& FileName, bool RequireLength, std::string& Content)
{
    FLastError.clear();
    bool Result = false;
    try {
        Content.clear();
        Result = Run(URL, FileName, RequireLength, Content);
    } catch (...) {
        Result = Fail("the transfer failed: out of memory");
    }
    // Cleared after the transfer, not before it: an Abort that comes while nothing runs must still
    // end the next call.
    Aborted.store(false);
    return Result;
}

bool TStHttpRequestCurl::Run(
    const std::string& URL, const std::string& FileName, bool RequireLength, std::string& Content)
{
    // One deadline covers all redirects and the proxy resend. A limit of zero or less fails at the
    // first time check, before anything is sent.
    const TClock::time_point Deadline = TClock::now() + std::chrono::seconds(std::max(TimeLimitSeconds, 0));
    CURLSH* Share = ProcessCurlShare();
    CURL* H = ThreadCurlHandle();
    if (Share == nullptr || H == nullptr)
        return Fail(CurlLibraryLoaded() ? "libcurl cannot be started" : "libcurl cannot be opened: " + CurlLibraryError());

    TCurlSlist Headers;
    // A header name with nothing after the colon tells libcurl to leave that header out. For
    // "Expect" this avoids waiting for a 100 Continue before a larger POST body is sent.
    bool HeadersOk = AppendHeader(Headers, Accept.empty() ? "Accept:" : "Accept: " + SingleLine(Accept))
        && AppendHeader(Headers, "Expect:");
    if (ConnectType == ctProxy && Proxy.NoCache)
        HeadersOk = HeadersOk && AppendHeader(Headers, "Pragma: no-cache")
            && AppendHeader(Headers, "Cache-Control: no-cache");
    if (!HeadersOk)
        return Fail("out of memory");

    // Reduced to one line because a line break inside a value would start another header. Like the
    // header lists, Body must outlive the transfers, since libcurl keeps a pointer to it instead
    // of a copy.
    const std::string AgentLine = SingleLine(Agent);
    const std::string RefererLine = SingleLine(Referer);
    const std::string Body = PostParams.Text();
    char ErrorText[CURL_ERROR_SIZE];

    TFile File;
    TExchange X;
    TMethod HopMethod = Method;
    std::string Current = URL;
    std::string Origin;
    for (int Hop = 0;; ++Hop) {
        TTarget Target;
        if (!ParseTarget(Current, Target))
            return Fail(Hop == 0 ? "not an http or https address: " + URL
                                 : "redirected to an address that is not http or https: " + Current);
        // Scheme, host and port together identify the server, so a redirect from http to https on
        // the same host already counts as another one and gets no login.
        const std::string Here = Target.Scheme + "://" + Target.Host + ":" + IntToStr(Target.Port);
        if (Hop == 0)
            Origin = Here;
        const std::string ProxyUrl = ChooseProxy(*this, Target.Scheme, Target.Host, Target.Port);

        // Options stay on the handle between transfers; without the reset, the login or POST body
        // of the previous hop would go to the next server.
        if (Hop > 0)
            ResetCurlHandle(H);
        curl_easy_setopt(H, CURLOPT_URL, Target.Address.c_str());
        curl_easy_setopt(H, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(H, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(H, CURLOPT_SHARE, Share);
        curl_easy_setopt(H, CURLOPT_COOKIEFILE, "");
        curl_easy_setopt(H, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(H, CURLOPT_ERRORBUFFER, ErrorText);
        curl_easy_setopt(H, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
        curl_easy_setopt(H, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(H, CURLOPT_LOW_SPEED_TIME, StallSeconds);
        curl_easy_setopt(H, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(H, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(H, CURLOPT_HTTPHEADER, Headers.get());
        // Every hop of a redirect chooses its own way: a bypassed host is reached directly even
        // when the first one went through the proxy. An empty no-proxy list keeps libcurl from
        // deciding again by the environment.
        curl_easy_setopt(H, CURLOPT_PROXY, ProxyUrl.c_str());
        curl_easy_setopt(H, CURLOPT_NOPROXY, "");
        if (!AgentLine.empty())
            curl_easy_setopt(H, CURLOPT_USERAGENT, AgentLine.c_str());
        if (!RefererLine.empty())
            curl_easy_setopt(H, CURLOPT_REFERER, RefererLine.c_str());
        if (HopMethod == mtPost) {
            curl_easy_setopt(H, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Body.size()));
            curl_easy_setopt(H, CURLOPT_POSTFIELDS, Body.c_str());
        }
        // The server login goes to the server of the address only, never to where it redirects.
        if (!UserName.empty() && Here == Origin) {
            curl_easy_setopt(H, CURLOPT_USERNAME, UserName.c_str());
            curl_easy_setopt(H, CURLOPT_PASSWORD, Password.c_str());
            curl_easy_setopt(H, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
        }

        TCurlSlist ProxyHeaders;
        CURLcode Code = CURLE_OK;
        // At most two rounds: the first goes without the proxy login, and only a 407 from the
        // proxy leads to the second, which carries it.
        for (int Attempt = 1;; ++Attempt) {
            // Each attempt gets what is left of the whole limit: with 120 s allowed and 50 s used,
            // libcurl is given 70000 ms.
            const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - TClock::now());
            if (Left.count() <= 0)
                return Fail("the transfer took longer than " + IntToStr(TimeLimitSeconds) + " s");
            X = TExchange {};
            X.Owner = this;
            X.Handle = H;
            X.FileName = FileName.empty() ? nullptr : &FileName;
            X.RequireLength = RequireLength;
            // Only a proxy in use is answered with the proxy login; a server's own 407 is its answer.
            X.DiscardProxyChallenge = !ProxyUrl.empty() && Attempt == 1;
            X.MaxContent = MaxContentBytes;
            X.Content = &Content;
            X.File = &File;
            ErrorText[0] = '\0';
            curl_easy_setopt(H, CURLOPT_WRITEFUNCTION, &WriteBody);
            curl_easy_setopt(H, CURLOPT_WRITEDATA, &X);
            curl_easy_setopt(H, CURLOPT_TIMEOUT_MS, static_cast<long>(Left.count()));
            Code = Perform(H);
            // The flag is tested as well, since an Abort may arrive just as the transfer finishes
            // by itself.
            if (Code == CURLE_ABORTED_BY_CALLBACK || AbortRequested()) {
                Content.clear();
                return Fail("the transfer was aborted");
            }
            // libcurl uses the same code for a connect timeout and a stalled transfer. Only one
            // that falls at the deadline, with 50 ms allowed for rounding, is reported as the
            // overall limit; the others keep libcurl's text.
            if (Code == CURLE_OPERATION_TIMEDOUT && TClock::now() + std::chrono::milliseconds(50) >= Deadline)
                return Fail("the transfer took longer than " + IntToStr(TimeLimitSeconds) + " s");
            // For a tunnel the 407 answers the CONNECT request and appears only in the second
            // code. The transfer then ends with an error, so this test must come before Code is
            // judged.
            const bool ProxyChallenge = !ProxyUrl.empty()
                && (ResponseCode(H, CURLINFO_RESPONSE_CODE) == 407
                    || ResponseCode(H, CURLINFO_HTTP_CONNECTCODE) == 407);
            if (Attempt == 1 && ProxyChallenge && !X.Failed) {
                // Sent to the proxy only (on a tunnel's CONNECT too), never to the server.
                Content.clear();
                if (!AppendHeader(ProxyHeaders,
                        "Proxy-Authorization: Basic " + EncodeBase64(Proxy.UserName + ":" + Proxy.Password)))
                    return Fail("out of memory");
                curl_easy_setopt(H, CURLOPT_PROXYHEADER, ProxyHeaders.get());
                continue;
            }
            break;
        }
        // Looked at before Code, because a stop from WriteBody reaches libcurl as a general write
        // error, while Reason holds the actual cause.
        if (X.Failed) {
            if (X.TooLarge)
                Content.clear();
            return Fail(X.Reason);
        }
        if (Code != CURLE_OK)
            return Fail(
                ErrorText[0] != '\0' ? std::string(ErrorText) : std::string(curl_easy_strerror(Code)));
        const std::string Next = RedirectTarget(H);
        if (Next.empty())
            break;
        if (Hop == MaxRedirects)
            return Fail("more than " + IntToStr(MaxRedirects) + " redirects");
        // A POST answered by 301, 302 or 303 goes on as a GET, as browsers do.
        const long Status = ResponseCode(H, CURLINFO_RESPONSE_CODE);
        // 307 and 308 keep the method, so a POST is sent again with the same body.
        if (Status == 301 || Status == 302 || Status == 303)
            HopMethod = mtGet;
        Current = Next;
    }

    // Reached with Started false when the answer had no body. An announced length of 0 then
    // creates an empty file and succeeds, while a missing length still fails where one is
    // required.
    if (!X.Started && !BeginBody(X)) {
        if (X.TooLarge)
            Content.clear();
        return Fail(X.Reason);
    }
    // An empty page returns false but leaves LastError empty, which is how a caller tells it from
    // a failure.
    if (X.FileName == nullptr)
        return X.Count > 0;
    // Closing writes out what is still buffered, so a full disk may show only here. Ownership is
    // released first so that the file is not closed a second time.
    if (std::fclose(File.release()) != 0)
        return Fail("cannot write " + FileName);
    if (X.LengthKnown && X.Count != X.Total)
        return Fail("the download ended after " + IntToStr(X.Count) + " of " + IntToStr(X.Total) + " bytes");
    return true;
}
