// The mail sender on libcurl's SMTP.
#include "net/StSmtp.h"

#include <algorithm>

#include "base/FileUtils.h"
#include "base/StringList.h"
#include "base/SysUtils.h"
#include "net/CurlHandles.h"
#include "net/MailMessage.h"
#include "net/NetText.h"
#include "net/StProcThread.h"

namespace {

constexpr long ConnectTimeoutSeconds = 60;
// Used with a limit of 1 byte per second: a transfer that stays slower than that for this many
// seconds is aborted, however long a moving one takes.
constexpr long StallSeconds = 60;
constexpr int ImplicitTlsPort = 465;

// Read position of one upload, handed to ReadMessage by libcurl. It only borrows Owner and Text,
// so both must outlive the curl_easy_perform call in Send.
struct TUpload {
    TStSmtp* Owner = nullptr;
    const std::string* Text = nullptr;
    std::size_t Sent = 0;
    std::int64_t Total = 0;
};

// Called by libcurl whenever it wants more text; returning 0 ends the message. With 40000 bytes of
// text and a 16384-byte buffer, the calls return 16384, 16384, 7232 and then 0.
std::size_t ReadMessage(char* Buffer, std::size_t Size, std::size_t Items, void* User)
{
    auto& Upload = *static_cast<TUpload*>(User);
    const std::size_t Piece = std::min(Size * Items, Upload.Text->size() - Upload.Sent);
    Upload.Text->copy(Buffer, Piece, Upload.Sent);
    Upload.Sent += Piece;
    // The closing call with nothing left to copy is not reported. An exception from the handler
    // must not travel through libcurl's C code, so it becomes an abort and the send fails.
    if (Piece > 0 && Upload.Owner->OnProgress) {
        try {
            Upload.Owner->OnProgress(
                Upload.Owner, static_cast<std::int64_t>(Upload.Sent), Upload.Total, 0, tdUpload);
        } catch (...) {
            return CURL_READFUNC_ABORT;
        }
    }
    return Piece;
}

} // namespace

bool TStSmtp::QuickSend(const std::string& Subject, const std::string& From, const std::string& Recipients,
    const std::string& Body, const std::string& Attachments)
{
    try {
        // Capturing by reference works because RunInThread returns only after the work is done.
        // Param starts as a bool and must stay one, or the any_cast throws and the result is
        // false.
        std::any Result = RunInThread(
            [&](std::any& Param) { Param = Send(Subject, From, Recipients, Body, Attachments); }, false);
        return std::any_cast<bool>(Result);
    } catch (...) {
        return false;
    }
}

std::vector<bool> TStSmtp::QuickSendAll(const std::vector<TSmtpMessage>& Messages)
{
    // Sized before the worker starts, so each result lands at its message's index. Send turns its
    // own exceptions into false, which lets the loop go on after a failed message.
    std::vector<bool> Accepted(Messages.size(), false);
    try {
        RunInThread(
            [&](std::any&) {
                for (std::size_t I = 0; I < Messages.size(); ++I) {
                    const TSmtpMessage& M = Messages[I];
                    Accepted[I] = Send(M.Subject, M.From, M.Recipients, M.Body, M.Attachments);
                }
            },
            {});
    } catch (...) {
        // What was not sent stays false.
    }
    return Accepted;
}

// Runs on the worker thread. Attachments, addresses, host and port are checked before libcurl is
// touched, so a bad argument fails without any network traffic.
bool TStSmtp::Send(const std::string& Subject, const std::string& From, const std::string& Recipients,
    const std::string& Body, const std::string& Attachments)
{
    try {
        TMailMessage Message { Subject, From, Recipients, Agent, MailDate(), NewMessageId(From), Body, {} };
        for (const std::string& Line : TStringList(Attachments)) {
            if (Trim(Line).empty())
                continue;
            TMailAttachment Attachment;
            const std::size_t Slash = Line.rfind('/');
            // Only the part after the last slash is given to the recipient: "/tmp/a.pdf" is
            // attached as "a.pdf".
            Attachment.FileName = Slash == std::string::npos ? Line : Line.substr(Slash + 1);
            // One unreadable file fails the whole message rather than sending it incomplete.
            if (!ReadFileBytes(Line, Attachment.Data))
                return false;
            Message.Attachments.push_back(std::move(Attachment));
        }
        const std::vector<std::string> To = MailAddressList(Recipients);
        const std::string Sender = MailAddress(From);
        // Host is put into the URL unescaped, so it has to pass as a plain host name first.
        if (To.empty() || !IsHostName(Host) || Port <= 0 || Port > 65535)
            return false;

        std::string Boundary;
        if (!Message.Attachments.empty()) {
            Boundary = NewBoundary();
            // A boundary that also occurs in the body would end that part early, so new ones are
            // drawn until the body does not contain it.
            while (Body.find(Boundary) != std::string::npos)
                Boundary = NewBoundary();
        }
        const std::string Text = ComposeMail(Message, Boundary);
        ExpectedSize = static_cast<std::int64_t>(Text.size());

        // The thread's own handle: messages sent one after the other go over one connection.
        CURL* H = ThreadCurlHandle();
        TCurlSlist Rcpt;
        if (H == nullptr)
            return false;
        // These are the envelope recipients, one list entry per address; the server delivers by
        // them and not by the message's header lines.
        for (const std::string& Address : To)
            if (!AppendHeader(Rcpt, "<" + SingleLine(Address) + ">"))
                return false;
        const std::string Url
            = (Port == ImplicitTlsPort ? "smtps://" : "smtp://") + Host + ":" + IntToStr(Port);
        const std::string MailFrom = "<" + SingleLine(Sender) + ">";
        TUpload Upload { this, &Text, 0, ExpectedSize };

        curl_easy_setopt(H, CURLOPT_URL, Url.c_str());
        curl_easy_setopt(H, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        // Keeps libcurl from using signals for timeouts, which would affect the whole process and
        // not just this worker thread.
        curl_easy_setopt(H, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(H, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
        curl_easy_setopt(H, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(H, CURLOPT_LOW_SPEED_TIME, StallSeconds);
        curl_easy_setopt(H, CURLOPT_MAIL_FROM, MailFrom.c_str());
        // libcurl copies string options but not this list, nor the upload state below, so both
        // stay in scope until the transfer has ended.
        curl_easy_setopt(H, CURLOPT_MAIL_RCPT, Rcpt.get());
        curl_easy_setopt(H, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(H, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(Text.size()));
        curl_easy_setopt(H, CURLOPT_READFUNCTION, &ReadMessage);
        curl_easy_setopt(H, CURLOPT_READDATA, &Upload);
        if (!UserName.empty()) {
            curl_easy_setopt(H, CURLOPT_USERNAME, UserName.c_str());
            curl_easy_setopt(H, CURLOPT_PASSWORD, Password.c_str());
            // A password never crosses the network in the clear: away from this machine the
            // server must offer STARTTLS, or the mail is not sent.
            curl_easy_setopt(H, CURLOPT_USE_SSL,
                static_cast<long>(IsLoopbackHost(Host) ? CURLUSESSL_TRY : CURLUSESSL_ALL));
        }
        return curl_easy_perform(H) == CURLE_OK;
    } catch (...) {
        return false;
    }
}
