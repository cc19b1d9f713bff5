// Work on its own thread while the caller waits, processing window messages.
#include "net/StProcThread.h"

#include "net/StWebUtils.h"

TProcThread::TProcThread(TThreadProc Proc, std::any Param)
    : Proc(std::move(Proc))
    , ThreadParam(std::move(Param))
{
}

TProcThread::~TProcThread() { WaitFor(); }

void TProcThread::Start()
{
    if (!Thread.joinable())
        Thread = std::thread(&TProcThread::Execute, this);
}

void TProcThread::WaitFor()
{
    if (Thread.joinable())
        Thread.join();
}

void TProcThread::Execute()
{
    try {
        Proc(ThreadParam);
    } catch (...) {
        // The work reports its own failures; an escaped one must not end the process.
    }
    IsDone.store(true, std::memory_order_release);
}

std::any RunInThread(TThreadProc Proc, std::any Param)
{
    TProcThread Worker(std::move(Proc), std::move(Param));
    Worker.Start();
    if (PumpMessagesInstalledHere()) {
        while (!Worker.Done())
            PumpMessages(true);
    }
    Worker.WaitFor();
    return std::move(Worker.Param());
}
