// Owners of libcurl's handles and the process-wide share every HTTP transfer uses.
#pragma once

#include <memory>
#include <string>

#include <curl/curl.h>

struct TCurlEasyDeleter {
    void operator()(CURL* Handle) const { curl_easy_cleanup(Handle); }
};
struct TCurlSlistDeleter {
    void operator()(curl_slist* List) const { curl_slist_free_all(List); }
};

using TCurlEasy = std::unique_ptr<CURL, TCurlEasyDeleter>;
using TCurlSlist = std::unique_ptr<curl_slist, TCurlSlistDeleter>;

// A new easy handle, with libcurl initialised once for the process; null when it cannot be made.
TCurlEasy NewCurlEasy();

// Cookies and DNS answers shared by every HTTP transfer of the process, guarded by the share's
// lock callbacks.
CURLSH* ProcessCurlShare();

// The calling thread's own easy handle, its options back at their defaults; its live connections
// stay, so transfers in a row on one thread reuse them. Null when none can be made.
CURL* ThreadCurlHandle();
// The calling thread's own multi handle: transfers run through it can be woken from another
// thread (curl_multi_wakeup), and it keeps their connections. Null when none can be made.
CURLM* ThreadCurlMulti();
// curl_easy_reset without its leak; live connections, DNS answers and the share stay.
void ResetCurlHandle(CURL* Handle);

// Appends Line to List; false when libcurl runs out of memory (List is then left as it was).
bool AppendHeader(TCurlSlist& List, const std::string& Line);
