// libcurl's global state and the process-wide share.
#include "net/CurlHandles.h"

#include <array>
#include <mutex>

namespace {

class TCurlGlobal {
public:
    TCurlGlobal() { Ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }
    ~TCurlGlobal()
    {
        if (Ready)
            curl_global_cleanup();
    }
    TCurlGlobal(const TCurlGlobal&) = delete;
    TCurlGlobal& operator=(const TCurlGlobal&) = delete;

    bool Ready = false;
};

TCurlGlobal& CurlGlobal()
{
    static TCurlGlobal Instance;
    return Instance;
}

class TCurlShare {
public:
    TCurlShare()
    {
        if (!CurlGlobal().Ready)
            return;
        Share = curl_share_init();
        if (Share == nullptr)
            return;
        curl_share_setopt(Share, CURLSHOPT_LOCKFUNC, &TCurlShare::LockData);
        curl_share_setopt(Share, CURLSHOPT_UNLOCKFUNC, &TCurlShare::UnlockData);
        curl_share_setopt(Share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        // Connections are not shared: libcurl's shared connection cache is not safe for transfers
        // running at once. Each thread keeps its own (ThreadCurlHandle).
        curl_share_setopt(Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    ~TCurlShare()
    {
        if (Share != nullptr)
            curl_share_cleanup(Share);
    }
    TCurlShare(const TCurlShare&) = delete;
    TCurlShare& operator=(const TCurlShare&) = delete;

    CURLSH* Share = nullptr;

private:
    static void LockData(CURL*, curl_lock_data Data, curl_lock_access, void* User)
    {
        static_cast<TCurlShare*>(User)->Locks.at(Data).lock();
    }
    static void UnlockData(CURL*, curl_lock_data Data, void* User)
    {
        static_cast<TCurlShare*>(User)->Locks.at(Data).unlock();
    }

    std::array<std::mutex, CURL_LOCK_DATA_LAST> Locks;
};

} // namespace

TCurlEasy NewCurlEasy()
{
    if (!CurlGlobal().Ready)
        return nullptr;
    return TCurlEasy(curl_easy_init());
}

CURL* ThreadCurlHandle()
{
    // Built after the share, so a thread's handle is cleaned up before the share it uses.
    ProcessCurlShare();
    thread_local TCurlEasy Handle = NewCurlEasy();
    if (Handle)
        ResetCurlHandle(Handle.get());
    return Handle.get();
}

CURLM* ThreadCurlMulti()
{
    ProcessCurlShare();
    struct TMulti {
        CURLM* Handle = CurlGlobal().Ready ? curl_multi_init() : nullptr;
        ~TMulti()
        {
            if (Handle != nullptr)
                curl_multi_cleanup(Handle);
        }
    };
    thread_local TMulti Multi;
    return Multi.Handle;
}

void ResetCurlHandle(CURL* Handle)
{
    // libcurl 7.88's curl_easy_reset drops the cookie file list without freeing it; clearing the
    // option frees it first. The share's cookies stay.
    curl_easy_setopt(Handle, CURLOPT_COOKIEFILE, nullptr);
    curl_easy_reset(Handle);
}

CURLSH* ProcessCurlShare()
{
    // Built after the global state, so it is also cleaned up before it.
    CurlGlobal();
    static TCurlShare Instance;
    return Instance.Share;
}

bool AppendHeader(TCurlSlist& List, const std::string& Line)
{
    curl_slist* Longer = curl_slist_append(List.get(), Line.c_str());
    if (Longer == nullptr)
        return false;
    (void)List.release();
    List.reset(Longer);
    return true;
}
