#include "engine/StWebForm.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "base/CodePage.h"
#include "base/SysUtils.h"
#include "engine/StHtmlParser.h"
#include "net/StHttpRequest.h"
#include "net/StProcThread.h"
#include "net/StWebUtils.h"

namespace {

// Up to its first "#", or all of it: the fragment never reaches a server.
std::string WithoutFragment(const std::string& URL) { return URL.substr(0, URL.find('#')); }

// Up to its first "?" (or "#"), or all of it.
std::string WithoutQuery(const std::string& URL) { return URL.substr(0, URL.find_first_of("?#")); }

// A reference that names its own scheme ("http:", "HTTPS:", "mailto:") is absolute.
bool HasScheme(std::string_view Reference)
{
    const std::size_t colon = Reference.find(':');
    if (colon == std::string_view::npos || colon == 0
        || !std::isalpha(static_cast<unsigned char>(Reference[0])))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(Reference[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// The path with its "." and ".." segments worked out, as a browser does before a request.
std::string RemoveDotSegments(std::string_view Path)
{
    std::vector<std::string_view> segments;
    std::size_t at = Path.starts_with('/') ? 1 : 0;
    bool trailing = false;
    while (at <= Path.size()) {
        std::size_t end = Path.find('/', at);
        if (end == std::string_view::npos)
            end = Path.size();
        const std::string_view segment = Path.substr(at, end - at);
        trailing = segment == "." || segment == "..";
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (segment != ".") {
            segments.push_back(segment);
        }
        at = end + 1;
    }
    std::string result;
    for (const std::string_view segment : segments) {
        result += '/';
        result += segment;
    }
    if (trailing)
        result += '/';
    return result.empty() ? "/" : result;
}

bool IsFieldTag(std::string_view TagName)
{
    return TagName == "input" || TagName == "textarea" || TagName == "select";
}

bool IsFormTag(std::string_view TagName) { return TagName == "form" || TagName == "/form"; }

// The tags the scan reads: form tags always, field tags while the selected form is open. Outside
// it the scan passes over fields unread.
const std::vector<std::string> kFormTags = { "form", "/form" };
const std::vector<std::string> kFormAndFieldTags = { "form", "/form", "input", "textarea", "select" };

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
    // The attributes the handler reads, and no others: a tag with countless attributes costs
    // nothing to list.
    Parser->ParamFilter = { "method", "action", "type", "name", "value" };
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
    const std::string page = request.DownloadContent(WithoutFragment(FormURL));
    // The submission follows the scan: the worker wakes while the page is read.
    ExpectThreadWork();
    ParseForm(page);
}

void TStWebForm::ParseForm(const std::string& Content)
{
    InForm = false;
    FIsPost = false;
    FFormFound = false;
    FormCounter = -1;
    // Names already collected, folded, so that each new field costs one look-up.
    FieldKeys.clear();
    for (const std::string& name : Fields)
        FieldKeys.insert(AnsiFoldCase(name));
    Parser->SetWantedTagNames(kFormTags);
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
            FFormFound = true;
            Parser->SetWantedTagNames(kFormAndFieldTags);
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
        if (name.empty() || !FieldKeys.insert(AnsiFoldCase(name)).second)
            return;
        Fields.Add(name);
        Values.Add(GetTagParam(Params, TagValues, "value"));
    }
}

std::string TStWebForm::ResolveAction(const std::string& Action) const
{
    if (Action.empty() || HasScheme(Action))
        return Action;
    const std::string base = WithoutFragment(FormURL);
    const std::size_t schemeEnd = base.find("://");
    // A page address without a scheme has no authority to resolve against: the action goes beside it.
    if (schemeEnd == std::string::npos)
        return ExtractURLPath(base) + Action;
    const std::size_t authorityEnd = std::min(base.find_first_of("/?", schemeEnd + 3), base.size());
    const std::string origin = base.substr(0, authorityEnd);
    if (Action.starts_with("//"))
        return base.substr(0, schemeEnd + 1) + Action;
    const std::size_t referenceEnd = std::min(Action.find_first_of("?#"), Action.size());
    const std::string rest = Action.substr(referenceEnd);
    if (Action.front() == '/') {
        std::string host;
        std::string path;
        std::string scheme;
        int port = 80;
        // The port is always written; a page reached over https keeps its scheme.
        SplitURL(base, host, path, port, scheme);
        return scheme + "://" + host + ":" + IntToStr(port)
            + RemoveDotSegments(Action.substr(0, referenceEnd)) + rest;
    }
    const std::size_t queryStart = std::min(base.find('?', authorityEnd), base.size());
    const std::string basePath = base.substr(authorityEnd, queryStart - authorityEnd);
    if (referenceEnd == 0)
        return Action.front() == '?' ? origin + basePath + Action : base + Action;
    const std::string folder = basePath.empty() ? "/" : basePath.substr(0, basePath.rfind('/') + 1);
    return origin + RemoveDotSegments(folder + Action.substr(0, referenceEnd)) + rest;
}

void TStWebForm::SendForm()
{
    FStringResult.clear();
    if (RepeatNum < 0)
        return;
    if (RepeatNum > MaxRepeat)
        throw std::invalid_argument("Repeat " + IntToStr(RepeatNum) + " is more than " + IntToStr(MaxRepeat));
    for (int k = 0; k <= RepeatNum; ++k) {
        if (k == 0) {
            GetForm();
        } else {
            ExpectThreadWork();
            ParseForm(FStringResult);
            // An answer without the form has nothing to confirm: submitting again would only
            // send the same message once more.
            if (!FFormFound)
                return;
        }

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
            query += EncodeURLValue(Trim(name));
            query += '=';
            query += EncodeURLValue(Trim(value));
        }
        std::string target = FActionURL.empty() ? WithoutQuery(FormURL) : WithoutFragment(FActionURL);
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
