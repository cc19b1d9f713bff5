#include "cli/CliCommands.h"

#include <cstdlib>
#include <ostream>
#include <string>

#include "base/CodePage.h"
#include "base/FileUtils.h"
#include "base/StIniFiles.h"
#include "base/SysUtils.h"
#include "cli/CliArgs.h"
#include "engine/StSmsSender.h"
#include "engine/StWebForm.h"

namespace {

constexpr int ExitUsage = 64;
constexpr int ExitNoInput = 66;

std::string Environment(const char* Name)
{
    const char* value = std::getenv(Name);
    return value ? value : "";
}

std::string ArgText(const TCliArgs& Args, const std::string& Name) { return Utf8ToCp1250(Args.Get(Name)); }

// One line for stderr: the engine's messages may hold line breaks.
std::string OneLine(const std::string& Text)
{
    std::string line;
    for (const char c : Text) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            if (!line.empty() && line.back() != ' ')
                line += ' ';
            continue;
        }
        line += c;
    }
    return Trim(line);
}

void SetConnection(const TCliArgs& Args, TStInternetBase& Target)
{
    const std::string connect = Args.Get("connect", "auto");
    Target.ConnectType = connect == "direct" ? ctDirect : connect == "proxy" ? ctProxy : ctAuto;
    if (Args.Has("proxy"))
        SplitHostPort("proxy", Args.Get("proxy"), Target.Proxy.Host, Target.Proxy.Port);
    Target.Proxy.UserName = ArgText(Args, "proxy-user");
    Target.Proxy.Password = Utf8ToCp1250(Environment("FORMSMITH_PROXY_PASSWORD"));
    Target.Proxy.Bypass = Args.Get("bypass");
    Target.Proxy.NoCache = Args.Has("no-cache");
}

// The definition of the sender's prefix takes messages by mail.
bool MailGateway(const TStSmsSender& Sender)
{
    const std::string file = Sender.FindDefinition(Sender.Prefix);
    return !file.empty() && !TStIniFile(file).ReadString("Email", "Format", "").empty();
}

int RunSend(const TCliArgs& Args, std::ostream& Out, std::ostream& Err)
{
    std::string message;
    if (Args.Has("message-file")) {
        std::string reason;
        if (!ReadFileBytes(Args.Get("message-file"), message, &reason)) {
            Err << "formsmith-cli: cannot read " << Args.Get("message-file") << ": " << reason << "\n";
            return ExitNoInput;
        }
    } else {
        message = Args.Get("message");
    }

    TStSmsSender sender;
    SetConnection(Args, sender);
    sender.DefsDir = Args.Get("defs");
    sender.Prefix = ArgText(Args, "prefix");
    sender.Number = ArgText(Args, "number");
    sender.Message.SetText(Utf8ToCp1250(message));
    sender.Email = ArgText(Args, "email");
    sender.OwnState = ArgText(Args, "own-state");
    sender.OwnPrefix = ArgText(Args, "own-prefix");
    sender.OwnNumber = ArgText(Args, "own-number");
    sender.SmsType = Args.Get("type") == "display" ? TSmsType::display : TSmsType::normal;
    if (Args.Has("strip-diacritics"))
        sender.Options.insert(soStripDiacritic);
    sender.ResponseFile = Args.Get("response-file");
    int result = TStSmsSender::srError;
    try {
        sender.Refresh();
        // The sender's credentials also go with every web request, so the SMTP ones are handed over
        // only when the message really goes out by mail.
        if (Args.Has("as-mail") && MailGateway(sender)) {
            sender.SendAsMail = true;
            sender.FromMail = ArgText(Args, "from");
            SplitHostPort("smtp", Args.Get("smtp"), sender.Host, sender.Port);
            sender.UserName = ArgText(Args, "smtp-user");
            sender.Password = Utf8ToCp1250(Environment("FORMSMITH_SMTP_PASSWORD"));
        }
        result = sender.Send();
    } catch (const std::exception& error) {
        Err << "formsmith-cli: " << OneLine(Cp1250ToUtf8(error.what())) << "\n";
        result = TStSmsSender::srError;
    }
    if (result == TStSmsSender::srSent)
        Out << "sent\n";
    else if (result == TStSmsSender::srWait)
        Out << "wait " << sender.SmsTimeOut << "\n";
    else
        Out << "error\n";
    return result;
}

int RunFields(const TCliArgs& Args, std::ostream& Out)
{
    TStWebForm form;
    form.FormURL = ArgText(Args, "url");
    form.FormIndex = StrToIntDef(Args.Get("form-index"), 0);
    form.PostParams = ArgText(Args, "post");
    form.GetForm();
    for (int i = 0; i < form.Fields.Count(); ++i)
        Out << i << '\t' << Cp1250ToUtf8(form.Fields[i]) << '\t' << Cp1250ToUtf8(form.Values[i]) << "\n";
    return 0;
}

int RunPrefixes(const TCliArgs& Args, std::ostream& Out, std::ostream& Err)
{
    TStSmsSender sender;
    sender.DefsDir = Args.Get("defs");
    try {
        sender.Refresh();
    } catch (const std::exception& error) {
        Err << "formsmith-cli: " << OneLine(Cp1250ToUtf8(error.what())) << "\n";
        return 1;
    }
    for (int i = 0; i < sender.Prefixes().Count(); ++i)
        Out << Cp1250ToUtf8(sender.Prefixes()[i]) << '\t' << Cp1250ToUtf8(sender.PrefixLengths()[i]) << '\t'
            << sender.PrefixFiles()[i] << "\n";
    return 0;
}

} // namespace

int RunCliCommand(const TCliArgs& Args, std::ostream& Out, std::ostream& Err)
{
    try {
        if (Args.Command == "help") {
            Out << CliUsage;
            return 0;
        }
        if (Args.Command == "send")
            return RunSend(Args, Out, Err);
        if (Args.Command == "fields")
            return RunFields(Args, Out);
        if (Args.Command == "prefixes")
            return RunPrefixes(Args, Out, Err);
    } catch (const ECliUsage& error) {
        Err << "formsmith-cli: " << error.what() << "\n";
        return ExitUsage;
    }
    Err << "formsmith-cli: unknown command\n";
    return ExitUsage;
}
