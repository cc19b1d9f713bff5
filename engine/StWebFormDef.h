// The folder of gateway definitions, and one web form sent as a definition file describes it.
#pragma once

#include <functional>
#include <string>

#include "base/StringList.h"
#include "net/StInternetBase.h"

class TStDefinitionFile;
class TStWebForm;
class TStWebFormDef;

// What went wrong where the result alone does not tell: a definition passed over, an answer not
// recorded, a submission abandoned.
using TWarningEvent = std::function<void(const TStWebFormDef& Sender, const std::string& Message)>;

class TStWebFormDef : public TStInternetBase {
public:
    TStWebFormDef();
    ~TStWebFormDef() override;
    TStWebFormDef(const TStWebFormDef&) = delete;
    TStWebFormDef& operator=(const TStWebFormDef&) = delete;

    // With or without a trailing slash; empty means the current folder.
    std::string DefsDir;
    // Full paths of the "*.def" files found by the last Refresh, sorted case-insensitively.
    const TStringList& DefFiles() const { return FDefFiles; }

    virtual void Refresh();
    // Sends the form of the definition and returns the answer page, or the empty text when the
    // submission failed (its reason goes to OnWarning). A definition that cannot be opened (bad
    // password) raises.
    std::string SendDefinition(const std::string& FileName);
    // Answers the web form: the "Fields" template by name, else by "@" + position, lower-cased
    // and expanded; without one the page's value stays.
    void GetFieldValue(TStWebForm& Sender, const std::string& Name, std::string& Value, int Index);
    // Turns a field template into the value to send; here the template itself.
    virtual std::string ExpandValue(const std::string& Template);

    TWarningEvent OnWarning;

protected:
    // DefsDir with a trailing slash, or empty.
    std::string DefsFolder() const;
    void Warn(const std::string& Message) const;
    // SendDefinition with the definition already open: a sender that keeps its definitions open
    // between sends hands in its own. Every step's reads look at the file as it is then.
    std::string SendOpenDefinition(TStDefinitionFile& Definition);
    // The agent and accept lines of the folder (agents.dat, accept.dat), as the files are now;
    // lists stay empty for a file that is not there.
    virtual void ReadRequestLists(TStringList& UserAgents, TStringList& Accept);
    // Makes the next read of Definition, the one being sent, see its file as it is now.
    virtual void RecheckDefinition(TStDefinitionFile& Definition);

    TStringList FDefFiles;

private:
    // The definition being sent; set only while SendOpenDefinition runs.
    TStDefinitionFile* Sending = nullptr;
};
