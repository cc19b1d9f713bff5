// Composes the message text the mail sender uploads.
#include "net/MailMessage.h"

#include <cstdio>
#include <ctime>
#include <random>

#include "base/SysUtils.h"
#include "net/NetText.h"
#include "net/StWebUtils.h"

namespace {

// Lines stay within the recommended 78 characters wherever a header can be folded.
constexpr std::size_t FoldWidth = 78;
// RFC 2047 limits an encoded word to 75 characters.
constexpr std::size_t EncodedWordWidth = 75;
const std::string WordStart = "=?windows-1250?B?";
const std::string WordEnd = "?=";

bool IsAscii(const std::string& Text)
{
    for (char C : Text)
        if (static_cast<unsigned char>(C) >= 0x80)
            return false;
    return true;
}

// Text as encoded words, each within 75 characters and its line within 76 when the first line
// already holds Used characters; the words are separated by folding (CR LF and a space).
std::string EncodedWords(const std::string& Text, std::size_t Used)
{
    std::string Result;
    std::size_t At = 0;
    do {
        const std::size_t Room = std::min(EncodedWordWidth, 76 - std::min<std::size_t>(Used, 60));
        // Base64 takes four characters for every three bytes.
        const std::size_t Bytes = (Room - WordStart.size() - WordEnd.size()) / 4 * 3;
        if (!Result.empty())
            Result += "\r\n ";
        Result += WordStart + EncodeBase64(std::string_view(Text).substr(At, Bytes)) + WordEnd;
        At += Bytes;
        Used = 1;
    } while (At < Text.size());
    return Result;
}

// Plain text folded at spaces so that lines stay within 78 characters where the words allow;
// Used characters of the first line are taken already. Empty when a word is too long for a line
// of 998, which only encoded words can then carry.
std::string FoldedText(const std::string& Text, std::size_t Used)
{
    std::string Result;
    std::size_t Line = Used;
    std::size_t At = 0;
    while (At < Text.size()) {
        std::size_t End = Text.find(' ', At + 1);
        if (End == std::string::npos)
            End = Text.size();
        const std::string Word = Text.substr(At, End - At);
        if (Line + Word.size() > FoldWidth && Line > 1 && !Result.empty() && Word.front() == ' ') {
            Result += "\r\n";
            Line = 0;
        }
        if (Line + Word.size() > 998)
            return {};
        Result += Word;
        Line += Word.size();
        At = End;
    }
    return Result;
}

// A header value: ASCII folded at spaces, 8-bit text (or ASCII that cannot be folded) as
// encoded words.
std::string HeaderText(const std::string& Value, std::size_t Used)
{
    const std::string Line = SingleLine(Value);
    if (Line.empty())
        return Line;
    if (IsAscii(Line)) {
        std::string Folded = FoldedText(Line, Used);
        if (!Folded.empty())
            return Folded;
    }
    return EncodedWords(Line, Used);
}

std::string Header(const std::string& Name, const std::string& Value)
{
    return Name + ": " + HeaderText(Value, Name.size() + 2) + "\r\n";
}

// Addresses stay readable: only the display name before "<" of an entry is encoded; entries are
// folded onto lines of their own when a line would grow past 78 characters.
std::string AddressHeader(const std::string& Name, const std::string& Value)
{
    std::string Result = Name + ":";
    std::size_t Line = Result.size();
    bool First = true;
    for (const std::string& Raw : MailListEntries(SingleLine(Value))) {
        std::string Entry = Trim(Raw);
        if (Entry.empty())
            continue;
        const std::size_t Open = Entry.rfind('<');
        if (Open != std::string::npos && !IsAscii(Entry.substr(0, Open))) {
            const std::string Display = Trim(Entry.substr(0, Open));
            Entry = EncodedWords(Display, 1) + " " + Entry.substr(Open);
        }
        if (!First)
            Result += ",";
        const std::size_t Width = Entry.find("\r\n") == std::string::npos ? Entry.size() : Entry.find("\r\n");
        if (!First && Line + 1 + Width > FoldWidth) {
            Result += "\r\n";
            Line = 0;
        }
        Result += " " + Entry;
        const std::size_t LastBreak = Entry.rfind("\r\n");
        Line = LastBreak == std::string::npos ? Line + 1 + Entry.size() : Entry.size() - LastBreak - 2;
        First = false;
    }
    return Result + "\r\n";
}

bool IsTokenChar(unsigned char C)
{
    return C > 0x20 && C < 0x7F
        && std::string_view("()<>@,;:\\\"/[]?=").find(static_cast<char>(C)) == std::string_view::npos;
}

// A parameter such as filename="a.txt": short ASCII names as a quoted string, anything else in
// the RFC 2231 form, percent-encoded Windows-1250 in continued pieces on lines of their own.
std::string Parameter(const std::string& Name, const std::string& Value)
{
    const std::string Text = SingleLine(Value);
    if (IsAscii(Text) && Text.size() <= 60) {
        std::string Quoted;
        for (char C : Text) {
            if (C == '"' || C == '\\')
                Quoted += '\\';
            Quoted += C;
        }
        return Name + "=\"" + Quoted + "\"";
    }
    static const char Hex[] = "0123456789ABCDEF";
    std::vector<std::string> Pieces { "windows-1250''" };
    for (char C : Text) {
        const auto Byte = static_cast<unsigned char>(C);
        std::string Code(1, C);
        if (!IsTokenChar(Byte) || C == '%' || C == '\'' || C == '*')
            Code = std::string("%") + Hex[Byte >> 4] + Hex[Byte & 15];
        if (Pieces.back().size() + Code.size() > 60)
            Pieces.emplace_back();
        Pieces.back() += Code;
    }
    std::string Result;
    for (std::size_t I = 0; I < Pieces.size(); ++I)
        Result
            += (I == 0 ? "" : ";\r\n ") + Name + "*" + IntToStr(static_cast<long long>(I)) + "*=" + Pieces[I];
    return Result;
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

// The body as given; the line break that ends the message is SMTP's, added by the transfer.
std::string TextPart(const std::string& Body)
{
    if (FitsSevenBit(Body))
        return "Content-Type: text/plain; charset=windows-1250\r\n"
               "Content-Transfer-Encoding: 7bit\r\n\r\n"
            + CrLf(Body);
    return "Content-Type: text/plain; charset=windows-1250\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n"
        + Base64Lines(Body);
}

std::mt19937_64& RandomSource()
{
    thread_local std::mt19937_64 Source { std::random_device {}() };
    return Source;
}

std::string RandomHex(int Digits)
{
    static const char Hex[] = "0123456789abcdef";
    std::string Result;
    for (int I = 0; I < Digits; ++I)
        Result += Hex[RandomSource()() % 16];
    return Result;
}

} // namespace

std::string ComposeMail(const TMailMessage& Message, const std::string& Boundary)
{
    std::string Text;
    Text += AddressHeader("From", Message.From);
    Text += AddressHeader("To", Message.To);
    Text += Header("Subject", Message.Subject);
    if (!Message.Date.empty())
        Text += "Date: " + SingleLine(Message.Date) + "\r\n";
    if (!Message.MessageId.empty())
        Text += "Message-ID: " + SingleLine(Message.MessageId) + "\r\n";
    if (!Message.Mailer.empty())
        Text += Header("X-Mailer", Message.Mailer);
    Text += "MIME-Version: 1.0\r\n";
    if (Message.Attachments.empty())
        return Text + TextPart(Message.Body);
    Text += "Content-Type: multipart/mixed; boundary=\"" + Boundary + "\"\r\n\r\n";
    Text += "This is a multi-part message in MIME format.\r\n";
    // The line break before a boundary belongs to the boundary.
    Text += "--" + Boundary + "\r\n" + TextPart(Message.Body);
    if (!Text.ends_with("\r\n"))
        Text += "\r\n";
    for (const TMailAttachment& Attachment : Message.Attachments) {
        Text += "--" + Boundary + "\r\n";
        Text += "Content-Type: application/octet-stream;\r\n " + Parameter("name", Attachment.FileName)
            + "\r\n";
        Text += "Content-Transfer-Encoding: base64\r\n";
        Text += "Content-Disposition: attachment;\r\n " + Parameter("filename", Attachment.FileName)
            + "\r\n\r\n";
        Text += Base64Lines(Attachment.Data);
    }
    return Text + "--" + Boundary + "--\r\n";
}

std::vector<std::string> MailListEntries(const std::string& Text)
{
    std::vector<std::string> Entries(1);
    bool Quoted = false;
    int Angle = 0;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        const char C = Text[I];
        if (Quoted && C == '\\' && I + 1 < Text.size()) {
            Entries.back() += C;
            Entries.back() += Text[++I];
            continue;
        }
        if (C == '"' && Angle == 0)
            Quoted = !Quoted;
        else if (!Quoted && C == '<')
            ++Angle;
        else if (!Quoted && C == '>' && Angle > 0)
            --Angle;
        if (C == ',' && !Quoted && Angle == 0) {
            Entries.emplace_back();
            continue;
        }
        Entries.back() += C;
    }
    return Entries;
}

