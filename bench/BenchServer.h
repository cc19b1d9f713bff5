// The native loopback server (bench/loopback_server.cpp) as a child process, and the paired
// measurement of two sides the transfer benchmarks share.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class TBenchServer {
public:
    TBenchServer()
    {
        int input[2];
        int output[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0)
            std::abort();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        char* argv[] = { const_cast<char*>(FORMSMITH_BENCH_SERVER), nullptr };
        if (::posix_spawn(&Pid, FORMSMITH_BENCH_SERVER, &actions, nullptr, argv, environ) != 0)
            std::abort();
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        Input = input[1];
        std::string line;
        char c;
        while (::read(output[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(output[0]);
        if (std::sscanf(line.c_str(), "PORTS %d %d", &HttpPort, &SmtpPort) != 2)
            std::abort();
    }
    ~TBenchServer()
    {
        // The server ends when its standard input closes.
        ::close(Input);
        ::waitpid(Pid, nullptr, 0);
    }
    TBenchServer(const TBenchServer&) = delete;
    TBenchServer& operator=(const TBenchServer&) = delete;

    std::string Url(const std::string& Path) const
    {
        return "http://127.0.0.1:" + std::to_string(HttpPort) + Path;
    }
    int Smtp() const { return SmtpPort; }

private:
    pid_t Pid = -1;
    int Input = -1;
    int HttpPort = 0;
    int SmtpPort = 0;
};

// Real and process CPU time of two sides run in turns, the order swapped every iteration so that
// neither always runs on a warm cache. The counters give each side's mean and their ratios.
class TPairedTimes {
public:
    template <typename Ours, typename Plain>
    void Run(benchmark::State& State, Ours&& RunOurs, Plain&& RunPlain)
    {
        bool oursFirst = true;
        for (auto _ : State) {
            if (oursFirst) {
                Measure(RunOurs, OursReal, OursCpu);
                Measure(RunPlain, PlainReal, PlainCpu);
            } else {
                Measure(RunPlain, PlainReal, PlainCpu);
                Measure(RunOurs, OursReal, OursCpu);
            }
            oursFirst = !oursFirst;
        }
        const double n = static_cast<double>(State.iterations());
        State.counters["ours_us"] = OursReal / n * 1e6;
        State.counters["plain_us"] = PlainReal / n * 1e6;
        State.counters["ours_cpu_us"] = OursCpu / n * 1e6;
        State.counters["plain_cpu_us"] = PlainCpu / n * 1e6;
        State.counters["ratio"] = OursReal / PlainReal;
        State.counters["cpu_ratio"] = OursCpu / PlainCpu;
    }

private:
    static double Seconds(clockid_t Clock)
    {
        timespec now {};
        ::clock_gettime(Clock, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    }

    // Process CPU time: a worker of ours that polls on after its side counts for the next side.
    template <typename Side> static void Measure(Side& RunSide, double& Real, double& Cpu)
    {
        const double real = Seconds(CLOCK_MONOTONIC);
        const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        RunSide();
        Cpu += Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
        Real += Seconds(CLOCK_MONOTONIC) - real;
    }

    double OursReal = 0;
    double OursCpu = 0;
    double PlainReal = 0;
    double PlainCpu = 0;
};
