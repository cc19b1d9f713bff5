// One http or https address at a time, into a string or a file, with GET or a form POST, on a
// worker thread. Failures are never raised: the content is empty or the file missing or short.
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

    // The body, or empty when the transfer failed or the body was empty.
    std::string DownloadContent(const std::string& URL);
    // FileName is created or overwritten; without a Content-Length nothing is written.
    void DownloadFile(const std::string& URL, const std::string& FileName);
    // Ends nothing: a running transfer goes on.
    void Abort();

    TStHttpRequestCurl& Request() { return Transfer; }

private:
    void Prepare();

    TStHttpRequestCurl Transfer;
};
