#include "net/StSmtp.h"

#include <fstream>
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
    std::vector<std::string> Parts;
    std::size_t At = 0;
    const std::string Marker = "Content-Transfer-Encoding: base64\r\n";
    while ((At = Content.find(Marker, At)) != std::string::npos) {
        const std::size_t Start = Content.find("\r\n\r\n", At) + 4;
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
        std::ofstream(Temp.File(Name), std::ios::binary) << Data;
    }

    TTempDir Temp;
};

TEST_F(SmtpTest, MessageWithTwoAttachmentsArrivesWhole)
{
    TSmtpFixture Server;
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
    EXPECT_EQ(M.MailFrom, "jan@example.cz");
    EXPECT_EQ(M.RcptTos, (std::vector<std::string> { "a@example.cz", "b@example.cz" }));
    EXPECT_NE(M.Content.find("\r\nSubject: Report\r\n"), std::string::npos);
    EXPECT_NE(M.Content.find("\r\nTo: a@example.cz, B <b@example.cz>\r\n"), std::string::npos);
    EXPECT_NE(M.Content.find("\r\nX-Mailer: FormSmith 1.02\r\n"), std::string::npos);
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
    EXPECT_EQ(Content.find("\r\nBcc:"), std::string::npos);
    EXPECT_NE(Content.find("\r\nSubject: Line  Bcc: x@evil.cz\r\n"), std::string::npos);
    EXPECT_EQ(Base64Parts(Content), (std::vector<std::string> { EncodeBase64("Ahoj \xE8lov\xECku") }));
    EXPECT_EQ(Messages[0].RcptTos, (std::vector<std::string> { "you@example.cz" }));
}

TEST_F(SmtpTest, FailuresGiveFalse)
{
    TSmtpFixture Server;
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
    EXPECT_EQ(MailAddressList("a@x.cz,, B <b@x.cz> ,"), (std::vector<std::string> { "a@x.cz", "b@x.cz" }));
}

} // namespace

TEST(NetTextTest, OnlyThisMachineCountsAsLoopback)
{
    const std::pair<const char*, bool> Cases[] = {
        { "localhost", true },
        { "LocalHost", true },
        { "127.0.0.1", true },
        { "127.1.2.3", true },
        { "127.0.0.1.example.com", false },
        { "127.example.com", false },
        { "10.0.0.1", false },
        { "smtp.example.com", false },
        { "", false },
    };
    for (const auto& [Host, Loopback] : Cases)
        EXPECT_EQ(IsLoopbackHost(Host), Loopback) << Host;
}
