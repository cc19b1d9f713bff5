/*
 * Tests mail at three levels: whole messages sent through TStSmtp to a local SMTP server, the text
 * that ComposeMail builds, and small helpers for addresses and loopback hosts. The SMTP tests
 * start their own server, point the component's host and port at it, send, and then compare what
 * the server recorded: envelope addresses, raw content, and the peer that tells connections apart.
 * The compose tests look for exact header text and line lengths, with eight-bit text given as
 * windows-1250 bytes.
 */
#include "net/StSmtp.h"

#include <fstream>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "net/MailMessage.h"
#include "net/NetText.h"
#include "net/StWebUtils.h"
#include "tests/fixtures/TestServers.h"

namespace {

// The decoded bytes of every base64 part of a received message, in order.
std::vector<std::string> Base64Parts(const std::string& Content)
{
    // The parts stay in base64 with their line breaks removed, so callers compare them with
    // EncodeBase64 of the expected bytes.
    std::vector<std::string> Parts;
    std::size_t At = 0;
    const std::string Marker = "Content-Transfer-Encoding: base64\r\n";
    while ((At = Content.find(Marker, At)) != std::string::npos) {
        // The search starts at the marker itself because the marker's own CRLF may be the first
        // half of the blank line that ends the part's header.
        const std::size_t Start = Content.find("\r\n\r\n", At) + 4;
        // In a message with a single part no boundary follows, so End is npos: substr then takes
        // the rest of the content, and the next find from npos ends the loop.
        const std::size_t End = Content.find("\r\n--", Start);
        std::string Encoded;
        for (char C : Content.substr(Start, End - Start))
            if (C != '\r' && C != '\n')
                Encoded += C;
        Parts.push_back(Encoded);
        At = End;
    }
    return Parts;
}

class SmtpTest : public testing::Test {
protected:
    void WriteFile(const std::string& Name, const std::string& Data)
    {
        // The temporary stream is destroyed at the end of the statement, so the file is complete
        // and closed before a test attaches it.
        std::ofstream(Temp.File(Name), std::ios::binary) << Data;
    }

