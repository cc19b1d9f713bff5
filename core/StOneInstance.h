// One running instance per program title and version: a later start hands its parameters to the
// running instance through a named shared memory block and ends.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <semaphore.h>

#include "base/StringList.h"

class TStOneInstance;

using TOnInstanceStarted = std::function<void(TStOneInstance& Sender, const TStringList& Params)>;

// The block "StAppCoreObj" + title + version holds, in native byte order: at offset 0 the process
// id of the owning instance (4 bytes), at offset 4 the number n of handed-over parameters, and from
// offset 8 up to 32 zero-terminated parameters in slots of 261 bytes. The semaphore
// "StAppCoreMsg" + title + version (count 0 or 1) lets one later start at a time write the block.
//
// The owner receives the hand-over message on a Unix-domain datagram socket in the abstract
// namespace, named after its process id and the block's name; datagrams from other users are
// ignored. The named objects stay after the owner ends and are reused by the next start: a block
// whose owner no longer runs is taken over at once. Both objects are created with mode 0600; an
// object owned by another user, or open to others, is never used (the guard is then off, or that
// start cannot hand over and runs).
class TStOneInstance {
public:
    static constexpr std::size_t BlockSize = 8360;
    static constexpr int MaxParams = 32;
    static constexpr std::size_t ParamSlot = 261;
    static constexpr int HandOverMessage = 1324;
    static constexpr int DefaultWaitMs = 10000;

    // Runs the whole check. params are the program's parameters without the program path. When
    // the running instance has taken them, CanStart becomes false and exitProcess runs (by
    // default the process ends with exit code 0); a replaced exitProcess that returns lets the
    // constructor return. waitMs bounds each wait for the semaphore.
    TStOneInstance(std::string_view title, std::string_view suffix, const std::vector<std::string>& params,
        int waitMs = DefaultWaitMs, std::function<void()> exitProcess = {});
    virtual ~TStOneInstance();
    TStOneInstance(const TStOneInstance&) = delete;
    TStOneInstance& operator=(const TStOneInstance&) = delete;

    TOnInstanceStarted OnInstanceStarted;
    bool CanStart() const { return FCanStart; }
    const std::string& Suffix() const { return FSuffix; }

    // The socket an event loop watches for readability; -1 when this instance receives nothing.
    int MessageSocket() const { return FSocket; }
    // Serves every hand-over message waiting on MessageSocket; returns at once when none is.
    void MessageArrived();

    // POSIX names of the two objects: "/" + prefix + title + version + "." + the user id, where
    // "%" becomes "%25", "/" becomes "%2F" and a zero byte becomes "%00", so that any title gives
    // one valid name and users never share a guard. A name too long for the system leaves the
    // guard off: every start runs.
    static std::string SharedMemoryName(std::string_view title, std::string_view suffix);
    static std::string SemaphoreName(std::string_view title, std::string_view suffix);

protected:
    // Called in the owner with the parameters of a later start. Windowed programs bring
    // themselves to the front in an override before calling this.
    virtual void Started(const TStringList& params);

    // Raises the semaphore to 1 unless it already is; atomic between all processes of the guard.
    void Release();

private:
    void OwnBlock(unsigned char* view);
    void TakeOver(unsigned char* view);
    bool HandOver(unsigned char* view, const std::vector<std::string>& params,
        const std::function<void()>& exitProcess);
    bool Acquire();
    void ReleaseLocked();
    void CloseSemaphore();
    void ReadBlock();

    int FMapping = -1;
    int FSocket = -1;
    sem_t* FSemaphore = SEM_FAILED;
    std::string FSuffix;
    bool FCanStart = true;
    std::string FBlockName;
    std::string FSemaphoreName;
    int FWaitMs;
};
