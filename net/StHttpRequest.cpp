// The request component: copies its settings into the transfer object and runs the exchange on
// a worker thread.
#include "net/StHttpRequest.h"

#include "net/StProcThread.h"

void TStHttpRequest::Prepare()
{
    Transfer.AssignSettings(*this);
    Transfer.OnProgress = OnProgress;
    Transfer.Referer = Referer;
    Transfer.Agent = Agent;
    Transfer.Accept = Accept;
    Transfer.Method = mtGet;
}

std::string TStHttpRequest::DownloadContent(const std::string& URL)
{
    try {
        Prepare();
        std::any Result = RunInThread(
            [this, &URL](std::any& Param) {
                if (Method == mtPost) {
                    Transfer.Method = mtPost;
                    Transfer.PostParams.Assign(PostParams);
                }
                std::string Content;
                Transfer.Transfer(URL, {}, false, Content);
                Param = std::move(Content);
            },
            std::string());
        return std::any_cast<std::string>(std::move(Result));
    } catch (...) {
        return {};
    }
}

void TStHttpRequest::DownloadFile(const std::string& URL, const std::string& FileName)
{
    try {
        Prepare();
        RunInThread(
            [this, &URL, &FileName](std::any&) {
                if (Method == mtPost) {
                    Transfer.Method = mtPost;
                    Transfer.PostParams.Assign(PostParams);
                }
                std::string Unused;
                Transfer.Transfer(URL, FileName, true, Unused);
            },
            {});
    } catch (...) {
        // A failed download shows in the file, never as an error.
    }
}

void TStHttpRequest::Abort() { }
