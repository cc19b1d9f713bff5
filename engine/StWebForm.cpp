#include "engine/StWebForm.h"

#include <utility>

#include "base/CodePage.h"
#include "base/SysUtils.h"
#include "engine/StHtmlParser.h"
#include "net/StHttpRequest.h"
#include "net/StWebUtils.h"

namespace {

// Up to its first "?", or all of it.
std::string WithoutQuery(const std::string& URL) { return URL.substr(0, URL.find('?')); }

bool StartsWithLower(const std::string& Text, std::string_view Prefix)
{
    return AsciiLowerCase(Text.substr(0, Prefix.size())) == Prefix;
}

bool IsFieldTag(std::string_view TagName)
{
    return TagName == "input" || TagName == "textarea" || TagName == "select";
}

bool IsFormTag(std::string_view TagName) { return TagName == "form" || TagName == "/form"; }

bool IsCollectedType(const std::string& Type)
{
    static const TStringList Taken("hidden\npassword\ntext\nfile\ncheckbox\nradio\nsubmit");
    return Type.empty() || Taken.IndexOf(Type) >= 0;
}

} // namespace

TStWebForm::TStWebForm()
    : Parser(std::make_unique<TStHtmlParser>())
{
    Parser->OnTag = [this](TStSgmlParser&, const std::string&, const std::string& TagName,
                        const TStringList& Params, const TStringList& TagValues,
                        bool Comment) { TagHandler(TagName, Params, TagValues, Comment); };
    // Only the tags the handler reads have their attributes split: form tags always, fields while
    // the selected form is open.
    Parser->OnTagWanted = [this](TStSgmlParser&, const std::string& TagName) {
        return IsFormTag(TagName) || (InForm && FormCounter == FormIndex && IsFieldTag(TagName));
    };
}

TStWebForm::~TStWebForm() = default;

std::string TStWebForm::PickLine(const TStringList& Lines)
{
    if (!Random)
        Random.emplace(std::random_device {}());
    std::uniform_int_distribution<int> pick(0, Lines.Count() - 1);
    return Lines[pick(*Random)];
}

void TStWebForm::ChooseAgentAndAccept()
{
    if (!Trim(UserAgents.Text()).empty()) {
        // An empty line picked keeps the agent chosen before.
        std::string agent = PickLine(UserAgents);
        if (!agent.empty())
            AgentUsed = std::move(agent);
    } else {
        static const std::string builtInAgent = TStHttpRequest().Agent;
        AgentUsed = GetSystemUserAgent(builtInAgent);
    }
    if (!Trim(Accept.Text()).empty()) {
        std::string accept = PickLine(Accept);
        if (!accept.empty())
            AcceptUsed = std::move(accept);
    } else {
        static const std::string builtInAccept = TStHttpRequest().Accept;
        AcceptUsed = builtInAccept;
    }
}

void TStWebForm::SetupRequest(TStHttpRequest& Request)
{
    Request.AssignSettings(*this);
    Request.Agent = AgentUsed;
    Request.Accept = AcceptUsed;
}

void TStWebForm::SetCurrentRequest(TStHttpRequest* Request)
{
    std::lock_guard<std::mutex> lock(RequestLock);
    CurrentRequest = Request;
}

void TStWebForm::Abort()
{
    std::lock_guard<std::mutex> lock(RequestLock);
    if (!CurrentRequest)
        return;
    try {
        CurrentRequest->Abort();
    } catch (...) {
    }
}

// Makes a request the one Abort reaches while it lives, also when a step fails.
class TStWebForm::TRequestScope {
public:
    TRequestScope(TStWebForm& Form, TStHttpRequest& Request)
        : Form(Form)
    {
        Form.SetCurrentRequest(&Request);
    }
    ~TRequestScope() { Form.SetCurrentRequest(nullptr); }
    TRequestScope(const TRequestScope&) = delete;
    TRequestScope& operator=(const TRequestScope&) = delete;

private:
    TStWebForm& Form;
};

void TStWebForm::GetForm()
{
    TStHttpRequest request;
    const TRequestScope current(*this, request);
    ChooseAgentAndAccept();
    SetupRequest(request);
    Fields.Clear();
    Values.Clear();
    if (!PostParams.empty()) {
        request.Method = mtPost;
        request.PostParams.SetText(PostParams);
    } else {
        request.Method = mtGet;
    }
    ParseForm(request.DownloadContent(FormURL));
}

void TStWebForm::ParseForm(const std::string& Content)
{
    InForm = false;
    FIsPost = false;
    FormCounter = -1;
    Parser->Execute(Content);
}

void TStWebForm::TagHandler(
    const std::string& TagName, const TStringList& Params, const TStringList& TagValues, bool Comment)
{
    if (Comment)
        return;
    // Once the selected form has ended nothing later on the page can change the result, so the
    // rest of the page is not scanned.
    if (TagName == "form") {
        InForm = true;
        ++FormCounter;
        if (FormCounter > FormIndex) {
            Parser->Stop();
            return;
        }
        if (FormCounter == FormIndex) {
            const std::string method = GetTagParam(Params, TagValues, "method");
            FActionURL = ResolveAction(GetTagParam(Params, TagValues, "action"));
            FIsPost = AsciiLowerCase(Trim(method)) == "post";
        }
    } else if (TagName == "/form") {
        InForm = false;
        if (FormCounter == FormIndex)
            Parser->Stop();
    } else if (IsFieldTag(TagName)) {
        if (!InForm || FormCounter != FormIndex)
            return;
        if (!IsCollectedType(AnsiLowerCase(GetTagParam(Params, TagValues, "type"))))
            return;
        const std::string name = GetTagParam(Params, TagValues, "name");
        if (name.empty() || Fields.IndexOf(name) >= 0)
            return;
        Fields.Add(name);
        Values.Add(GetTagParam(Params, TagValues, "value"));
    }
}

std::string TStWebForm::ResolveAction(const std::string& Action) const
{
    if (Action.empty() || StartsWithLower(Action, "http://") || StartsWithLower(Action, "https://"))
        return Action;
    if (Action.front() == '/') {
        std::string host;
        std::string path;
        std::string scheme;
        int port = 80;
        // The port is always written; a page reached over https keeps its scheme.
        SplitURL(FormURL, host, path, port, scheme);
        return scheme + "://" + host + ":" + IntToStr(port) + Action;
    }
    return ExtractURLPath(FormURL) + Action;
}

void TStWebForm::SendForm()
{
    FStringResult.clear();
    if (RepeatNum < 0)
        return;
    for (int k = 0; k <= RepeatNum; ++k) {
        if (k == 0)
            GetForm();
        else
            ParseForm(FStringResult);

        TStHttpRequest request;
        const TRequestScope current(*this, request);
        SetupRequest(request);
        std::string query;
        for (int i = 0; i < Fields.Count(); ++i) {
            std::string name = Fields[i];
            std::string value = Values[i];
            if (OnGetFormValue)
                OnGetFormValue(*this, name, value, i);
            if (i > 0)
                query += '&';
            query += Trim(name);
            query += '=';
            query += EncodeURLValue(Trim(value));
        }
        std::string target = FActionURL.empty() ? WithoutQuery(FormURL) : FActionURL;
        if (FIsPost) {
            request.PostParams.Clear();
            request.PostParams.Add(query);
            request.Method = mtPost;
        } else {
            request.Method = mtGet;
            target += '?';
            target += query;
        }
        request.Referer = WithoutQuery(FormURL);
        FStringResult = request.DownloadContent(target);
    }
}