    TTempDir Temp;
};

TEST_F(SmtpTest, MessageWithTwoAttachmentsArrivesWhole)
{
    TSmtpFixture Server;
    // 700 bytes run through all 256 values twice and partly a third time, including NUL, CR and
    // LF. They become 936 base64 characters, which with the headers takes the total past the 1000
    // checked below.
    std::string Binary;
    for (int I = 0; I < 700; ++I)
        Binary += static_cast<char>(I % 256);
    WriteFile("report.txt", "report text\r\n");
    WriteFile("data.bin", Binary);

    TStSmtp Mail;
    Mail.Host = "127.0.0.1";
    Mail.Port = Server.Port();
    Mail.Agent = "FormSmith 1.02";
    std::int64_t LastBytes = 0, LastTotal = 0;
    bool Upload = true, FromMail = true;
    const std::thread::id Caller = std::this_thread::get_id();
    bool OnWorker = true;
    // The flags start true and are ANDed, so a single wrong call leaves its mark. With no call at
    // all they would stay true, which is why LastTotal is checked as well. The variables have no
    // lock: reading them after QuickSend relies on no callback running once it has returned.
    Mail.OnProgress = [&](TStInternetBase* Sender, std::int64_t Bytes, std::int64_t Total, std::int64_t,
                          TTransferDir Dir) {
        Upload = Upload && Dir == tdUpload;
        FromMail = FromMail && Sender == &Mail;
        OnWorker = OnWorker && std::this_thread::get_id() != Caller;
        LastBytes = Bytes;
        LastTotal = Total;
    };
    ASSERT_TRUE(Mail.QuickSend("Report", "Jan Novak <jan@example.cz>", "a@example.cz, B <b@example.cz>",
        "Hello\r\n.\r\nBye", Temp.File("report.txt") + "\r\n" + Temp.File("data.bin")));

    const auto Messages = Server.Messages();
    ASSERT_EQ(Messages.size(), 1u);
    const TReceivedMail& M = Messages[0];
    // The envelope carries bare addresses, while the headers keep the display names.
    EXPECT_EQ(M.MailFrom, "jan@example.cz");
    EXPECT_EQ(M.RcptTos, (std::vector<std::string> { "a@example.cz", "b@example.cz" }));
    EXPECT_NE(M.Content.find("\r\nSubject: Report\r\n"), std::string::npos);
    EXPECT_NE(M.Content.find("\r\nTo: a@example.cz, B <b@example.cz>\r\n"), std::string::npos);
    EXPECT_NE(M.Content.find("\r\nX-Mailer: FormSmith 1.02\r\n"), std::string::npos);
    // In SMTP a line with a lone dot ends the message, so the sender has to double the dot and the
    // server has to undo it; otherwise the last body line would be lost.
    EXPECT_NE(M.Content.find("\r\n\r\nHello\r\n.\r\nBye\r\n"), std::string::npos);
    EXPECT_NE(M.Content.find("filename=\"report.txt\""), std::string::npos);
    EXPECT_NE(M.Content.find("filename=\"data.bin\""), std::string::npos);
    EXPECT_EQ(Base64Parts(M.Content),
        (std::vector<std::string> { EncodeBase64("report text\r\n"), EncodeBase64(Binary) }));
    EXPECT_TRUE(Upload);
    EXPECT_TRUE(FromMail);
    EXPECT_TRUE(OnWorker);
    EXPECT_GT(LastTotal, 1000);
    EXPECT_EQ(LastBytes, LastTotal);
}

TEST_F(SmtpTest, WithoutAttachmentsTheMessageIsPlainText)
{
    TSmtpFixture Server;
    TStSmtp Mail;
    Mail.Host = "127.0.0.1";
    Mail.Port = Server.Port();
    ASSERT_TRUE(Mail.QuickSend(
        "Line\r\nBcc: x@evil.cz", "me@example.cz", "you@example.cz", "Ahoj \xE8lov\xECku", ""));
    const auto Messages = Server.Messages();
    ASSERT_EQ(Messages.size(), 1u);
    const std::string& Content = Messages[0].Content;
    EXPECT_EQ(Content.find("multipart"), std::string::npos);
    EXPECT_EQ(Content.find("X-Mailer"), std::string::npos);
    // The line break in the subject must not start a new header. CR and LF each become a space,
    // which gives the two spaces looked for below.
    EXPECT_EQ(Content.find("\r\nBcc:"), std::string::npos);
    EXPECT_NE(Content.find("\r\nSubject: Line  Bcc: x@evil.cz\r\n"), std::string::npos);
    EXPECT_EQ(Base64Parts(Content), (std::vector<std::string> { EncodeBase64("Ahoj \xE8lov\xECku") }));
    EXPECT_EQ(Messages[0].RcptTos, (std::vector<std::string> { "you@example.cz" }));
}

TEST_F(SmtpTest, BodiesGoOutAsGivenWithAMessageId)
{
    TSmtpFixture Server;
    TStSmtp Mail;
    Mail.Host = "127.0.0.1";
    Mail.Port = Server.Port();
    for (const char* Body : { "Hi\r\n", "Hi", "Hi\r\n\r\n" })
        ASSERT_TRUE(Mail.QuickSend("S", "Me <me@example.cz>", "you@example.cz", Body, ""));
    const auto Messages = Server.Messages();
    ASSERT_EQ(Messages.size(), 3u);
    // A body without a final CRLF gets one, and a body that has it gets no second, so the first
    // two end alike.
    const std::string Endings[] = { "\r\n\r\nHi\r\n", "\r\n\r\nHi\r\n", "\r\n\r\nHi\r\n\r\n" };
    std::set<std::string> Ids;
    for (std::size_t I = 0; I < 3; ++I) {
        const std::string& Content = Messages[I].Content;
        EXPECT_TRUE(Content.ends_with(Endings[I])) << I << ": " << Content;
        EXPECT_FALSE(Content.ends_with("\r\n" + Endings[I])) << I;
        const std::size_t At = Content.find("\r\nMessage-ID: <");
        ASSERT_NE(At, std::string::npos);
        // At + 14 is the opening angle bracket: 2 for the CRLF and 12 for the header name, colon
        // and space. The search for the line's end starts at At + 2 to step over that leading
        // CRLF.
        const std::string Id = Content.substr(At + 14, Content.find("\r\n", At + 2) - At - 14);
        EXPECT_TRUE(Id.ends_with("@example.cz>")) << Id;
        Ids.insert(Id);
    }
    EXPECT_EQ(Ids.size(), 3u);
}

TEST_F(SmtpTest, MessagesInARowShareOneConnection)
{
    TSmtpFixture Server;
    TStSmtp Mail;
    Mail.Host = "127.0.0.1";
    Mail.Port = Server.Port();
    for (int I = 0; I < 3; ++I)
        ASSERT_TRUE(
            Mail.QuickSend("(" + std::to_string(I) + ")", "me@example.cz", "you@example.cz", "part", ""));
    const auto Messages = Server.Messages();
    ASSERT_EQ(Messages.size(), 3u);
    // If Peer were 0 in all messages, the comparisons below would pass without proving a shared
    // connection.
    EXPECT_NE(Messages[0].Peer, 0);
    EXPECT_EQ(Messages[1].Peer, Messages[0].Peer);
    EXPECT_EQ(Messages[2].Peer, Messages[0].Peer);
}

TEST_F(SmtpTest, QuickSendAllGoesOnAfterAFailure)
{
    TSmtpFixture Server;
    TStSmtp Mail;
    Mail.Host = "127.0.0.1";
    Mail.Port = Server.Port();
    // The middle message has a recipient list with no address in it, so it fails, yet the third
    // still goes out on the first one's connection.
    const std::vector<bool> Accepted
        = Mail.QuickSendAll({ { "(1/3)", "me@example.cz", "you@example.cz", "a", "" },
            { "(2/3)", "me@example.cz", " , ", "b", "" },
            { "(3/3)", "me@example.cz", "you@example.cz", "c", "" } });
    EXPECT_EQ(Accepted, (std::vector<bool> { true, false, true }));
    const auto Messages = Server.Messages();
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_NE(Messages[1].Content.find("Subject: (3/3)"), std::string::npos);
    EXPECT_EQ(Messages[1].Peer, Messages[0].Peer);
}

TEST_F(SmtpTest, ARecipientsQuotedNameIsNoSecondRecipient)
{
    TSmtpFixture Server;
    TStSmtp Mail;
    Mail.Host = "127.0.0.1";
    Mail.Port = Server.Port();
    ASSERT_TRUE(Mail.QuickSend("S", "me@example.cz", "\"Novak, Jan\" <jan@x.cz>", "Body", ""));
    const auto Messages = Server.Messages();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].RcptTos, (std::vector<std::string> { "jan@x.cz" }));
    EXPECT_NE(Messages[0].Content.find("\r\nTo: \"Novak, Jan\" <jan@x.cz>\r\n"), std::string::npos);
}

