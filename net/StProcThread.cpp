// Long-lived workers that run transfers while the caller waits, processing window messages.
#include "net/StProcThread.h"

#include <chrono>
#include <memory>
#include <vector>

#include "net/CurlHandles.h"
#include "net/StWebUtils.h"

namespace {

// Idle workers beyond this many end instead of waiting for work.
constexpr std::size_t MaxIdleWorkers = 8;
// How long a waiting side polls before it sleeps: waking a sleeping thread costs tens of
// microseconds, as much as a whole transfer on a near server, and the steps of one send follow
// each other closely.
constexpr auto CallerSpinTime = std::chrono::microseconds(300);
// How long a poked worker polls for the work announced. After a piece of work it sleeps at once:
// polling then would only burn a processor whenever no further step follows.
constexpr auto WorkerSpinTime = std::chrono::microseconds(300);

void Relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Polls IsReady for Time; true when it turned true meanwhile. The poll gives its processor away
// now and then, so that on a busy machine it does not hold up the thread it waits for.
template <typename Ready> bool SpinUntil(std::chrono::microseconds Time, Ready&& IsReady)
{
    const auto Until = std::chrono::steady_clock::now() + Time;
    for (int Round = 1;; ++Round) {
        if (IsReady())
            return true;
        if (Round % 64 == 0) {
            if (std::chrono::steady_clock::now() >= Until)
                return false;
            std::this_thread::yield();
        }
        Relax();
    }
}

class TWorkerPool {
public:
    TWorkerPool()
    {
        // Built after libcurl's global state and share, so the workers (and the easy handles their
        // threads keep) are gone before those are cleaned up.
        ProcessCurlShare();
    }

    std::unique_ptr<TProcThread> Take()
    {
        {
            const std::lock_guard Guard(Lock);
            if (!Idle.empty()) {
                std::unique_ptr<TProcThread> Worker = std::move(Idle.back());
                Idle.pop_back();
                return Worker;
            }
        }
        return std::make_unique<TProcThread>();
    }

    void PokeNext()
    {
        const std::lock_guard Guard(Lock);
        if (!Idle.empty())
            Idle.back()->Poke();
    }

    // A worker that finds the pool full ends when Worker goes, outside the lock.
    void Give(std::unique_ptr<TProcThread> Worker)
    {
        const std::lock_guard Guard(Lock);
        if (Idle.size() < MaxIdleWorkers)
            Idle.push_back(std::move(Worker));
    }

private:
    std::mutex Lock;
    std::vector<std::unique_ptr<TProcThread>> Idle;
};

TWorkerPool& Pool()
{
    static TWorkerPool Instance;
    return Instance;
}

} // namespace

TProcThread::TProcThread()
    : Thread(&TProcThread::Execute, this)
{
}

TProcThread::~TProcThread()
{
    {
        const std::lock_guard Guard(Lock);
        Stopping = true;
    }
    Changed.notify_all();
    Thread.join();
}

void TProcThread::Start(TThreadProc Proc, std::any& Param)
{
    {
        const std::lock_guard Guard(Lock);
        Work = std::move(Proc);
        WorkParam = &Param;
        Busy = true;
    }
    Changed.notify_all();
}

bool TProcThread::Done() { return !Busy.load(std::memory_order_acquire); }

void TProcThread::WaitFor()
{
    if (SpinUntil(CallerSpinTime, [this] { return Done(); }))
        return;
    std::unique_lock Guard(Lock);
    Changed.wait(Guard, [this] { return Done(); });
}

void TProcThread::Poke()
{
    Poked.store(true);
    if (!Sleeping.load())
        return;
    {
        const std::lock_guard Guard(Lock);
    }
    Changed.notify_all();
}

void TProcThread::Execute()
{
    for (;;) {
        // A poke (another one while polling starts the time over) makes the worker poll.
        while (!Busy.load(std::memory_order_acquire) && Poked.exchange(false))
            SpinUntil(WorkerSpinTime, [this] { return Busy.load(std::memory_order_acquire) || Poked.load(); });
        std::unique_lock Guard(Lock);
        Sleeping.store(true);
        Changed.wait(Guard, [this] { return Busy.load() || Stopping || Poked.load(); });
        Sleeping.store(false);
        if (!Busy) {
            if (Stopping)
                return;
            continue;
        }
        Poked.store(false);
        TThreadProc Proc = std::move(Work);
        std::any* Param = WorkParam;
        Guard.unlock();
        try {
            Proc(*Param);
        } catch (...) {
            // The work reports its own failures; an escaped one must not end the process.
        }
        Proc = nullptr;
        Guard.lock();
        Busy.store(false, std::memory_order_release);
        Guard.unlock();
        Changed.notify_all();
    }
}

void ExpectThreadWork() { Pool().PokeNext(); }

std::any RunInThread(TThreadProc Proc, std::any Param)
{
    TWorkerPool& Workers = Pool();
    std::unique_ptr<TProcThread> Worker = Workers.Take();
    Worker->Start(std::move(Proc), Param);
    if (PumpMessagesInstalledHere()) {
        while (!Worker->Done())
            PumpMessages(true);
    }
    Worker->WaitFor();
    Workers.Give(std::move(Worker));
    return Param;
}
