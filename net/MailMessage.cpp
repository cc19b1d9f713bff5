// Composes the message text the mail sender uploads.
#include "net/MailMessage.h"

#include <cstdio>
#include <ctime>

#include "base/SysUtils.h"
#include "net/NetText.h"
#include "net/StWebUtils.h"

namespace {

bool IsAscii(const std::string& Text)
{
    for (char C : Text)
        if (static_cast<unsigned char>(C) >= 0x80)
            return false;
    return true;
}

// 8-bit header text as an encoded word; plain ASCII stays as it is.
std::string HeaderText(const std::string& Value)
{
    const std::string Line = SingleLine(Value);
    return IsAscii(Line) ? Line : "=?windows-1250?B?" + EncodeBase64(Line) + "?=";
}

// Addresses stay readable: only the display name before "<" of an entry is encoded.
std::string AddressHeader(const std::string& Value)
{
    const std::string Line = SingleLine(Value);
    if (IsAscii(Line))
        return Line;
    std::string Result;
    std::size_t Start = 0;
    while (Start <= Line.size()) {
        std::size_t End = Line.find(',', Start);
        if (End == std::string::npos)
            End = Line.size();
        const std::string Entry = Line.substr(Start, End - Start);
        const std::size_t Open = Entry.find('<');
        if (!Result.empty())
            Result += ',';
        if (Open == std::string::npos || IsAscii(Entry.substr(0, Open))) {
            Result += Entry;
        } else {
            const std::string Name = Trim(Entry.substr(0, Open));
            Result += std::string(Entry.size() - TrimLeft(Entry).size(), ' ') + HeaderText(Name) + " "
                + Entry.substr(Open);
        }
        Start = End + 1;
    }
    return Result;
}

std::string QuotedName(const std::string& Name)
{
    std::string Result;
    for (char C : HeaderText(Name))
        Result += C == '"' || C == '\\' ? '_' : C;
    return "\"" + Result + "\"";
}

// Base64 in lines of 76 characters, as MIME wants them.
std::string Base64Lines(const std::string& Data)
{
    const std::string Encoded = EncodeBase64(Data);
    std::string Result;
    for (std::size_t I = 0; I < Encoded.size(); I += 76)
        Result += Encoded.substr(I, 76) + "\r\n";
    return Result;
}

bool FitsSevenBit(const std::string& Text)
{
    std::size_t LineLength = 0;
    for (char C : Text) {
        if (static_cast<unsigned char>(C) >= 0x80 || C == '\0')
            return false;
        LineLength = C == '\n' ? 0 : LineLength + 1;
        if (LineLength > 998)
            return false;
    }
    return true;
}

// Lone CR or LF become CR LF, as SMTP requires.
std::string CrLf(const std::string& Text)
{
    std::string Result;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] == '\r') {
            Result += "\r\n";
            if (I + 1 < Text.size() && Text[I + 1] == '\n')
                ++I;
        } else if (Text[I] == '\n') {
            Result += "\r\n";
        } else {
            Result += Text[I];
        }
    }
    return Result;
}

std::string TextPart(const std::string& Body)
{
    if (FitsSevenBit(Body))
        return "Content-Type: text/plain; charset=windows-1250\r\n"
               "Content-Transfer-Encoding: 7bit\r\n\r\n"
            + CrLf(Body) + "\r\n";
    return "Content-Type: text/plain; charset=windows-1250\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n"
        + Base64Lines(Body);
}

} // namespace

std::string ComposeMail(const TMailMessage& Message, const std::string& Boundary)
{
    std::string Text;
    Text += "From: " + AddressHeader(Message.From) + "\r\n";
    Text += "To: " + AddressHeader(Message.To) + "\r\n";
    Text += "Subject: " + HeaderText(Message.Subject) + "\r\n";
    if (!Message.Date.empty())
        Text += "Date: " + SingleLine(Message.Date) + "\r\n";
    if (!Message.Mailer.empty())
        Text += "X-Mailer: " + HeaderText(Message.Mailer) + "\r\n";
    Text += "MIME-Version: 1.0\r\n";
    if (Message.Attachments.empty())
        return Text + TextPart(Message.Body);
    Text += "Content-Type: multipart/mixed; boundary=\"" + Boundary + "\"\r\n\r\n";
    Text += "This is a multi-part message in MIME format.\r\n";
    Text += "--" + Boundary + "\r\n" + TextPart(Message.Body);
    for (const TMailAttachment& Attachment : Message.Attachments) {
        const std::string Name = QuotedName(Attachment.FileName);
        Text += "--" + Boundary + "\r\n";
        Text += "Content-Type: application/octet-stream; name=" + Name + "\r\n";
        Text += "Content-Transfer-Encoding: base64\r\n";
        Text += "Content-Disposition: attachment; filename=" + Name + "\r\n\r\n";
        Text += Base64Lines(Attachment.Data);
    }
    return Text + "--" + Boundary + "--\r\n";
}

std::string MailAddress(const std::string& Text)
{
    const std::size_t Open = Text.rfind('<');
    if (Open != std::string::npos) {
        const std::size_t Close = Text.find('>', Open);
        if (Close != std::string::npos)
            return Trim(Text.substr(Open + 1, Close - Open - 1));
    }
    return Trim(Text);
}

std::vector<std::string> MailAddressList(const std::string& Text)
{
    std::vector<std::string> Result;
    std::size_t Start = 0;
    while (Start <= Text.size()) {
        std::size_t End = Text.find(',', Start);
        if (End == std::string::npos)
            End = Text.size();
        std::string Address = MailAddress(Text.substr(Start, End - Start));
        if (!Address.empty())
            Result.push_back(std::move(Address));
        Start = End + 1;
    }
    return Result;
}

std::string MailDate()
{
    const std::time_t Now = std::time(nullptr);
    std::tm Local {};
    localtime_r(&Now, &Local);
    static const char* const Days[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static const char* const Months[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    const long Offset = Local.tm_gmtoff / 60;
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", Days[Local.tm_wday],
        Local.tm_mday, Months[Local.tm_mon], Local.tm_year + 1900, Local.tm_hour, Local.tm_min, Local.tm_sec,
        Offset < 0 ? '-' : '+', (Offset < 0 ? -Offset : Offset) / 60, (Offset < 0 ? -Offset : Offset) % 60);
    return Buffer;
}