TEST_F(SmtpTest, FailuresGiveFalse)
{
    TSmtpFixture Server;
    // This file exists so that the attachment case fails on its second name; one missing file has
    // to stop the whole message.
    WriteFile("present.txt", "x");
    struct {
        const char* Name;
        std::string Host;
        int Port;
        std::string Recipients;
        std::string Attachments;
    } const Cases[] = {
        { "Refused", "127.0.0.1", UnusedPort(), "you@example.cz", "" },
        { "MissingAttachment", "127.0.0.1", Server.Port(), "you@example.cz",
            Temp.File("present.txt") + "\r\n" + Temp.File("absent.txt") },
        { "NoRecipient", "127.0.0.1", Server.Port(), " , ", "" },
        { "NoHost", "", Server.Port(), "you@example.cz", "" },
        { "BadHost", "127.0.0.1/x", Server.Port(), "you@example.cz", "" },
    };
    for (const auto& C : Cases) {
        TStSmtp Mail;
        Mail.Host = C.Host;
        Mail.Port = C.Port;
        EXPECT_FALSE(Mail.QuickSend("S", "me@example.cz", C.Recipients, "Body", C.Attachments)) << C.Name;
    }
    EXPECT_TRUE(Server.Messages().empty());
}

TEST_F(SmtpTest, AuthenticatesWhenAUserNameIsSet)
{
    // The server demands a login, so the case without a user name fails as well, and just one of
    // the three messages is delivered.
    TSmtpFixture Server("user", "secret");
    struct {
        const char* User;
        const char* Password;
        bool Sent;
    } const Cases[] = {
        { "user", "secret", true },
        { "user", "wrong", false },
        { "", "", false },
    };
    for (const auto& C : Cases) {
        TStSmtp Mail;
        Mail.Host = "127.0.0.1";
        Mail.Port = Server.Port();
        Mail.UserName = C.User;
        Mail.Password = C.Password;
        EXPECT_EQ(Mail.QuickSend("S", "me@example.cz", "you@example.cz", "Body", ""), C.Sent)
            << C.User << ":" << C.Password;
    }
    EXPECT_EQ(Server.Messages().size(), 1u);
}

