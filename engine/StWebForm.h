// The web side of sending: fetches a page, collects one form's fields, lets the owner fill them
// and submits the form, again on the answer pages when a gateway asks for confirmation.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <unordered_set>

#include "base/StringList.h"
#include "net/StInternetBase.h"

class TStHtmlParser;
class TStHttpRequest;
class TStWebForm;

// Value comes in holding the page's value and goes out holding the value to send; Index is the
// field's position in Fields.
using TGetFormValue
    = std::function<void(TStWebForm& Sender, const std::string& Name, std::string& Value, int Index)>;

class TStWebForm : public TStInternetBase {
public:
    TStWebForm();
    ~TStWebForm() override;
    TStWebForm(const TStWebForm&) = delete;
    TStWebForm& operator=(const TStWebForm&) = delete;

    std::string FormURL;
    int FormIndex = 0;
    // When not empty, the page itself is fetched with POST and this body.
    std::string PostParams;
    // Extra submissions on the answer pages; negative disables SendForm, more than MaxRepeat is
    // refused.
    int RepeatNum = 0;
    static constexpr int MaxRepeat = 20;
    TStringList UserAgents;
    TStringList Accept;
    TStringList Fields;
    TStringList Values;
    TGetFormValue OnGetFormValue;

    const std::string& StringResult() const { return FStringResult; }
    // The selected form as the last scan found it: its resolved address and whether it posts.
    const std::string& ActionURL() const { return FActionURL; }
    bool IsPost() const { return FIsPost; }

    // Fetches FormURL and collects the selected form into Fields and Values.
    void GetForm();
    // RepeatNum + 1 submissions, ending early at an answer that does not hold the form; the last
    // answer page is left in StringResult. A RepeatNum above MaxRepeat raises std::invalid_argument
    // before any transfer.
    void SendForm();
    // Scans a page for the selected form. Empties nothing: fields met before stay listed.
    void ParseForm(const std::string& Content);
    // Passed on to the request of the transfer in progress; errors are ignored.
    void Abort();

private:
    class TRequestScope;

    void ChooseAgentAndAccept();
    void SetupRequest(TStHttpRequest& Request);
    std::string ResolveAction(const std::string& Action) const;
    void TagHandler(
        const std::string& TagName, const TStringList& Params, const TStringList& TagValues, bool Comment);
    std::string PickLine(const TStringList& Lines);
    void SetCurrentRequest(TStHttpRequest* Request);

    std::unique_ptr<TStHtmlParser> Parser;
    bool InForm = false;
    int FormCounter = -1;
    bool FIsPost = false;
    // The last scan met the selected form.
    bool FFormFound = false;
    // AnsiFoldCase of every name in Fields.
    std::unordered_set<std::string> FieldKeys;
    std::string FActionURL;
    std::string AgentUsed;
    std::string AcceptUsed;
    std::string FStringResult;
    // Seeded at the first pick: most forms never pick a line, and seeding asks the system.
    std::optional<std::mt19937> Random;

    // Abort may come from another thread while a transfer waits.
    std::mutex RequestLock;
    TStHttpRequest* CurrentRequest = nullptr;
};
