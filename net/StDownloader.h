// Fetches a list of files into a folder one after the other, optionally showing a progress
// window. The window comes in through TStDownloadProgress, so the downloader itself needs no
// window code.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/StringList.h"
#include "net/StInternetBase.h"

// The progress window as the downloader sees it. Every call but Post comes on the thread that
// runs Execute (the window's thread).
class TStDownloadProgress {
public:
    virtual ~TStDownloadProgress() = default;
    // The dictionary text of Key.
    virtual std::string Translate(const std::string& Key) = 0;
    // Opens a progress window titled Title from the field description Fields.
    virtual void Open(const std::string& Title, const TStringList& Fields, bool AllowCancel) = 0;
    virtual void SetFieldValue(const std::string& Id, const std::string& Value) = 0;
    virtual void SetFieldProgress(
        const std::string& Id, std::int32_t Position, std::int32_t Max, int Mode, const std::string& Units)
        = 0;
    virtual void EndProgress() = 0;
    // True once the user confirmed cancelling.
    virtual bool Canceled() = 0;
    // From any thread: Work runs later on the window's thread; Post never waits for it.
    virtual void Post(std::function<void()> Work) = 0;
};

// One entry of DownloadFiles, "address[>file name][|display text]", taken apart.
struct TDownloadEntry {
    std::string Address;
    // Safe: no folder parts, no characters a file name may not hold, no diacritics. Empty when
    // the entry names no usable file (nothing is downloaded then).
    std::string FileName;
    // Shown on the downloading line.
    std::string DisplayText;
    // Shown on the save-as line: the display text, or the target path when the entry has none.
    std::string SaveAsText;
    std::string Target;
};

// Directory is DownloadDir as Execute uses it (with a trailing "/" unless empty).
TDownloadEntry ParseDownloadEntry(const std::string& Entry, const std::string& Directory);

class TStDownloader : public TStInternetBase {
public:
    TStDownloader();
    ~TStDownloader() override;

    // Must exist; empty means the current folder.
    std::string DownloadDir;
    TStringList DownloadFiles;
    bool ShowDialog = true;
    bool HideSaveAs = false;
    // The window's cancel button is enabled; a confirmed cancel ends the running transfer and
    // skips the remaining entries.
    bool AllowCancel = false;
    // The window; without one no window is shown whatever ShowDialog says. Not owned.
    TStDownloadProgress* Progress = nullptr;

    // Downloads every entry in list order. A file reaches its final name only when it arrived
    // whole: the transfer goes to a sibling temporary file, renamed when complete and removed
    // otherwise, so a failed or cancelled download leaves the folder as it was. Failures are not
    // reported; the caller looks at the folder.
    void Execute();
    // True when the last Execute ended early because the user cancelled.
    bool Canceled() const { return WasCanceled; }

private:
    struct TShared;
    void DownloadOne(const TDownloadEntry& Entry, const std::shared_ptr<TShared>& Shared);

    bool WasCanceled = false;
};
