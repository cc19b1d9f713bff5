// Tells which entries of one folder changed since it was last asked, through inotify: a caller
// that keeps the folder's files in memory looks again only at those.
#pragma once

#include <string>
#include <vector>

class TStFolderWatch {
public:
    // Starts watching at once; Watching() tells whether that worked.
    explicit TStFolderWatch(const std::string& Folder);
    ~TStFolderWatch();
    TStFolderWatch(const TStFolderWatch&) = delete;
    TStFolderWatch& operator=(const TStFolderWatch&) = delete;

    // False when the folder could not be watched, or the folder itself was removed or moved:
    // changes can no longer be told.
    bool Watching() const { return Descriptor >= 0 && !Ended; }

    struct TChanges {
        // The kernel dropped events: any entry may have changed.
        bool All = false;
        // Names (without the folder) of the entries written, created, removed, renamed or whose
        // attributes changed, in the order the events came; a name may repeat.
        std::vector<std::string> Names;
    };
    // The changes since the last call; never waits. A change made before the call returns has
    // its event queued already, so it is among them.
    TChanges Take();

private:
    int Descriptor = -1;
    bool Ended = false;
};
