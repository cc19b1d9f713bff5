// Connection settings shared by every network component: how the network is reached, the
// proxy, credentials and the progress event. Settings travel between components by copying.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

enum TConnectType : std::uint8_t { ctAuto, ctDirect, ctProxy };

enum TTransferDir : std::uint8_t { tdUpload, tdDownload };

class TStInternetBase;

// Sender is the object performing the transfer (for HTTP the transfer object, not the request);
// Total is 0 when unknown; Speed is always 0. Raised on the worker thread.
using TOnProgress = std::function<void(TStInternetBase* Sender, std::int64_t Bytes, std::int64_t Total,
    std::int64_t Speed, TTransferDir TransferDir)>;

class TProxy {
public:
    std::string Host {};
    std::string UserName {};
    std::string Password {};
    // 0 or less: the host is used without a port.
    int Port = 0;
    // Hosts reached without the proxy, separated by ";" or ",".
    std::string Bypass {};
    bool NoCache = false;

    void AssignProxy(const TProxy& Source);
};

class TStInternetBase {
public:
    TStInternetBase() = default;
    virtual ~TStInternetBase() = default;
    TStInternetBase(const TStInternetBase&) = delete;
    TStInternetBase& operator=(const TStInternetBase&) = delete;

    std::string Host;
    std::string UserName;
    std::string Password;
    int Port = 0;
    TConnectType ConnectType = ctAuto;
    // Belongs to the component for its whole life: change its members or AssignProxy into it.
    TProxy Proxy;
    TOnProgress OnProgress;

    // Copies ConnectType, Proxy, Host, UserName, Password and Port; OnProgress stays as it was.
    void AssignSettings(const TStInternetBase& Source);
};
