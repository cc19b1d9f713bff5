/*
 * Carries out a parsed command line and returns the process's exit status: results go to Out,
 * failures to Err as one line. RunCliCommand picks the runner, which fills a sender or a request
 * with form from the options and prints what comes back. Most option text is converted from UTF-8
 * to Windows-1250 on the way in and engine text back on the way out, while file paths, host names
 * and the bypass list pass unchanged. The runners for send and prefixes catch engine exceptions
 * themselves; usage errors that escape a runner are handled by RunCliCommand.
 */
#include "cli/CliCommands.h"

#include <cstdlib>
#include <ostream>
#include <string>

#include "base/CodePage.h"
#include "base/FileUtils.h"
#include "base/SysUtils.h"
#include "cli/CliArgs.h"
#include "engine/StSmsSender.h"
#include "engine/StWebForm.h"
#include "net/StHttpRequest.h"

namespace {

// Both lie outside 0, 1 and 2, which send uses for its outcomes, so a script can tell a bad call
// from a failed send.
constexpr int ExitUsage = 64;
constexpr int ExitNoInput = 66;

// getenv gives null for an unset variable, which must not reach std::string; unset and empty
// therefore look the same.
std::string Environment(const char* Name)
{
    const char* value = std::getenv(Name);
    return value ? value : "";
}

std::string ArgText(const TCliArgs& Args, const std::string& Name) { return Utf8ToCp1250(Args.Get(Name)); }

// One line for stderr: the engine's messages may hold line breaks.
std::string OneLine(const std::string& Text)
{
    // "a\r\n\r\nb" becomes "a b": carriage returns are dropped, and a line feed adds a space only
    // if the line has text and does not already end in one.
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
    // Without --connect, naming a proxy selects it; otherwise the choice is auto.
    const std::string connect = Args.Get("connect", Args.Has("proxy") ? "proxy" : "auto");
    Target.ConnectType = connect == "direct" ? ctDirect : connect == "proxy" ? ctProxy : ctAuto;
    // Without a colon in the option, the port keeps the value the target already had.
    if (Args.Has("proxy"))
        SplitHostPort("proxy", Args.Get("proxy"), Target.Proxy.Host, Target.Proxy.Port);
    Target.Proxy.UserName = ArgText(Args, "proxy-user");
    Target.Proxy.Password = Utf8ToCp1250(Environment("FORMSMITH_PROXY_PASSWORD"));
    Target.Proxy.Bypass = Args.Get("bypass");
    Target.Proxy.NoCache = Args.Has("no-cache");
}

// The message file's text: UTF-8 (a byte-order mark skipped) unless --message-charset says the
// file is Windows-1250 already.
std::string MessageFileText(const TCliArgs& Args, const std::string& Bytes)
{
    // The BOM must go before the conversion, as it is a marker and not part of the message.
    if (Args.Get("message-charset", "utf-8") == "windows-1250")
        return Bytes;
    return Utf8ToCp1250(Bytes.starts_with("\xEF\xBB\xBF") ? Bytes.substr(3) : Bytes);
}

// Keeps the columns of the fields output: a TAB, line break or backslash is written escaped.
std::string Column(const std::string& Text)
{
    std::string column;
    // Escaping the backslash too keeps the output reversible: a real TAB prints as \t, a backslash
    // followed by t as \\t.
    for (const char c : Cp1250ToUtf8(Text)) {
        switch (c) {
        case '\t':
            column += "\\t";
            break;
        case '\n':
            column += "\\n";
            break;
        case '\r':
            column += "\\r";
            break;
        case '\\':
            column += "\\\\";
            break;
        default:
            column += c;
        }
    }
    return column;
}

int RunSend(const TCliArgs& Args, std::ostream& Out, std::ostream& Err)
{
    // The message is read first, so an unreadable file ends the command before a sender exists,
    // with nothing on Out.
    std::string message;
    if (Args.Has("message-file")) {
        if (!ReadFileBytes(Args.Get("message-file"), message)) {
            Err << "formsmith-cli: cannot read " << Args.Get("message-file") << "\n";
            return ExitNoInput;
        }
        message = MessageFileText(Args, message);
    } else {
        message = ArgText(Args, "message");
    }

    TStSmsSender sender;
    SetConnection(Args, sender);
    sender.DefsDir = Args.Get("defs");
    sender.Prefix = ArgText(Args, "prefix");
    sender.Number = ArgText(Args, "number");
    sender.Message.SetText(message);
    sender.Email = ArgText(Args, "email");
    sender.OwnState = ArgText(Args, "own-state");
    sender.OwnPrefix = ArgText(Args, "own-prefix");
    sender.OwnNumber = ArgText(Args, "own-number");
    sender.SmsType = Args.Get("type") == "display" ? TSmsType::display : TSmsType::normal;
    if (Args.Has("strip-diacritics"))
        sender.Options.insert(soStripDiacritic);
    sender.ResponseFile = Args.Get("response-file");
    // Starts as an error and changes only when Send returns, so an exception at any step cannot be
    // reported as sent.
    int result = TStSmsSender::srError;
    try {
        // Refresh needs DefsDir set and may throw, so it stands inside the try.
        sender.Refresh();
        if (Args.Has("as-mail")) {
            sender.SendAsMail = true;
            sender.FromMail = ArgText(Args, "from");
            SplitHostPort("smtp", Args.Get("smtp"), sender.Host, sender.Port);
            sender.MailUserName = ArgText(Args, "smtp-user");
            sender.MailPassword = Utf8ToCp1250(Environment("FORMSMITH_SMTP_PASSWORD"));
        }
        result = sender.Send();
    } catch (const std::exception& error) {
        // The reason goes to Err, and the code below still prints "error", so Out carries an
        // outcome in this case too.
        Err << "formsmith-cli: " << OneLine(Cp1250ToUtf8(error.what())) << "\n";
        result = TStSmsSender::srError;
    }
    if (result == TStSmsSender::srSent)
        Out << "sent\n";
    else if (result == TStSmsSender::srWait)
        Out << "wait " << sender.SmsTimeOut << "\n";
    else
        Out << "error\n";
    // The sender's result code is also the exit status promised in the usage text, so renumbering
    // those constants would change what scripts see.
    return result;
}

int RunFields(const TCliArgs& Args, std::ostream& Out, std::ostream& Err)
{
    // The page is fetched here rather than by the form, so that a failed fetch is told apart from
    // a page without the form; the request's agent and accepted type are the form's own defaults.
    TStHttpRequest request;
    // An empty --post counts as absent and leaves the request's method as it was.
    if (!Args.Get("post").empty()) {
        request.Method = mtPost;
        request.PostParams.SetText(ArgText(Args, "post"));
    }
    TStWebForm form;
    form.FormURL = ArgText(Args, "url");
    // ParseCliArgs has already refused text that is not a number, so the default of 0 serves a
    // missing option.
    form.FormIndex = StrToIntDef(Args.Get("form-index"), 0);
    const std::string page = request.DownloadContent(form.FormURL);
    if (!request.LastError().empty()) {
        Err << "formsmith-cli: " << OneLine(Cp1250ToUtf8(request.LastError())) << "\n";
        return 1;
    }
    form.ParseForm(page);
    // Fields and Values are read in parallel, one row per index. With no fields nothing is printed
    // and the status is still 0.
    for (int i = 0; i < form.Fields.Count(); ++i)
        Out << i << '\t' << Column(form.Fields[i]) << '\t' << Column(form.Values[i]) << "\n";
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
    // The three lists share one index. The file name is printed as it is, while the prefix and
    // length are converted.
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
            return RunFields(Args, Out, Err);
        if (Args.Command == "prefixes")
            return RunPrefixes(Args, Out, Err);
    } catch (const ECliUsage& error) {
        Err << "formsmith-cli: " << error.what() << "\n";
        return ExitUsage;
    }
    // ParseCliArgs yields only the commands handled above, so this is reached just by a TCliArgs
    // filled in another way.
    Err << "formsmith-cli: unknown command\n";
    return ExitUsage;
}
