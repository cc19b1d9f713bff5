// The editor's costs, each beside its baseline in one run:
// - process start to the main window's first paint, against a bare Qt window holding one
//   QsciScintilla (both offscreen, whole processes); the editor's resident memory at that paint,
//   before the test tab was ever shown, as the counter rss_MiB;
// - entering the test tab and sending through the project's loopback HTTP fixture, against
//   formsmith-cli send with the same definition.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>

#include "app/frmFieldU.h"
#include "app/frmMainU.h"
#include "core/StAppCore.h"
#include "core/StMessages.h"
#include "ui/StFileDialog.h"
#include "ui/StFileEditor.h"
#include "ui/StPageControl.h"
#include "ui/StSpeedButton.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string FormPage
    = "<html><body><form action=\"/send\" method=\"post\"><input type=hidden name=token "
      "value=abc><input name=number><textarea name=text></textarea></form></body></html>";
const std::string Answer = "<html><body><p>Message sent</p></body></html>";

// Runs Argv to its end; its standard output, when asked for.
int Run(const std::vector<std::string>& Argv, std::string* Output = nullptr)
{
    int Pipe[2];
    if (::pipe(Pipe) != 0)
        std::abort();
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Pipe[1], 1);
    posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
    std::vector<char*> Args;
    for (const std::string& Arg : Argv)
        Args.push_back(const_cast<char*>(Arg.c_str()));
    Args.push_back(nullptr);
    pid_t Pid = -1;
    if (::posix_spawn(&Pid, Args[0], &Actions, nullptr, Args.data(), environ) != 0)
        std::abort();
    posix_spawn_file_actions_destroy(&Actions);
    ::close(Pipe[1]);
    std::string Text;
    char Buffer[256];
    for (ssize_t n; (n = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0;)
        Text.append(Buffer, static_cast<std::size_t>(n));
    ::close(Pipe[0]);
    int Status = 0;
    ::waitpid(Pid, &Status, 0);
    if (Output)
        *Output = Text;
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

std::string JsonText(const std::string& Bytes)
{
    std::string Json = "\"";
    for (const char c : Bytes)
        Json += c == '"' ? std::string("\\\"") : std::string(1, c);
    return Json + "\"";
}

// The project's HTTP fixture on a free loopback port, serving the form and the answer.
class TFixture {
public:
    TFixture()
    {
        char Pattern[] = "/tmp/editorbench-XXXXXX";
        Folder = ::mkdtemp(Pattern);
        const std::string Routes = (Folder / "routes.json").string();
        std::ofstream(Routes, std::ios::binary)
            << "{\"routes\": [{\"path\": \"/form\", \"body\": " << JsonText(FormPage)
            << "}, {\"method\": \"POST\", \"path\": \"/send\", \"body\": " << JsonText(Answer) << "}]}";
        const std::string Script
            = (fs::path(__FILE__).parent_path().parent_path() / "tests/fixtures/http_fixture.py").string();
        const std::string Log = (Folder / "requests.log").string();
        int Out[2];
        if (::pipe(Out) != 0)
            std::abort();
        posix_spawn_file_actions_t Actions;
        posix_spawn_file_actions_init(&Actions);
        posix_spawn_file_actions_adddup2(&Actions, Out[1], 1);
        posix_spawn_file_actions_addclose(&Actions, Out[0]);
        const char* Argv[] = { "/usr/bin/python3", Script.c_str(), Routes.c_str(), Log.c_str(), nullptr };
        if (::posix_spawn(&Pid, Argv[0], &Actions, nullptr, const_cast<char**>(Argv), environ) != 0)
            std::abort();
        posix_spawn_file_actions_destroy(&Actions);
        ::close(Out[1]);
        std::string Line;
        char c;
        while (::read(Out[0], &c, 1) == 1 && c != '\n')
            Line += c;
        ::close(Out[0]);
        if (!Line.starts_with("PORT "))
            std::abort();
        Port = std::stoi(Line.substr(5));
    }
    ~TFixture()
    {
        ::kill(Pid, SIGTERM);
        ::waitpid(Pid, nullptr, 0);
        fs::remove_all(Folder);
    }
    std::string Url(const std::string& Path) const
    {
        return "http://127.0.0.1:" + std::to_string(Port) + Path;
    }
    // A folder holding one definition for the fixture's form.
    std::string Definitions() const
    {
        const fs::path Dir = Folder / "defs";
        fs::create_directories(Dir);
        std::ofstream(Dir / "bench.def", std::ios::binary)
            << "[Main]\r\nGateURL=" << Url("/form")
            << "\r\n[Messages]\r\nSentOk=Message "
               "sent\r\n[Prefixes]\r\n777=6\r\n[Fields]\r\nnumber=<prefix><number>\r\n"
               "text=<message>\r\n";
        return Dir.string();
    }

private:
    fs::path Folder;
    pid_t Pid = -1;
    int Port = 0;
};

// A program folder with the languages and pictures of the build, and with or without the
// browser library (without it the test tab's browser views stay empty panels).
std::string MakeProgramFolder(bool Browser)
{
    char Pattern[] = "/tmp/editorbench-program-XXXXXX";
    const fs::path Folder = ::mkdtemp(Pattern);
    fs::copy(FORMSMITH_DIST_DIR "/Language", Folder / "Language");
    fs::create_directories(Folder / "System");
    fs::copy(FORMSMITH_DIST_DIR "/System/pictlib.rcc", Folder / "System/pictlib.rcc");
    if (Browser)
        fs::copy(FORMSMITH_DIST_DIR "/System/browserview.so", Folder / "System/browserview.so");
    return Folder.string();
}

std::string ProgramFolder()
{
    static const std::string Dir = MakeProgramFolder(true);
    return Dir;
}

// The two processes alternate, so a change in the machine's load falls on both; ratio is the
// editor's time over the bare window's.
void BM_StartToFirstPaint_EditorVsBareScintillaWindow(benchmark::State& State)
{
    setenv("FORMSMITH_PROBE_DIR", ProgramFolder().c_str(), 1);
    using TClock = std::chrono::steady_clock;
    TClock::duration Bare {}, Editor {};
    long Rss = 0;
    for (auto _ : State) {
        TClock::time_point Start = TClock::now();
        if (Run({ BARE_WINDOW_PROBE }) != 0) {
            State.SkipWithError("the bare window did not paint");
            break;
        }
        Bare += TClock::now() - Start;
        std::string Output;
        Start = TClock::now();
        if (Run({ EDITOR_WINDOW_PROBE }, &Output) != 0 || !Output.starts_with("rss ")) {
            State.SkipWithError("the editor did not paint");
            break;
        }
        Editor += TClock::now() - Start;
        Rss = std::stol(Output.substr(4));
    }
    const double Iterations = static_cast<double>(State.iterations());
    const auto Milliseconds = [&](TClock::duration Total) {
        return std::chrono::duration<double, std::milli>(Total).count() / Iterations;
    };
    State.counters["bare_ms"] = Milliseconds(Bare);
    State.counters["editor_ms"] = Milliseconds(Editor);
    State.counters["ratio"] = Milliseconds(Editor) / Milliseconds(Bare);
    State.counters["rss_MiB"] = static_cast<double>(Rss) / 1024.0;
}

void BM_Send_FormsmithCli(benchmark::State& State)
{
    const TFixture Fixture;
    const std::string Defs = Fixture.Definitions();
    for (auto _ : State) {
        std::string Output;
        Run({ FORMSMITH_CLI, "send", "--defs", Defs, "--prefix", "777", "--number", "123456", "--message",
                "Ahoj" },
            &Output);
        if (Output != "sent\n")
            State.SkipWithError("formsmith-cli did not send");
    }
}

// The editor in this process: core, windows, and the definition open; each round enters the test
// tab (which writes test.def and lists its prefixes) and sends. browser 0: without the browser
// library, so the browser views' own loading and rendering is left out.
void BM_EnterTestTabAndSend_Editor(benchmark::State& State)
{
    const bool Browser = State.range(0) != 0;
    static int Argc = 1;
    static char Name[] = "editor_bench";
    static char* Argv[] = { Name, nullptr };
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    static QApplication* Application = new QApplication(Argc, Argv);
    (void)Application;
    const TFixture Fixture;
    TStAppCoreOptions Options;
    const std::string Folder = MakeProgramFolder(Browser);
    Options.AppDir = Folder;
    Options.Params = std::vector<std::string> { "lang=default.lng" };
    Options.SingleInstance = false;
    StDialogHooks::SetAutoCancel(true);
    auto Core = std::make_unique<TStAppCore>("Sms Relayster Editor Bench", "1.02", std::move(Options));
    {
        TfrmMain Main;
        TfrmField Field(&Main);
        Main.FieldDialog = &Field;
        Core->Start();
        Main.show();
        TStFileDialog::NextFileName
            = std::optional<QString>(QString::fromStdString(Fixture.Definitions() + "/bench.def"));
        Main.btnOpenFile->click();
        // The browser views are made once, at the first visit; the rounds measure later visits.
        Main.pgcMain->setCurrentWidget(Main.tabTest);
        Main.edtNumber->setText(QStringLiteral("123456"));
        Main.edtMessage->setText(QStringLiteral("Ahoj"));
        for (auto _ : State) {
            Main.pgcMain->setCurrentWidget(Main.tabMain);
            Main.pgcMain->setCurrentWidget(Main.tabTest);
            Main.cmbPrefix->setCurrentIndex(0);
            Main.btnSend->click();
            if (Main.stbTest->currentMessage() != QStringLiteral("Ok"))
                State.SkipWithError("the editor did not send");
        }
        Main.sysEditor->Modified = false;
    }
    Core.reset();
    fs::remove_all(Folder);
}

} // namespace

BENCHMARK(BM_StartToFirstPaint_EditorVsBareScintillaWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(4.0);
BENCHMARK(BM_Send_FormsmithCli)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_EnterTestTabAndSend_Editor)
    ->ArgName("browser")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

int main(int argc, char** argv)
{
    // The probes inherit it: every window of this program, and of the processes it starts, is
    // offscreen unless a platform is named.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
