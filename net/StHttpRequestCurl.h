// The transfer object behind TStHttpRequest: one complete exchange on libcurl, on the calling
// thread's own easy handle, sharing cookies and DNS answers with every other transfer.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include <curl/curl.h>

#include "base/StringList.h"
#include "net/StInternetBase.h"

enum TMethod : std::uint8_t { mtGet, mtPost };

constexpr std::int64_t DefaultMaxContentBytes = 32 * 1024 * 1024;
constexpr int DefaultTimeLimitSeconds = 120;

class TStHttpRequestCurl : public TStInternetBase {
public:
    std::string Agent;
    std::string Referer;
    std::string Accept;
    TMethod Method = mtGet;
    TStringList PostParams;
    // A page (a transfer into a string) longer than this fails; files have no cap, as they are
    // written as they arrive.
    std::int64_t MaxContentBytes = DefaultMaxContentBytes;
    // A transfer, its redirects included, fails after this many seconds.
    int TimeLimitSeconds = DefaultTimeLimitSeconds;

    std::string DownloadContent(const std::string& URL);
    void DownloadFile(const std::string& URL, const std::string& FileName);

    // With a FileName the body goes to that file, which is created only when the answer has a
    // Content-Length or RequireLength is false; otherwise into Content, emptied first. True when
    // the file got every announced byte (whatever arrived when none was announced), or the
    // content got anything. An address that is neither http nor https fails at once. A page past
    // MaxContentBytes and an aborted transfer leave Content empty; other failures leave what
    // arrived.
    bool Transfer(
        const std::string& URL, const std::string& FileName, bool RequireLength, std::string& Content);

    // Ends the running transfer at once, or the next one when none runs; any thread.
    void Abort();
    bool AbortRequested() const { return Aborted.load(); }
    // Why the last transfer failed, in one line; empty when it did not fail.
    const std::string& LastError() const { return FLastError; }

private:
    bool Run(const std::string& URL, const std::string& FileName, bool RequireLength, std::string& Content);
    bool Fail(const std::string& Reason);
    // curl_easy_perform that Abort can interrupt while it waits for the network.
    CURLcode Perform(CURL* Handle);

    std::atomic<bool> Aborted { false };
    // The multi handle of the running transfer, for Abort to wake it.
    std::mutex RunningLock;
    CURLM* Running = nullptr;
    std::string FLastError;
};