TEST(MailMessageTest, EightBitHeadersAreEncodedWords)
{
    TMailMessage Message;
    Message.Subject = "Zpr\xE1va";
    Message.From = "Ji\xF8\xED <jiri@example.cz>";
    // The literal is split because the e after \xC8 is a hexadecimal digit and would become part
    // of the escape.
    Message.To = "a@example.cz, \xC8"
                 "en\xECk <c@example.cz>";
    Message.Body = "x";
    const std::string Text = ComposeMail(Message, "=_b");
    EXPECT_NE(
        Text.find("Subject: =?windows-1250?B?" + EncodeBase64("Zpr\xE1va") + "?=\r\n"), std::string::npos);
    EXPECT_NE(Text.find("From: =?windows-1250?B?" + EncodeBase64("Ji\xF8\xED") + "?= <jiri@example.cz>\r\n"),
        std::string::npos);
    EXPECT_NE(Text.find("To: a@example.cz, =?windows-1250?B?"
                  + EncodeBase64("\xC8"
                                 "en\xECk")
                  + "?= <c@example.cz>\r\n"),
        std::string::npos);
}

TEST(MailMessageTest, Addresses)
{
    EXPECT_EQ(MailAddress("Jan Novak <jan@example.cz>"), "jan@example.cz");
    EXPECT_EQ(MailAddress("  jan@example.cz "), "jan@example.cz");
    EXPECT_EQ(MailAddress("\"a <b@evil.cz>\" <c@x.cz>"), "c@x.cz");
    // Commas split the list only outside quotes and angle brackets, an escaped quote does not end
    // a quoted name, and empty entries are dropped.
    const std::pair<const char*, std::vector<std::string>> Lists[] = {
        { "a@x.cz,, B <b@x.cz> ,", { "a@x.cz", "b@x.cz" } },
        { "\"Novak, Jan\" <jan@x.cz>", { "jan@x.cz" } },
        { "\"Novak, Jan\" <jan@x.cz>, \"Dvorak, \\\"Petr\\\"\" <petr@x.cz>", { "jan@x.cz", "petr@x.cz" } },
        { "<odd,address@x.cz>, b@x.cz", { "odd,address@x.cz", "b@x.cz" } },
    };
    for (const auto& [List, Expected] : Lists)
        EXPECT_EQ(MailAddressList(List), Expected) << List;
}

// Every line of a message's header, its folded continuations joined back.
std::vector<std::string> HeaderLines(const std::string& Text)
{
    std::vector<std::string> Lines;
    // The + 2 keeps the CRLF of the last header, so each find in the loop succeeds and At ends
    // exactly at Head.size().
    const std::string Head = Text.substr(0, Text.find("\r\n\r\n") + 2);
    for (std::size_t At = 0; At < Head.size();) {
        const std::size_t End = Head.find("\r\n", At);
        Lines.push_back(Head.substr(At, End - At));
        At = End + 2;
    }
    return Lines;
}

