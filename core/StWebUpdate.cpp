/*
 * Connects the update query to the running application. QueryUpdate fills a TStUpdateQuery from
 * AppCore and adds handlers for the server choice and the download; CheckForUpdate puts questions
 * and messages around it. It queries twice, first only to learn the version and then, once the
 * user agrees, to fetch and stage the archive. Both do nothing without an AppCore.
 */
#include "core/StWebUpdate.h"

#include "core/StAppCore.h"
#include "core/StCoreHandlers.h"
#include "core/StFormatText.h"
#include "core/StMessages.h"
#include "core/StUpdateSettings.h"
#include "core/StWaitCursor.h"

// Returns a reference, so assigning to the result installs the download handler. The local static
// is created on the first call and is therefore ready whenever it is needed.
TUpdateDownload& UpdateDownloader()
{
    static TUpdateDownload download;
    return download;
}

bool QueryUpdate(bool CheckOnly, std::string& NewVersion, TUpdateOutcome* Outcome)
{
    NewVersion.clear();
    if (Outcome)
        *Outcome = TUpdateOutcome::uoNone;
    if (!AppCore)
        return false;
    TStWaitCursor cursor;
    TStUpdateQuery query;
    query.AppDir = AppCore->AppDir;
    query.Title = AppCore->Title;
    query.Version = AppCore->Version;
    query.RemoteFile = AppCore->WebUpdate.RemoteFile;
    query.PublicKey = LoadUpdateSettings(AppCore->AppDir).PublicKey;
    query.MainServer = AppCore->Translate("mainserver");
    AppCore->AssignConnection(query.Connection);
    // Both handlers capture locals by reference, which holds because they run only inside
    // query.Query below. Each restores the cursor before a window can open; a second Restore does
    // nothing.
    query.OnSelectSource = [&cursor](const TStringList& labels) {
        cursor.Restore();
        return SelectFromList(AppCore->Translate("downloadfrom"), labels);
    };
    query.OnDownload = [&cursor, &query](const std::string& address, const std::string& caption,
                           const std::string& folder) {
        cursor.Restore();
        if (UpdateDownloader())
            UpdateDownloader()(address, caption, folder);
        else
            PlainDownload(query.Connection, address, folder);
    };
    const bool result = query.Query(CheckOnly, NewVersion);
    if (Outcome)
        *Outcome = query.Outcome();
    return result;
}

void CheckForUpdate(bool Interactive)
{
    if (!AppCore)
        return;
    std::string newVersion;
    TUpdateOutcome outcome = TUpdateOutcome::uoNone;
    QueryUpdate(true, newVersion, &outcome);
    // The version decides, not the return value, because a check-only query returns false even
    // when it has something to offer.
    if (!newVersion.empty()) {
        if (!ConfirmMessage(
                FormatText(AppCore->Translate("newversionmessage"), AppCore->Title + " " + newVersion)))
            return;
        // This fetches the information again, so newVersion and outcome are both rewritten.
        if (QueryUpdate(false, newVersion, &outcome))
            InfoMessage(AppCore->Translate("newversionrequested"));
        else if (outcome == TUpdateOutcome::uoRejected)
            ErrorMessage(AppCore->Translate("newversionunsigned"));
        else
            ErrorMessage(AppCore->Translate("newversionfailed"));
    } else if (Interactive) {
        if (outcome == TUpdateOutcome::uoUnreachable)
            ErrorMessage(AppCore->Translate("updateunreachable"));
        else
            InfoMessage(AppCore->Translate("nonewversion"));
    }
}

void InstallWebUpdate() { CoreHandlers().CheckUpdate = CheckForUpdate; }
