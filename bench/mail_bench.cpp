// A 10,000-character message sent by e-mail through the SMS sender (72 parts) against plain
// libcurl sending 72 mails of the same parts on one connection, both to the native loopback
// server's SMTP side.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/BenchServer.h"
#include "bench/PlainCurl.h"
#include "engine/StSmsSender.h"

namespace {

void BM_MailPartsVsPlainCurl(benchmark::State& state)
{
    TBenchServer server;
    std::string pattern = (std::filesystem::temp_directory_path() / "mailbench-XXXXXX").string();
    const std::filesystem::path folder = ::mkdtemp(pattern.data());
    // The temporary stream closes at the end of this statement, so the definition is complete on
    // disk before the sender is given the folder. Prefix 602 is listed here because the sender
    // below uses it.
    std::ofstream(folder / "mail.def", std::ios::binary)
        << "[Main]\r\nGateURL=http://127.0.0.1:1/\r\n[Prefixes]\r\n602=6\r\n"
           "[Email]\r\nFormat=<prefix><number>@sms.example\r\nMessageLength=160\r\n";

    std::string text;
    // The sentence is 51 bytes in a single-byte encoding, so 197 copies make 10,047 bytes and the
    // resize cuts the last 47. Bytes and characters are the same count here.
    while (text.size() < 10000)
        text += "Zpr\xE1va pro p\xF8\xEDtele, kter\xE1 se nevejde do jedn\xE9 SMS. ";
    text.resize(10000);

    TStSmsSender sender;
    sender.DefsDir = folder.string();
    sender.Prefix = "602";
    sender.Number = "123456";
    sender.Message.SetText(text);
    sender.SendAsMail = true;
    sender.FromMail = "me@example.org";
    sender.Host = "127.0.0.1";
    sender.Port = server.Smtp();
    sender.Refresh();

    // Must stay equal to what Format gives for the prefix and number set above: 602 and 123456
    // make this address of 21 characters.
    const std::string address = "602123456@sms.example";
    // The baseline splits with the sender's own function and the definition's MessageLength of
    // 160, so a change to either value above has to be repeated here.
    const TStringList parts = TStSmsSender::SplitText(text + "\r\n", 160, static_cast<int>(address.size()));
    std::vector<std::string> mails;
    // The mails are put together before the measured run, so plain libcurl is charged for the
    // transfer alone. Subjects count from one, as in (1/72).
    for (int i = 0; i < parts.Count(); ++i)
        mails.push_back("From: me@example.org\r\nTo: " + address + "\r\nSubject: (" + std::to_string(i + 1)
            + "/" + std::to_string(parts.Count()) + ")\r\nMIME-Version: 1.0\r\n\r\n" + parts[i] + "\r\n");
    TPlainCurl plain;

    TPairedTimes times;
    times.Run(
        state,
        [&] {
            // Any result but zero marks the whole benchmark as failed.
            if (sender.Send() != 0)
                state.SkipWithError("the mail send failed");
        },
        [&] {
            for (const std::string& mail : mails)
                plain.Mail(server.Smtp(), address, mail);
        });
    state.counters["parts"] = static_cast<double>(parts.Count());
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(BM_MailPartsVsPlainCurl)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
