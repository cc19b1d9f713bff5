/*
 * Each list entry is split into an address, a file name and display texts, then fetched into a
 * randomly named temporary file that is renamed at the end. The transfer's progress callback runs
 * on a worker thread and leaves its numbers in a shared record; the window thread picks them up
 * through posted work and asks there whether the user cancelled. That record is reference counted,
 * so work still queued when the run ends finds valid memory and a flag telling it to do nothing.
 */
#include "net/StDownloader.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <limits>
#include <system_error>

#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "net/StHttpRequest.h"
#include "net/StWebUtils.h"

namespace fs = std::filesystem;

namespace {

// The window is refreshed from the transfer at most this often, never once per piece received.
constexpr auto PostInterval = std::chrono::milliseconds(100);

std::string FormatTitle(const char* Description, const std::string& Title)
{
    return ReplaceAll(Description, "%s", Title);
}

// An empty name would make the target the folder itself, and the two dot names stand for the
// folder and its parent, so none of them can be a file to write.
bool IsUsableName(const std::string& Name) { return !Name.empty() && Name != "." && Name != ".."; }

std::string SafeName(const std::string& Name)
{
    std::string Result = SafeFileName(Name);
    // Control characters are no more allowed in Windows names than "?" or "*"; a zero byte would
    // also cut the path short.
    for (char& C : Result)
        if (static_cast<unsigned char>(C) < 0x20)
            C = '_';
    return Result;
}

} // namespace

struct TStDownloader::TShared {
    TStDownloadProgress* View = nullptr;
    std::atomic<std::int64_t> Bytes { 0 };
    std::atomic<std::int64_t> Total { 0 };
    // True while a posted update waits to run, so the window's queue holds at most one for this
    // run, however fast data arrives.
    std::atomic<bool> Pending { false };
    std::atomic<bool> Cancel { false };
    // Worker thread only.
    std::chrono::steady_clock::time_point LastPost {};
    // Window thread only: set when Execute ends, so a late hand-over does nothing.
    bool Closed = false;
    // Window thread only: the transfer that a confirmed cancel ends.
    TStHttpRequest* Running = nullptr;

    // Window thread: shows the last reported position.
    void Show()
    {
        if (Closed || View == nullptr)
            return;
        std::int64_t B = Bytes.load();
        std::int64_t T = Total.load();
        std::string Units = " b";
        // The window takes 32-bit numbers, so a total above 2147483647 is shown in units of 1024
        // bytes: 3000000000 becomes 2929687 kb.
        if (T > std::numeric_limits<std::int32_t>::max()) {
            B /= 1024;
            T /= 1024;
            Units = " kb";
        }
        View->SetFieldProgress(
            "p_downloaded", static_cast<std::int32_t>(B), static_cast<std::int32_t>(T), 2, Units);
        if (View->Canceled()) {
            Cancel = true;
            if (Running != nullptr)
                Running->Abort();
        }
    }
};

TDownloadEntry ParseDownloadEntry(const std::string& Entry, const std::string& Directory)
{
    TDownloadEntry Result;
    std::string AddressPart = Entry;
    Result.DisplayText = Entry;
    const std::size_t Bar = Entry.find('|');
    const bool HasText = Bar != std::string::npos;
    if (HasText) {
        AddressPart = Entry.substr(0, Bar);
        Result.DisplayText = Entry.substr(Bar + 1);
        Result.SaveAsText = Result.DisplayText;
    }
    const std::size_t Arrow = AddressPart.find('>');
    Result.Address = AddressPart.substr(0, Arrow);
    std::string Name = Arrow == std::string::npos ? std::string() : AddressPart.substr(Arrow + 1);
    if (Name.empty())
        Name = ExtractURLFileName(Result.Address);
    Name = SafeName(Name);
    if (IsUsableName(Name)) {
        Result.FileName = Name;
        Result.Target = Directory + Name;
    }
    if (!HasText)
        Result.SaveAsText = Result.Target;
    return Result;
}

TStDownloader::TStDownloader() = default;
TStDownloader::~TStDownloader() = default;