TEST(MailMessageTest, HeadersAreFoldedWithinTheLineLimits)
{
    // The eight-bit subject has no space to fold at, so it has to be cut into several encoded
    // words. The attachment name has 48 characters, 6 of them eight-bit, and percent encoding
    // triples those, so its parameter has to be split too.
    struct {
        const char* Name;
        std::string Subject;
        std::string Attachment;
    } const Cases[] = {
        { "LongEightBitSubject", std::string(800, '\xE8'), "a.txt" },
        { "LongAsciiWords",
            [] {
                std::string Text;
                for (int I = 0; I < 100; ++I)
                    Text += "word" + std::to_string(I) + " ";
                return Text;
            }(),
            "a.txt" },
        { "EightBitAttachmentName", "S",
            "p\xF8\xEDloha \xE8\xEDslo jedna s dlouh\xFDm n\xE1zvem souboru.txt" },
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TMailMessage Message;
        Message.Subject = C.Subject;
        Message.From = "me@example.cz";
        Message.To = "you@example.cz";
        Message.Body = "x";
        Message.Attachments.push_back({ C.Attachment, "data" });
        const std::string Text = ComposeMail(Message, "=_b");
        std::size_t Longest = 0;
        // This scan covers the body and the attachment as well as the headers. End - At leaves out
        // the CRLF, as the 78-character limit does.
        for (std::size_t At = 0, End; (End = Text.find("\r\n", At)) != std::string::npos; At = End + 2)
            Longest = std::max(Longest, End - At);
        EXPECT_LE(Longest, 78u);
        for (const std::string& Line : HeaderLines(Text)) {
            const std::string Start = "=?windows-1250?B?";
            for (std::size_t At = Line.find(Start); At != std::string::npos; At = Line.find(Start, At + 2)) {
                const std::size_t End = Line.find("?=", At + Start.size());
                ASSERT_NE(End, std::string::npos) << Line;
                // RFC 2047 allows an encoded word 75 characters with its delimiters. The opening
                // takes 17 and the closing 2, which leaves 56 base64 characters, or 42 bytes, so
                // the 800-byte subject needs at least 20 words.
                EXPECT_LE(End + 2 - At, 75u) << Line;
            }
        }
    }
}

TEST(MailMessageTest, AttachmentNamesAreRfc2231Parameters)
{
    TMailMessage Message;
    Message.From = "me@example.cz";
    Message.To = "you@example.cz";
    // \x61 is the letter a; written plainly, it would be read as another digit of the escape
    // before it.
    Message.Attachments.push_back({ "\xE8\x61j.txt", "x" });
    Message.Attachments.push_back({ "say \"hi\".txt", "x" });
    const std::string Text = ComposeMail(Message, "=_b");
    // An eight-bit name takes the numbered, percent-encoded form even when one section is enough,
    // and both filename and name carry it.
    EXPECT_NE(Text.find("\r\n filename*0*=windows-1250''%E8aj.txt\r\n"), std::string::npos) << Text;
    EXPECT_NE(Text.find("\r\n name*0*=windows-1250''%E8aj.txt\r\n"), std::string::npos);
    EXPECT_NE(Text.find("\r\n filename=\"say \\\"hi\\\".txt\"\r\n"), std::string::npos);
    // Encoded words are not allowed inside parameter values, so none may appear here.
    EXPECT_EQ(Text.find("=?"), std::string::npos);
}

} // namespace

TEST(NetTextTest, OnlyThisMachineCountsAsLoopback)
{
    // An address counts when it has exactly four decimal parts from 0 to 255, the first being 127,
    // with no leading zeros and nothing after the last part. A plain prefix test would also accept
    // ordinary host names that begin with 127.
    const std::pair<const char*, bool> Cases[] = {
        { "localhost", true },
        { "LocalHost", true },
        { "127.0.0.1", true },
        { "127.1.2.3", true },
        { "127.0.0.1.example.com", false },
        { "::1", true },
        { "127.0.0.255", true },
        { "127...", false },
        { "127.0.0.300", false },
        { "127.99999.1.1", false },
        { "127.0.0", false },
        { "127.0.0.1.", false },
        { "127.0.0.01", false },
        { "127.0.0.1 ", false },
        { "127.example.com", false },
        { "10.0.0.1", false },
        { "smtp.example.com", false },
        { "", false },
    };
    for (const auto& [Host, Loopback] : Cases)
        EXPECT_EQ(IsLoopbackHost(Host), Loopback) << Host;
}
