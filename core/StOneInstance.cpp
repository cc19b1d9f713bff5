#include "core/StOneInstance.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr std::size_t PidOffset = 0;
constexpr std::size_t CountOffset = 4;
constexpr std::size_t ParamsOffset = 8;
constexpr std::size_t MaxParamLength = TStOneInstance::ParamSlot - 1;

static_assert(
    ParamsOffset + TStOneInstance::MaxParams * TStOneInstance::ParamSlot == TStOneInstance::BlockSize);

// The window message as it travels: number and both message parameters.
struct TMessage {
    std::int32_t Number;
    std::int32_t WParam;
    std::int32_t LParam;
};

// Every user has guards of their own: the names end in "." + the user id.
std::string EncodeName(std::string_view prefix, std::string_view title, std::string_view suffix)
{
    std::string name = "/";
    name += prefix;
    for (std::string_view part : { title, suffix })
        for (char c : part) {
            if (c == '%')
                name += "%25";
            else if (c == '/')
                name += "%2F";
            else if (c == '\0')
                name += "%00";
            else
                name += c;
        }
    name += "." + std::to_string(geteuid());
    return name;
}

// Only objects of our own user, closed to everybody else, are used: another user who created the
// names first must not read the parameters or stop the program starting.
bool Private(const struct stat& status)
{
    return status.st_uid == geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// A named semaphore is a file of the shared memory file system, "sem." + its name.
bool PrivateSemaphore(const std::string& name)
{
    struct stat status;
    return stat(("/dev/shm/sem." + name.substr(1)).c_str(), &status) == 0 && Private(status);
}

// Serialises, between processes, the decisions over the block (who owns it) and every release of
// the semaphore, so that two releases cannot both find it taken and raise it to 2.
class TBlockLock {
public:
    explicit TBlockLock(int mapping)
        : FMapping(mapping)
    {
        while (flock(FMapping, LOCK_EX) != 0 && errno == EINTR) { }
    }
    ~TBlockLock() { flock(FMapping, LOCK_UN); }
    TBlockLock(const TBlockLock&) = delete;
    TBlockLock& operator=(const TBlockLock&) = delete;

private:
    int FMapping;
};

std::int32_t ReadInt(const unsigned char* view, std::size_t offset)
{
    std::int32_t value;
    std::memcpy(&value, view + offset, sizeof value);
    return value;
}

void WriteInt(unsigned char* view, std::size_t offset, std::int32_t value)
{
    std::memcpy(view + offset, &value, sizeof value);
}

// Several guards of one process (different titles) need different sockets, so the block's name
// takes part in the address, hashed to keep it short.
std::uint64_t NameHash(std::string_view name)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

socklen_t SocketAddress(pid_t pid, std::string_view blockName, sockaddr_un& address)
{
    char text[80];
    const int length = std::snprintf(text, sizeof text, "formsmith-guard-%d-%016llx", static_cast<int>(pid),
        static_cast<unsigned long long>(NameHash(blockName)));
    address = {};
    address.sun_family = AF_UNIX;
    // A leading zero byte puts the name in the abstract namespace: nothing on disk to clean up.
    std::memcpy(address.sun_path + 1, text, static_cast<std::size_t>(length));
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<std::size_t>(length));
}

bool ProcessRuns(pid_t pid)
{
    if (pid <= 0)
        return false;
    return kill(pid, 0) == 0 || errno == EPERM;
}

bool PostHandOver(pid_t pid, std::string_view blockName)
{
    if (pid <= 0)
        return false;
    const int sender = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (sender < 0)
        return false;
    sockaddr_un address;
    const socklen_t length = SocketAddress(pid, blockName, address);
    const TMessage message { TStOneInstance::HandOverMessage, 0, 0 };
    ssize_t sent;
    do
        sent = sendto(
            sender, &message, sizeof message, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address), length);
    while (sent < 0 && errno == EINTR);
    close(sender);
    return sent == static_cast<ssize_t>(sizeof message);
}

