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
    // "<...@domain>"; no Message-ID header when empty.
    std::string MessageId;
    std::string Body;
    std::vector<TMailAttachment> Attachments;
};

// CR LF line breaks throughout; header values lose their line breaks and are folded (8-bit text
// as RFC 2047 encoded words of Windows-1250, attachment names as RFC 2231 parameters), so no line
// passes 998 characters. The body goes out as given. Boundary separates the parts and must not
// occur in any of them.
std::string ComposeMail(const TMailMessage& Message, const std::string& Boundary);

// The bare address of "Name <address>" or of "address"; a "<" inside a quoted name is text.
std::string MailAddress(const std::string& Text);
// The entries of a comma-separated list as written; commas inside quotes or "<...>" do not split.
std::vector<std::string> MailListEntries(const std::string& Text);
// The addresses of a comma-separated list, empty entries left out.
std::vector<std::string> MailAddressList(const std::string& Text);
// A new Message-ID value at the domain of the From address ("localhost" without one).
std::string NewMessageId(const std::string& From);
// A new random multipart boundary.
std::string NewBoundary();
// The current time in the form of a "Date" header value.
std::string MailDate();
