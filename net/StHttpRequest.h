// One http or https address at a time, into a string or a file, with GET or a form POST, on a
// worker thread. Failures are never raised: the content is empty or the file missing or short,
// and LastError tells why.
#pragma once

#include <cstdint>
#include <string>

#include "base/StringList.h"
#include "net/StHttpRequestCurl.h"
#include "net/StInternetBase.h"

class TStHttpRequest : public TStInternetBase {
public:
    TStHttpRequest() = default;

    std::string Agent = "Mozilla/4.0 (compatible; MSIE 5.0; Windows 98; DigExt)";
    std::string Referer;
    std::string Accept = "*/*";
    TMethod Method = mtGet;
    TStringList PostParams;
    // A page longer than this fails (DownloadContent returns empty); files are not capped.
    std::int64_t MaxContentBytes = DefaultMaxContentBytes;
    // Every call, redirects included, fails after this many seconds.
    int TimeLimitSeconds = DefaultTimeLimitSeconds;

    // The body, or empty when the transfer failed or the body was empty.
    std::string DownloadContent(const std::string& URL);
    // FileName is created or overwritten; without a Content-Length nothing is written.
    void DownloadFile(const std::string& URL, const std::string& FileName);
    // DownloadFile telling the outcome: true when the file holds every announced byte. The body
    // goes to the file as it arrives.
    bool DownloadToFile(const std::string& URL, const std::string& FileName);
    // Ends a running call at once (it then fails, its content empty), or the next call when none
    // runs. Safe from any thread and from a message handler during the wait.
    void Abort();
    // Why the last call failed, in one line; empty when it succeeded (an empty page is no failure).
    const std::string& LastError() const { return Transfer.LastError(); }

    TStHttpRequestCurl& Request() { return Transfer; }

private:
    void Prepare();
    bool Run(const std::string& URL, const std::string& FileName, bool RequireLength, std::string& Content);

    TStHttpRequestCurl Transfer;
};