void TStDownloader::Execute()
{
    WasCanceled = false;
    std::string Directory = DownloadDir;
    if (!Directory.empty() && Directory.back() != '/')
        Directory += '/';

    // A new record for each run: updates left over from an earlier run keep their own closed one
    // and cannot touch this run's window.
    auto Shared = std::make_shared<TShared>();
    TStDownloadProgress* View = ShowDialog ? Progress : nullptr;
    Shared->View = View;
    if (View != nullptr) {
        TStringList Fields;
        Fields.Add(FormatTitle("<label title=\"%s\" id=\"l_downloading\">", View->Translate("downloading")));
        if (!HideSaveAs)
            Fields.Add(FormatTitle("<label title=\"%s\" id=\"l_saveas\">", View->Translate("saveas")));
        Fields.Add(FormatTitle("<progress title=\"%s\" id=\"p_downloaded\">", View->Translate("downloaded")));
        Fields.Add(FormatTitle("<progress title=\"%s\" id=\"p_file\" setcaption>", View->Translate("file")));
        View->Open(View->Translate("progress"), Fields, AllowCancel);
    }

    const int N = DownloadFiles.Count();
    for (int I = 0; I < N && !Shared->Cancel; ++I) {
        const TDownloadEntry Entry = ParseDownloadEntry(DownloadFiles[I], Directory);
        if (View != nullptr) {
            View->SetFieldValue("l_downloading", Entry.DisplayText);
            if (!HideSaveAs)
                View->SetFieldValue("l_saveas", Entry.SaveAsText);
            View->SetFieldProgress("p_file", I + 1, N, 2, "");
            if (View->Canceled())
                Shared->Cancel = true;
        }
        if (!Shared->Cancel && !Entry.FileName.empty())
            DownloadOne(Entry, Shared);
    }
    // Closed is set before the window ends, so an update that runs during or after EndProgress
    // returns at once.
    WasCanceled = Shared->Cancel;
    Shared->Closed = true;
    if (View != nullptr)
        View->EndProgress();
}

void TStDownloader::DownloadOne(const TDownloadEntry& Entry, const std::shared_ptr<TShared>& Shared)
{
    const fs::path Target(Entry.Target);
    fs::path Temporary;
    std::error_code Error;
    // The temporary file sits in the target's own folder, which keeps the final rename within one
    // directory. An error while testing for existence counts as "not there" and ends the loop.
    do
        Temporary = Target.parent_path() / (".download-" + RandomText(12) + ".part");
    while (fs::exists(Temporary, Error));

    Shared->Bytes = 0;
    Shared->Total = 0;
    TStHttpRequest Request;
    Request.AssignSettings(*this);
    Request.OnProgress
        = [Shared](TStInternetBase*, std::int64_t Bytes, std::int64_t Total, std::int64_t, TTransferDir) {
              Shared->Bytes = Bytes;
              Shared->Total = Total;
              if (Shared->Cancel || Shared->View == nullptr)
                  return;
              const auto Now = std::chrono::steady_clock::now();
              // The order matters: the time is tested first because the exchange sets Pending.
              // Setting it without posting would block every later update, as only posted work
              // clears it.
              if (Now - Shared->LastPost < PostInterval || Shared->Pending.exchange(true))
                  return;
              Shared->LastPost = Now;
              Shared->View->Post([Shared] {
                  // Cleared before showing, so numbers that arrive while Show runs can queue
                  // another update.
                  Shared->Pending = false;
                  Shared->Show();
              });
          };
    Shared->Running = &Request;
    bool Complete = Request.DownloadToFile(Entry.Address, Temporary.string());
    // Shows the final numbers, which the time limit may have held back, and asks about cancelling
    // once more while Running still points to a live request.
    Shared->Show();
    Shared->Running = nullptr;
    // A cancel confirmed after the last byte still counts, and the finished temporary file is then
    // removed instead of renamed.
    Complete = Complete && !Shared->Cancel;
    if (Complete) {
        fs::rename(Temporary, Target, Error);
        if (!Error)
            return;
    }
    fs::remove(Temporary, Error);
}