bool FromSameUser(msghdr& header)
{
    for (cmsghdr* part = CMSG_FIRSTHDR(&header); part; part = CMSG_NXTHDR(&header, part))
        if (part->cmsg_level == SOL_SOCKET && part->cmsg_type == SCM_CREDENTIALS) {
            ucred credentials;
            std::memcpy(&credentials, CMSG_DATA(part), sizeof credentials);
            return credentials.uid == getuid() || credentials.uid == geteuid();
        }
    return false;
}

} // namespace

TStOneInstance::TStOneInstance(std::string_view title, std::string_view suffix,
    const std::vector<std::string>& params, int waitMs, std::function<void()> exitProcess)
    : FSuffix(suffix)
    , FBlockName(SharedMemoryName(title, suffix))
    , FSemaphoreName(SemaphoreName(title, suffix))
    , FWaitMs(std::max(0, waitMs))
{
    FMapping = shm_open(FBlockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (FMapping < 0)
        return;
    struct stat status;
    if (fstat(FMapping, &status) != 0 || !Private(status)) {
        close(FMapping);
        FMapping = -1;
        return;
    }
    void* view = MAP_FAILED;
    bool owner = false;
    {
        // Creating, sizing and claiming the block is one step for every start: of two starts at
        // the same moment, the second finds the first one's block complete, semaphore included.
        const TBlockLock lock(FMapping);
        if (fstat(FMapping, &status) == 0
            && (status.st_size >= static_cast<off_t>(BlockSize) || ftruncate(FMapping, BlockSize) == 0))
            view = mmap(nullptr, BlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, FMapping, 0);
        // A fresh block holds 0; an owner that died leaves its block behind, and waiting for it
        // would only cost time.
        if (view != MAP_FAILED) {
            const pid_t recorded = ReadInt(static_cast<unsigned char*>(view), PidOffset);
            owner = recorded == 0 || !ProcessRuns(recorded);
            if (owner)
                OwnBlock(static_cast<unsigned char*>(view));
        }
    }
    if (view == MAP_FAILED) {
        close(FMapping);
        FMapping = -1;
        return;
    }
    if (owner || !HandOver(static_cast<unsigned char*>(view), params, exitProcess))
        munmap(view, BlockSize);
}

TStOneInstance::~TStOneInstance()
{
    if (FMapping >= 0)
        close(FMapping);
    if (FSocket >= 0)
        close(FSocket);
    CloseSemaphore();
}

std::string TStOneInstance::SharedMemoryName(std::string_view title, std::string_view suffix)
{
    return EncodeName("StAppCoreObj", title, suffix);
}

std::string TStOneInstance::SemaphoreName(std::string_view title, std::string_view suffix)
{
    return EncodeName("StAppCoreMsg", title, suffix);
}

// Runs with the block locked.
void TStOneInstance::OwnBlock(unsigned char* view)
{
    if (FSocket < 0) {
        FSocket = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address;
        const socklen_t length = SocketAddress(getpid(), FBlockName, address);
        const int on = 1;
        if (FSocket >= 0
            && (setsockopt(FSocket, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0
                || bind(FSocket, reinterpret_cast<sockaddr*>(&address), length) != 0)) {
            close(FSocket);
            FSocket = -1;
        }
    }
    if (FSemaphore != SEM_FAILED) {
        ReleaseLocked();
        CloseSemaphore();
    }
    FSemaphore = sem_open(FSemaphoreName.c_str(), O_CREAT, 0600, 0);
    if (FSemaphore != SEM_FAILED && !PrivateSemaphore(FSemaphoreName))
        CloseSemaphore();
    WriteInt(view, PidOffset, static_cast<std::int32_t>(getpid()));
    ReleaseLocked();
}

// Taking over after the running instance did not answer.
void TStOneInstance::TakeOver(unsigned char* view)
{
    const TBlockLock lock(FMapping);
    OwnBlock(view);
}

bool TStOneInstance::HandOver(
    unsigned char* view, const std::vector<std::string>& params, const std::function<void()>& exitProcess)
{
    if (!Acquire()) {
        TakeOver(view);
        return false;
    }
    const int count = static_cast<int>(std::min<std::size_t>(params.size(), MaxParams));
    WriteInt(view, CountOffset, count);
    for (int i = 0; i < count; ++i) {
        unsigned char* slot = view + ParamsOffset + ParamSlot * static_cast<std::size_t>(i);
        const std::string& param = params[static_cast<std::size_t>(i)];
        std::memset(slot, 0, ParamSlot);
        std::memcpy(slot, param.data(), std::min(param.size(), MaxParamLength));
    }
    if (!PostHandOver(ReadInt(view, PidOffset), FBlockName) || !Acquire()) {
        TakeOver(view);
        return false;
    }
    Release();
    CloseSemaphore();
    munmap(view, BlockSize);
    FCanStart = false;
    if (exitProcess)
        exitProcess();
    else
        std::exit(0);
    return true;
}

bool TStOneInstance::Acquire()
{
    if (FSemaphore == SEM_FAILED) {
        FSemaphore = sem_open(FSemaphoreName.c_str(), 0);
        if (FSemaphore != SEM_FAILED && !PrivateSemaphore(FSemaphoreName))
            CloseSemaphore();
    }
    if (FSemaphore == SEM_FAILED)
        return false;
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += FWaitMs / 1000;
    deadline.tv_nsec += static_cast<long>(FWaitMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    while (sem_clockwait(FSemaphore, CLOCK_MONOTONIC, &deadline) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

// The semaphore's count never goes above 1: a release while the block is free changes nothing.
void TStOneInstance::Release()
{
    if (FSemaphore == SEM_FAILED || FMapping < 0)
        return;
    const TBlockLock lock(FMapping);
    ReleaseLocked();
}

void TStOneInstance::ReleaseLocked()
{
    if (FSemaphore == SEM_FAILED)
        return;
    int value = 0;
    if (sem_getvalue(FSemaphore, &value) == 0 && value >= 1)
        return;
    sem_post(FSemaphore);
}

void TStOneInstance::CloseSemaphore()
{
    if (FSemaphore != SEM_FAILED)
        sem_close(FSemaphore);
    FSemaphore = SEM_FAILED;
}

void TStOneInstance::MessageArrived()
{
    if (FSocket < 0)
        return;
    for (;;) {
        TMessage message {};
        iovec data { &message, sizeof message };
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
        msghdr header {};
        header.msg_iov = &data;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        const ssize_t got = recvmsg(FSocket, &header, MSG_DONTWAIT);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (got != static_cast<ssize_t>(sizeof message) || (header.msg_flags & (MSG_TRUNC | MSG_CTRUNC))
            || !FromSameUser(header) || message.Number != HandOverMessage)
            continue;
        ReadBlock();
    }
}

// The semaphore is released when reading ends, also when the handler throws, so that the writer
// can finish.
void TStOneInstance::ReadBlock()
{
    void* view = FMapping >= 0 ? mmap(nullptr, BlockSize, PROT_READ, MAP_SHARED, FMapping, 0) : MAP_FAILED;
    if (view == MAP_FAILED) {
        Release();
        return;
    }
    const auto finish = [&] {
        munmap(view, BlockSize);
        Release();
    };
    try {
        const auto* block = static_cast<const unsigned char*>(view);
        const int count = std::clamp(ReadInt(block, CountOffset), 0, MaxParams);
        TStringList params;
        for (int i = 0; i < count; ++i) {
            const char* slot = reinterpret_cast<const char*>(
                block + ParamsOffset + ParamSlot * static_cast<std::size_t>(i));
            params.Add(std::string_view(slot, strnlen(slot, MaxParamLength)));
        }
        Started(params);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TStOneInstance::Started(const TStringList& params)
{
    if (OnInstanceStarted)
        OnInstanceStarted(*this, params);
}
