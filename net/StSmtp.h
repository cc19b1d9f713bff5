// Sends one e-mail message with optional file attachments through an SMTP server, on a worker
// thread; reports the outcome as a Boolean.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/StInternetBase.h"

// One message of a QuickSendAll, with the arguments of QuickSend.
struct TSmtpMessage {
    std::string Subject;
    std::string From;
    std::string Recipients;
    std::string Body;
    std::string Attachments;
};

class TStSmtp : public TStInternetBase {
public:
    TStSmtp() { Port = 25; }

    // The mailer name written into the "X-Mailer" header line; none when empty.
    std::string Agent;

    // Recipients is comma separated; From is one address, optionally with a display name; Body
    // has CR LF line breaks; Attachments is empty or one file path per line. True when the
    // server accepted the message. Port 465 speaks TLS from the start (smtps). With a UserName
    // the exchange authenticates, over STARTTLS unless it is TLS already; only a server on this
    // machine may take the login in the clear.
    bool QuickSend(const std::string& Subject, const std::string& From, const std::string& Recipients,
        const std::string& Body, const std::string& Attachments);
    // Every message as QuickSend would send it, one after the other over one connection and in
    // one wait, also after a failure; whether each was accepted, in order.
    std::vector<bool> QuickSendAll(const std::vector<TSmtpMessage>& Messages);

private:
    bool Send(const std::string& Subject, const std::string& From, const std::string& Recipients,
        const std::string& Body, const std::string& Attachments);

    std::int64_t ExpectedSize = 0;
};
