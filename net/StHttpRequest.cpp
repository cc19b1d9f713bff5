// The request component: copies its settings into the transfer object and runs the exchange on
// a worker thread.
#include "net/StHttpRequest.h"

#include "net/StProcThread.h"

// Settings are copied at the start of each call, so changes made between calls take effect. The
// method goes back to GET here, and Run switches it to POST when asked, so an earlier POST does
// not carry over.
void TStHttpRequest::Prepare()
{
    Transfer.AssignSettings(*this);
    Transfer.OnProgress = OnProgress;
    Transfer.Referer = Referer;
    Transfer.Agent = Agent;
    Transfer.Accept = Accept;
    Transfer.Method = mtGet;
    Transfer.MaxContentBytes = MaxContentBytes;
    Transfer.TimeLimitSeconds = TimeLimitSeconds;
}

bool TStHttpRequest::Run(
    const std::string& URL, const std::string& FileName, bool RequireLength, std::string& Content)
{
    try {
        Prepare();
        std::any Result = RunInThread(
            [&](std::any& Param) {
                if (Method == mtPost) {
                    Transfer.Method = mtPost;
                    Transfer.PostParams.Assign(PostParams);
                }
                Param = Transfer.Transfer(URL, FileName, RequireLength, Content);
            },
            false);
        // The worker stores exactly a bool, the type any_cast insists on. A mismatch, like other
        // exceptions caught here, turns into a plain false.
        return std::any_cast<bool>(Result);
    } catch (...) {
        return false;
    }
}

std::string TStHttpRequest::DownloadContent(const std::string& URL)
{
    std::string Content;
    Run(URL, {}, false, Content);
    return Content;
}

void TStHttpRequest::DownloadFile(const std::string& URL, const std::string& FileName)
{
    DownloadToFile(URL, FileName);
}

bool TStHttpRequest::DownloadToFile(const std::string& URL, const std::string& FileName)
{
    std::string Unused;
    // An empty name is refused first, because the transfer object takes it as a request to fill
    // the string.
    return !FileName.empty() && Run(URL, FileName, true, Unused);
}

void TStHttpRequest::Abort() { Transfer.Abort(); }
