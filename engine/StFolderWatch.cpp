/*
 * Opens one inotify descriptor on a folder and drains its queue on demand. Descriptor stays or
 * returns to -1 when setup fails, and both Take and the destructor test for that. Take turns
 * queued events into names and flags; once it sets Ended, nothing clears it, so a new object is
 * needed to watch again.
 */
#include "engine/StFolderWatch.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

TStFolderWatch::TStFolderWatch(const std::string& Folder)
{
    // Without IN_NONBLOCK, the read loop in Take would hang on an empty queue instead of ending.
    Descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (Descriptor < 0)
        return;
    constexpr std::uint32_t events = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO
        | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    if (::inotify_add_watch(Descriptor, Folder.empty() ? "." : Folder.c_str(), events) < 0) {
        ::close(Descriptor);
        Descriptor = -1;
    }
}

TStFolderWatch::~TStFolderWatch()
{
    if (Descriptor >= 0)
        ::close(Descriptor);
}

TStFolderWatch::TChanges TStFolderWatch::Take()
{
    TChanges changes;
    if (Descriptor < 0)
        return changes;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = ::read(Descriptor, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        for (std::size_t at = 0; at < static_cast<std::size_t>(length);) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            if (event.mask & IN_Q_OVERFLOW)
                changes.All = true;
            if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
                Ended = true;
                changes.All = true;
            }
            if (event.len > 0)
                changes.Names.emplace_back(buffer + at + sizeof(inotify_event));
            // Records vary in size: len counts the name with its zero padding, so it leads exactly
            // to the next header.
            at += sizeof(inotify_event) + event.len;
        }
    }
    return changes;
}
