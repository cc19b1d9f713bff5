// Runs one piece of work on its own thread while the caller waits, processing window messages.
#pragma once

#include <any>
#include <atomic>
#include <functional>
#include <thread>

using TThreadProc = std::function<void(std::any& Param)>;

class TProcThread {
public:
    // Created suspended: the work starts with Start.
    TProcThread(TThreadProc Proc, std::any Param);
    ~TProcThread();
    TProcThread(const TProcThread&) = delete;
    TProcThread& operator=(const TProcThread&) = delete;

    void Start();
    // Waits for the thread to end.
    void WaitFor();
    bool Done() const { return IsDone.load(std::memory_order_acquire); }
    // Only meaningful once Done.
    std::any& Param() { return ThreadParam; }

private:
    void Execute();

    TThreadProc Proc;
    std::any ThreadParam;
    std::atomic<bool> IsDone { false };
    std::thread Thread;
};

// Runs Proc(copy of Param) on a worker and returns the Param it left. On a thread with a message
// hook the wait loops through PumpMessages(true) until the work is done; elsewhere it blocks on
// the worker. Proc must not throw.
std::any RunInThread(TThreadProc Proc, std::any Param);
