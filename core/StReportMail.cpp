/*
 * Builds the error report mail and, when asked, first writes the system information to a file to
 * attach.
 */
#include "core/StReportMail.h"

#include <unistd.h>

#include "base/AtomicWrite.h"
#include "base/FileUtils.h"
#include "net/StSmtp.h"

std::string ReportAttachmentPath(const std::string& appDir)
{
    return IncludeTrailingSlash(appDir) + "System/sysinfo.xml";
}

bool SendReport(TStSmtp& smtp, const TReportMail& mail, const std::string& appDir,
    const std::function<void(const std::string&)>& addTempFile)
{
    // Stays empty when no system information is wanted, and is passed on like that.
    std::string attachment;
    if (mail.AttachSystemInfo) {
        attachment = ReportAttachmentPath(appDir);
        unlink(attachment.c_str());
        // Registered before writing, so the path is already known for removal if a later step
        // fails.
        if (addTempFile)
            addTempFile(attachment);
        ForceFolders(IncludeTrailingSlash(appDir) + "System");
        // A report that cannot carry its attachment is not sent without it.
        if (!WriteFileAtomic(attachment, mail.Document + "\r\n"))
            return false;
    }
    return smtp.QuickSend(
        mail.Subject, mail.From, mail.To, mail.Message + "\r\n\r\n" + mail.Error, attachment);
}
