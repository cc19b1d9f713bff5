// Runs one piece of work at a time on a long-lived worker thread while the caller waits,
// processing window messages.
#pragma once

#include <any>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using TThreadProc = std::function<void(std::any& Param)>;

// One worker thread, started with the object and ended with it. It runs the pieces of work it is
// given one after the other; libcurl handles it makes stay with the thread (see ThreadCurlHandle).
class TProcThread {
public:
    TProcThread();
    ~TProcThread();
    TProcThread(const TProcThread&) = delete;
    TProcThread& operator=(const TProcThread&) = delete;

    // Hands Proc(Param) to the worker; Param must live until Done. Only when the worker is idle.
    void Start(TThreadProc Proc, std::any& Param);
    bool Done();
    // Waits until the work handed over last has returned.
    void WaitFor();
    // An idle worker polls for work for a while; otherwise it sleeps until work comes.
    void Poke();

private:
    void Execute();

    std::mutex Lock;
    std::condition_variable Changed;
    TThreadProc Work;
    std::any* WorkParam = nullptr;
    // Read without the lock while spinning; written under it.
    std::atomic<bool> Busy { false };
    std::atomic<bool> Poked { false };
    // True while the worker sleeps on Changed (set under the lock).
    std::atomic<bool> Sleeping { false };
    bool Stopping = false;
    std::thread Thread;
};

// Runs Proc(copy of Param) on an idle worker of the process (a new one only when every worker is
// busy) and returns the Param it left. On a thread with a message hook the wait loops through
// PumpMessages(true) until the work is done; elsewhere it blocks on the worker. The worker used
// last is handed out first, so a caller's transfers in a row run on one thread and reuse its
// connections. Proc must not throw.
std::any RunInThread(TThreadProc Proc, std::any Param);
// Tells the worker RunInThread hands out next that work is coming: a sleeping one wakes and polls
// for it, so that its waking overlaps the caller's preparations instead of delaying the transfer.
void ExpectThreadWork();
