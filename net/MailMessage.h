// The text of one e-mail message as it goes over SMTP: headers, a text body and base64
// attachments in a multipart/mixed body when there are any.
#pragma once

#include <string>
#include <vector>

struct TMailAttachment {
    // The name the receiver sees (no folders).
    std::string FileName;
    std::string Data;
};

struct TMailMessage {
    std::string Subject;
    std::string From;
    std::string To;
    std::string Mailer;
    std::string Date;
    std::string Body;
    std::vector<TMailAttachment> Attachments;
};

// CR LF line breaks throughout; header values lose their line breaks, 8-bit text is declared as
// Windows-1250. Boundary separates the parts and must not occur in any of them.
std::string ComposeMail(const TMailMessage& Message, const std::string& Boundary);

// The bare address of "Name <address>" or of "address".
std::string MailAddress(const std::string& Text);
// The addresses of a comma-separated list, empty entries left out.
std::vector<std::string> MailAddressList(const std::string& Text);
// The current time in the form of a "Date" header value.
std::string MailDate();
