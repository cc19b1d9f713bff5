// Connection settings shared by every network component.
#include "net/StInternetBase.h"

void TProxy::AssignProxy(const TProxy& Source)
{
    Host = Source.Host;
    Port = Source.Port;
    UserName = Source.UserName;
    Password = Source.Password;
    Bypass = Source.Bypass;
    NoCache = Source.NoCache;
}

// Fields are copied one by one, so a new setting must be added here, or to AssignProxy when it
// belongs to TProxy, or copies silently lack it.
void TStInternetBase::AssignSettings(const TStInternetBase& Source)
{
    ConnectType = Source.ConnectType;
    Proxy.AssignProxy(Source.Proxy);
    Host = Source.Host;
    UserName = Source.UserName;
    Password = Source.Password;
    Port = Source.Port;
}