std::string MailAddress(const std::string& Text)
{
    // The last "<...>" outside quotes holds the address; without one the entry is the address.
    bool Quoted = false;
    std::size_t Open = std::string::npos;
    std::size_t Close = std::string::npos;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        const char C = Text[I];
        if (Quoted && C == '\\') {
            ++I;
        } else if (C == '"') {
            Quoted = !Quoted;
        } else if (!Quoted && C == '<') {
            Open = I;
            Close = std::string::npos;
        } else if (!Quoted && C == '>' && Open != std::string::npos && Close == std::string::npos) {
            Close = I;
        }
    }
    if (Open != std::string::npos && Close != std::string::npos)
        return Trim(Text.substr(Open + 1, Close - Open - 1));
    return Trim(Text);
}

std::vector<std::string> MailAddressList(const std::string& Text)
{
    std::vector<std::string> Result;
    for (const std::string& Entry : MailListEntries(Text)) {
        std::string Address = MailAddress(Entry);
        if (!Address.empty())
            Result.push_back(std::move(Address));
    }
    return Result;
}

std::string NewMessageId(const std::string& From)
{
    const std::string Address = MailAddress(From);
    const std::size_t At = Address.rfind('@');
    std::string Domain = At == std::string::npos ? std::string() : Address.substr(At + 1);
    if (!IsHostName(Domain))
        Domain = "localhost";
    return "<" + IntToStr(static_cast<long long>(std::time(nullptr))) + "." + RandomHex(24) + "@" + Domain
        + ">";
}

std::string NewBoundary() { return "=_Part_" + RandomHex(24); }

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
