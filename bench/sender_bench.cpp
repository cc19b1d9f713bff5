// The SMS sender's own cost (definition lookup, tokenizing, filling, expanding) against the bare
// transfers it makes, through a loopback HTTP server started here and through the project's HTTP
// test fixture; and its memory over 10,000 sends.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/PortalPage.h"
#include "engine/StSmsSender.h"
#include "engine/StWebForm.h"
#include "net/StHttpRequest.h"

extern char** environ;

namespace {

class TBenchServer {
public:
    virtual ~TBenchServer() = default;
    virtual std::string Url(const std::string& Path) const = 0;
};

// A keep-alive HTTP/1.1 server on 127.0.0.1: the form page at /sms/index.html, the answer page
// everywhere else.
class TLoopbackServer : public TBenchServer {
public:
    TLoopbackServer(std::string Page, std::string Answer)
        : Page(std::move(Page))
        , Answer(std::move(Answer))
    {
        Listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(Listener, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::listen(Listener, 64) != 0
            || ::getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        ListenPort = ntohs(address.sin_port);
        Acceptor = std::thread([this] { AcceptLoop(); });
    }

    ~TLoopbackServer() override
    {
        Stopping = true;
        ::shutdown(Listener, SHUT_RDWR);
        Acceptor.join();
        ::close(Listener);
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> lock(Lock);
            for (const int client : Clients)
                ::shutdown(client, SHUT_RDWR);
            workers.swap(Workers);
        }
        for (std::thread& worker : workers)
            worker.join();
    }

    std::string Url(const std::string& Path) const
    {
        return "http://127.0.0.1:" + std::to_string(ListenPort) + Path;
    }

private:
    void AcceptLoop()
    {
        while (!Stopping) {
            const int client = ::accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            const int on = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            std::lock_guard<std::mutex> lock(Lock);
            Clients.push_back(client);
            Workers.emplace_back([this, client] { Serve(client); });
        }
    }

    void Serve(int Client)
    {
        std::string buffer;
        char chunk[16384];
        for (;;) {
            std::size_t headerEnd;
            while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
                const ssize_t n = ::recv(Client, chunk, sizeof chunk, 0);
                if (n <= 0)
                    return Close(Client);
                buffer.append(chunk, static_cast<std::size_t>(n));
            }
            std::size_t bodyLength = 0;
            const std::size_t field = buffer.find("Content-Length: ");
            if (field != std::string::npos && field < headerEnd)
                bodyLength = std::strtoul(buffer.c_str() + field + 16, nullptr, 10);
            while (buffer.size() < headerEnd + 4 + bodyLength) {
                const ssize_t n = ::recv(Client, chunk, sizeof chunk, 0);
                if (n <= 0)
                    return Close(Client);
                buffer.append(chunk, static_cast<std::size_t>(n));
            }
            const std::size_t path = buffer.find(' ') + 1;
            const std::string& body = buffer.compare(path, 16, "/sms/index.html?") == 0 ? Page : Answer;
            buffer.erase(0, headerEnd + 4 + bodyLength);
            const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                + std::to_string(body.size()) + "\r\n\r\n" + body;
            if (::send(Client, reply.data(), reply.size(), MSG_NOSIGNAL)
                != static_cast<ssize_t>(reply.size()))
                return Close(Client);
        }
    }

    void Close(int Client)
    {
        std::lock_guard<std::mutex> lock(Lock);
        std::erase(Clients, Client);
        ::close(Client);
    }

    const std::string Page;
    const std::string Answer;
    int Listener = -1;
    int ListenPort = 0;
    std::atomic<bool> Stopping { false };
    std::thread Acceptor;
    std::mutex Lock;
    std::vector<int> Clients;
    std::vector<std::thread> Workers;
};

