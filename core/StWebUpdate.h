// The web update of the application core: the update check of the core menu with its questions
// and messages, and the query that fetches, checks and stages an update.
#pragma once

#include <functional>
#include <string>

#include "core/StUpdateQuery.h"

// Stores Address into Folder while a progress window shows Caption. Unset: a plain transfer.
using TUpdateDownload
    = std::function<void(const std::string& Address, const std::string& Caption, const std::string& Folder)>;
TUpdateDownload& UpdateDownloader();

// CheckOnly: the information only. NewVersion: the version offered, or empty. True when an update
// was unpacked and listed for the update applier. The outcome tells why not, when asked.
bool QueryUpdate(bool CheckOnly, std::string& NewVersion, TUpdateOutcome* Outcome = nullptr);

// The core menu's command: asks before downloading a new version and tells the outcome;
// Interactive also tells that there is none, or that the update server cannot be reached.
void CheckForUpdate(bool Interactive);

// Makes CheckForUpdate the core's update command.
void InstallWebUpdate();
