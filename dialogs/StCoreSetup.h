// The application settings dialog: layout (font, greyed buttons), connection (automatic, direct
// or a proxy) and the mail server, built with the dialog builder.
#pragma once

#include <memory>
#include <string>

#include "base/StIniFiles.h"
#include "net/StInternetBase.h"

struct TCoreSetupValues {
    std::string FontName;
    int FontSize = 8;
    bool GrayedInactive = true;
    TConnectType ConnectionType = ctAuto;
    TProxy Proxy;
    std::string SmtpEmail;
    std::string SmtpHost;
    int SmtpPort = 25;
    std::string SmtpUserName;
    std::string SmtpPassword;
};

// The core whose settings the dialog edits.
class TCoreSetupHost {
public:
    virtual ~TCoreSetupHost() = default;
    virtual TCoreSetupValues Values() = 0;
    // Takes the confirmed values into the running core.
    virtual void SetValues(const TCoreSetupValues& Values) = 0;
    // The user's settings file ("system.dat"), freshly opened.
    virtual std::unique_ptr<TStIniFile> OpenUserSettings() = 0;
    // Write the connection (and proxy history) and the mail server (and its history).
    virtual void SaveConnection() = 0;
    virtual void SaveSmtp() = 0;
    virtual void Restart() = 0;
};

// Replaces the running application core as the host of ShowSetup() (none: the core again).
void SetCoreSetupHost(TCoreSetupHost* Host);

// Runs the dialog modally on Host; without one on the installed host, else on the application
// core; does nothing when there is neither.
void ShowSetup(TCoreSetupHost* Host = nullptr);