// Bytes as a JSON string, one character per byte, as the test fixture reads its routes.
std::string JsonText(const std::string& Bytes)
{
    std::string json = "\"";
    for (const char c : Bytes) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (code < 0x20 || code >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
            json += escaped;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

// The project's Python HTTP fixture (tests/fixtures), which records every request to a file as
// the tests need, serving the same two pages.
class TFixtureServer : public TBenchServer {
public:
    TFixtureServer(const std::string& Page, const std::string& Answer)
    {
        char pattern[] = "/tmp/senderbench-fixture-XXXXXX";
        Folder = ::mkdtemp(pattern);
        const std::string routes = (Folder / "routes.json").string();
        std::ofstream(routes, std::ios::binary)
            << "{\"routes\": [{\"path\": \"/sms/index.html\", \"body\": " << JsonText(Page)
            << "}, {\"path\": \"/sms/send.php\", \"body\": " << JsonText(Answer) << "}]}";
        const std::string script
            = (std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/fixtures/http_fixture.py")
                  .string();
        const std::string log = (Folder / "requests.log").string();
        int output[2];
        if (::pipe(output) != 0)
            std::abort();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        const char* argv[] = { "/usr/bin/python3", script.c_str(), routes.c_str(), log.c_str(), nullptr };
        if (::posix_spawn(&Pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            std::abort();
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        std::string line;
        char c;
        while (::read(output[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(output[0]);
        if (!line.starts_with("PORT "))
            std::abort();
        ListenPort = std::stoi(line.substr(5));
    }

    ~TFixtureServer() override
    {
        ::kill(Pid, SIGTERM);
        ::waitpid(Pid, nullptr, 0);
        std::filesystem::remove_all(Folder);
    }

    std::string Url(const std::string& Path) const override
    {
        return "http://127.0.0.1:" + std::to_string(ListenPort) + Path;
    }

private:
    std::filesystem::path Folder;
    pid_t Pid = -1;
    int ListenPort = 0;
};

int Forms(const std::string& Page)
{
    int count = 0;
    for (std::size_t at = Page.find("<form"); at != std::string::npos; at = Page.find("<form", at + 1))
        ++count;
    return count;
}

// A definitions folder of a few gateways; the one used sorts in the middle.
class TBenchSetup {
public:
    TBenchSetup(int RepeatNum, bool ThroughFixture)
    {
        const std::string page = PortalPage(20000);
        const std::string answer = "<p>Zpr\xE1va byla odesl\xE1na.</p>" + PortalPage(8000);
        if (ThroughFixture)
            Server = std::make_unique<TFixtureServer>(page, answer);
        else
            Server = std::make_unique<TLoopbackServer>(page, answer);
        // The gateway's form stands halfway down the page, so half the page is scanned for it.
        const std::string formIndex = std::to_string(Forms(PortalPage(20000)) / 2);
        std::string pattern = (std::filesystem::temp_directory_path() / "senderbench-XXXXXX").string();
        Folder = ::mkdtemp(pattern.data());
        Write("alpha.def", "[Main]\r\nGateURL=http://127.0.0.1:1/\r\n[Prefixes]\r\n601=6\r\n");
        Write("omega.def", "[Main]\r\nGateURL=http://127.0.0.1:1/\r\n[Prefixes]\r\n605=9\r\n");
        Write("portal.def",
            "[Main]\r\nGateURL=" + Server->Url("/sms/index.html?lang=cs")
                + "\r\nMaxLength=160\r\nMessageLength=60\r\n" + "FormIndex=" + formIndex
                + "\r\nRepeat=" + std::to_string(RepeatNum)
                + "\r\n[Messages]\r\nSentOk=neodesl\xE1na|byla odesl\xE1na\r\nTimeout=po\xE8kejte\r\n"
                  "[Prefixes]\r\n602=6\r\n603=6\r\n[PrefixesSubsts]\r\n602=+420602\r\n[Substs]\r\nNormal="
                  "0\r\n"
                  "[Fields]\r\nnumber=<prefix><number>\r\nmessage=<message> (<charleft>)\r\n"
                  "prefix=<prefix>\r\n@4=<messages[0]>|<messages[1]>|<type>\r\n");
        Sender.DefsDir = Folder.string();
        Sender.ConnectType = ctDirect;
        Sender.Prefix = "602";
        Sender.Number = "123456";
        Sender.Message.SetText(
            "Ahoj, p\xF8ijedu z\xEDtra v sedm ve\xE8\x65r. Vezmi s sebou kl\xED\xE8\x65 od chaty.");
        Sender.Refresh();
        Plain.ConnectType = ctDirect;
        Plain.PostParams.Add(
            "id=0&number=%2B420602123456&message=Ahoj%2C+prijedu+zitra+v+sedm+vecer%2E&prefix=%2B420602"
            "&agree=0%7C1&number2=x");
    }

    ~TBenchSetup() { std::filesystem::remove_all(Folder); }

    // The transfers one send makes, made with a bare request object.
    void PlainTransfers(int Count)
    {
        Plain.Method = mtGet;
        benchmark::DoNotOptimize(Plain.DownloadContent(Server->Url("/sms/index.html?lang=cs")));
        Plain.Method = mtPost;
        for (int i = 1; i < Count; ++i)
            benchmark::DoNotOptimize(Plain.DownloadContent(Server->Url("/sms/send.php")));
    }

    void Write(const std::string& Name, const std::string& Text)
    {
        std::ofstream(Folder / Name, std::ios::binary) << Text;
    }

    std::unique_ptr<TBenchServer> Server;
    std::filesystem::path Folder;
    TStSmsSender Sender;
    TStHttpRequest Plain;
};

long ResidentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

void BM_Send(benchmark::State& state)
{
    TBenchSetup setup(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        if (setup.Sender.Send() != 0)
            state.SkipWithError("the send failed");
}

void BM_PlainTransfers(benchmark::State& state)
{
    TBenchSetup setup(0, state.range(1) != 0);
    for (auto _ : state)
        setup.PlainTransfers(static_cast<int>(state.range(0)) + 2);
}

// One send and the same transfers made bare, alternating in one loop so both see the same
// machine; engine_pct is the sender's own cost as a share of the transfers' time.
void BM_EngineShare(benchmark::State& state)
{
    const int repeat = static_cast<int>(state.range(0));
    TBenchSetup setup(repeat, state.range(1) != 0);
    std::chrono::nanoseconds sending {};
    std::chrono::nanoseconds plain {};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (setup.Sender.Send() != 0)
            state.SkipWithError("the send failed");
        const auto middle = std::chrono::steady_clock::now();
        setup.PlainTransfers(repeat + 2);
        const auto end = std::chrono::steady_clock::now();
        sending += middle - start;
        plain += end - middle;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["send_us"] = static_cast<double>(sending.count()) / 1000.0 / iterations;
    state.counters["plain_us"] = static_cast<double>(plain.count()) / 1000.0 / iterations;
    state.counters["engine_pct"]
        = 100.0 * static_cast<double>((sending - plain).count()) / static_cast<double>(plain.count());
}

// The scan of the form page alone, the largest part of the sender's own cost.
void BM_ParseFormPage(benchmark::State& state)
{
    const std::string page = PortalPage(20000);
    TStWebForm form;
    form.FormURL = "http://127.0.0.1/sms/index.html";
    form.FormIndex = Forms(page) / 2;
    for (auto _ : state)
        form.ParseForm(page);
}

// Resident memory after 1,000 sends and its growth over the next 10,000.
void BM_MemoryOver10000Sends(benchmark::State& state)
{
    TBenchSetup setup(static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            setup.Sender.Send();
        const long before = ResidentKilobytes();
        for (int i = 0; i < 10000; ++i)
            setup.Sender.Send();
        state.counters["rss_kb"] = static_cast<double>(before);
        state.counters["growth_kb"] = static_cast<double>(ResidentKilobytes() - before);
    }
}

} // namespace

// repeat: the definition's "Repeat"; fixture 0: the loopback server above, 1: the test fixture.
void TransferArgs(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({ "repeat", "fixture" })->Unit(benchmark::kMicrosecond);
    for (const int fixture : { 0, 1 })
        for (const int repeat : { 0, 2 })
            bench->Args({ repeat, fixture });
}

BENCHMARK(BM_Send)->Apply(TransferArgs);
BENCHMARK(BM_PlainTransfers)->Apply(TransferArgs);
BENCHMARK(BM_EngineShare)->Apply(TransferArgs);
BENCHMARK(BM_ParseFormPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoryOver10000Sends)
    ->ArgName("repeat")
    ->Arg(0)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
