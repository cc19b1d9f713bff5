// Sending the error report: the user's message and the error text, with the system-information
// document attached as "sysinfo.xml" when asked.
#pragma once

#include <functional>
#include <string>

class TStSmtp;

struct TReportMail {
    std::string To;
    std::string Subject;
    std::string From;
    std::string Message;
    std::string Error;
    bool AttachSystemInfo = true;
    std::string Document;
};

// AppDir + "System/sysinfo.xml".
std::string ReportAttachmentPath(const std::string& appDir);

// Writes the attachment (the document and CR LF; the old file deleted first and the path handed
// to addTempFile so that it goes at shutdown), then sends Message, two line breaks and Error
// through smtp. True when the server accepted the mail.
bool SendReport(TStSmtp& smtp, const TReportMail& mail, const std::string& appDir,
    const std::function<void(const std::string&)>& addTempFile);
