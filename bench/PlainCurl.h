// The baseline of the transfer benchmarks: libcurl used plainly, one easy handle kept for every
// transfer of a benchmark, as a careful hand-written client would.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>

#include <curl/curl.h>

// Runs HTTP transfers and SMTP mails, one at a time, on a single curl handle, so connections can
// be reused between calls. Fetch and Mail set the options, then curl_easy_perform calls Write or
// Read back with this object as user data. Content collects an answer, while Upload and Sent track
// the mail being sent. Any failed transfer aborts the program.
class TPlainCurl {
public:
    TPlainCurl()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        Handle = curl_easy_init();
        if (Handle == nullptr)
            std::abort();
    }
    ~TPlainCurl() { curl_easy_cleanup(Handle); }
    TPlainCurl(const TPlainCurl&) = delete;
    TPlainCurl& operator=(const TPlainCurl&) = delete;

    // GET, or POST when Body is given; the answer lands in Content, reserved to its announced size
    // when Reserve is set.
    const std::string& Fetch(const std::string& Url, const std::string* Body = nullptr, bool Reserve = false)
    {
        // The returned reference is to Content, so the next Fetch overwrites what an earlier
        // caller still holds.
        Content.clear();
        ReserveBody = Reserve;
        curl_easy_setopt(Handle, CURLOPT_URL, Url.c_str());
        curl_easy_setopt(Handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(Handle, CURLOPT_PROXY, "");
        curl_easy_setopt(Handle, CURLOPT_WRITEFUNCTION, &TPlainCurl::Write);
        curl_easy_setopt(Handle, CURLOPT_WRITEDATA, this);
        if (Body != nullptr) {
            curl_easy_setopt(Handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(Body->size()));
            // curl keeps this pointer without copying the bytes; Body has to live until the
            // transfer ends.
            curl_easy_setopt(Handle, CURLOPT_POSTFIELDS, Body->c_str());
        } else {
            // The handle remembers its options, so this turns it back to GET after an earlier
            // POST.
            curl_easy_setopt(Handle, CURLOPT_HTTPGET, 1L);
        }
        if (curl_easy_perform(Handle) != CURLE_OK)
            std::abort();
        return Content;
    }

    // One mail of Text to Recipient through the SMTP server at Port, on the kept connection.
    void Mail(int Port, const std::string& Recipient, const std::string& Text)
    {
        const std::string url = "smtp://127.0.0.1:" + std::to_string(Port);
        const std::string to = "<" + Recipient + ">";
        curl_slist* rcpt = curl_slist_append(nullptr, to.c_str());
        Upload = &Text;
        Sent = 0;
        // Clears the options of earlier transfers but keeps open connections, so the next mail can
        // use the same one.
        curl_easy_reset(Handle);
        curl_easy_setopt(Handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(Handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(Handle, CURLOPT_MAIL_FROM, "<me@example.org>");
        curl_easy_setopt(Handle, CURLOPT_MAIL_RCPT, rcpt);
        curl_easy_setopt(Handle, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(Handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(Text.size()));
        curl_easy_setopt(Handle, CURLOPT_READFUNCTION, &TPlainCurl::Read);
        curl_easy_setopt(Handle, CURLOPT_READDATA, this);
        if (curl_easy_perform(Handle) != CURLE_OK)
            std::abort();
        // curl does not copy the recipient list, so it is freed only after the transfer.
        curl_slist_free_all(rcpt);
    }

private:
    static std::size_t Write(char* Data, std::size_t Size, std::size_t Items, void* User)
    {
        auto& self = *static_cast<TPlainCurl*>(User);
        // Content is empty only before the first piece, so the reservation happens once, when the
        // headers are already in. The length stays at or below 0 when none was announced, and
        // nothing is reserved.
        if (self.ReserveBody && self.Content.empty()) {
            curl_off_t length = -1;
            curl_easy_getinfo(self.Handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            if (length > 0)
                self.Content.reserve(static_cast<std::size_t>(length));
        }
        self.Content.append(Data, Size * Items);
        return Size * Items;
    }

    static std::size_t Read(char* Buffer, std::size_t Size, std::size_t Items, void* User)
    {
        auto& self = *static_cast<TPlainCurl*>(User);
        // Sends what fits and returns 0 once all is sent, which ends the upload: 100 bytes through
        // a 64-byte buffer go as 64, 36, 0.
        const std::size_t piece = std::min(Size * Items, self.Upload->size() - self.Sent);
        self.Upload->copy(Buffer, piece, self.Sent);
        self.Sent += piece;
        return piece;
    }

    CURL* Handle = nullptr;
    std::string Content;
    bool ReserveBody = false;
    const std::string* Upload = nullptr;
    std::size_t Sent = 0;
};
