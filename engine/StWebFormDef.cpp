/*
 * Sends one web form as a definition file describes it and hands back the answer page.
 * SendOpenDefinition copies the "Main" settings into a local form and runs it; during the run the
 * form calls back into GetFieldValue, which takes each field's template from the same definition.
 * The Sending pointer links the two, so it must be set before SendForm and cleared after it.
 * Subclasses change the outcome by overriding the reading, rechecking and expanding steps.
 */
#include "engine/StWebFormDef.h"

#include <filesystem>

#include "base/CodePage.h"
#include "base/FileUtils.h"
#include "base/SysUtils.h"
#include "engine/StDefinitionFile.h"
#include "engine/StWebForm.h"
#include "net/StProcThread.h"

TStWebFormDef::TStWebFormDef() = default;
TStWebFormDef::~TStWebFormDef() = default;

std::string TStWebFormDef::DefsFolder() const { return IncludeTrailingSlash(DefsDir); }

void TStWebFormDef::Warn(const std::string& Message) const
{
    if (OnWarning)
        OnWarning(*this, Message);
}

void TStWebFormDef::Refresh()
{
    FindFiles(DefsFolder() + "*.def", FDefFiles, true);
    FDefFiles.Sort();
}

// An override receives the template already lower-cased by GetFieldValue.
std::string TStWebFormDef::ExpandValue(const std::string& Template) { return Template; }

std::string TStWebFormDef::SendDefinition(const std::string& FileName)
{
    // The worker wakes while the definition is read.
    ExpectThreadWork();
    TStDefinitionFile definition(FileName);
    return SendOpenDefinition(definition);
}

std::string TStWebFormDef::SendOpenDefinition(TStDefinitionFile& Definition)
{
    TStWebForm form;
    ReadRequestLists(form.UserAgents, form.Accept);
    form.AssignSettings(*this);
    // Capturing this is enough: the form is local to this call, so the callback goes away with it.
    form.OnGetFormValue = [this](TStWebForm& Sender, const std::string& Name, std::string& Value, int Index) {
        GetFieldValue(Sender, Name, Value, Index);
    };
    // A scrambled definition raises here, before the guarded submission, and reaches the caller.
    RecheckDefinition(Definition);
    form.FormURL = Definition.ReadString("Main", "GateURL", "");
    form.FormIndex = Definition.ReadInteger("Main", "FormIndex", 0);
    form.PostParams = Definition.ReadString("Main", "PostParams", "");
    form.RepeatNum = Definition.ReadInteger("Main", "Repeat", 0);

    // Set last, once the settings are read; a callback that finds it null leaves the page's value
    // alone.
    Sending = &Definition;
    std::string answer;
    try {
        form.SendForm();
        answer = form.StringResult();
    } catch (const std::exception& error) {
        answer.clear();
        Warn(error.what());
    } catch (...) {
        answer.clear();
    }
    Sending = nullptr;
    return answer;
}

void TStWebFormDef::ReadRequestLists(TStringList& UserAgents, TStringList& Accept)
{
    std::error_code error;
    // DefsFolder ends in a slash or is empty, so plain joining gives a path in the folder or in
    // the current one. The error code overload makes a missing file read as false instead of
    // throwing.
    const std::string agents = DefsFolder() + "agents.dat";
    if (std::filesystem::is_regular_file(agents, error))
        UserAgents.LoadFromFile(agents);
    const std::string accept = DefsFolder() + "accept.dat";
    if (std::filesystem::is_regular_file(accept, error))
        Accept.LoadFromFile(accept);
}

void TStWebFormDef::RecheckDefinition(TStDefinitionFile& Definition) { Definition.Recheck(); }

void TStWebFormDef::GetFieldValue(TStWebForm&, const std::string& Name, std::string& Value, int Index)
{
    if (!Sending)
        return;
    // Asked between transfers: the file may have been edited since the last field.
    RecheckDefinition(*Sending);
    // A field "Text" at position 2 is looked up as "text" first and then as "@2". An empty
    // template counts as none.
    std::string pattern = Sending->ReadString("Fields", AnsiLowerCase(Name), "");
    if (pattern.empty())
        pattern = Sending->ReadString("Fields", "@" + IntToStr(Index), "");
    pattern = AnsiLowerCase(pattern);
    if (!pattern.empty())
        Value = ExpandValue(pattern);
}
