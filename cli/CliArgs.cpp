/*
 * Turns the argument list into a TCliArgs by way of a table that gives each command its options
 * and required names. ParseCliArgs finds the command's row, walks the arguments once to fill
 * Options, and only then checks the rules that span several options. A breach is thrown as
 * ECliUsage, so a caller gets a checked result or none; a request for help returns early and
 * unchecked. SplitHostPort serves here as a check and can be called again later for the values
 * themselves.
 */
#include "cli/CliArgs.h"

#include <algorithm>

#include "base/SysUtils.h"

// The parser does not read this text: an option added to CommandRules must be added here by hand,
// and the other way round.
const char* const CliUsage = R"(Usage:
  formsmith-cli send --defs DIR --prefix P --number N (--message TEXT | --message-file FILE)
        [--message-charset utf-8|windows-1250]
        [--email ADDR] [--own-state S] [--own-prefix P] [--own-number N]
        [--type normal|display] [--strip-diacritics] [--response-file FILE]
        [--as-mail --from ADDR --smtp HOST[:PORT] [--smtp-user USER]]
        [--connect auto|direct|proxy] [--proxy HOST[:PORT]] [--proxy-user USER] [--bypass LIST] [--no-cache]
  formsmith-cli fields --url URL [--form-index N] [--post BODY]
  formsmith-cli prefixes --defs DIR
  formsmith-cli --help

send      sends the message through the definitions of DIR and prints "sent", "error" or
          "wait N"; the exit status is 0, 1 or 2.
fields    prints the fields of a web form: index, TAB, name, TAB, the page's value (a TAB, line
          break or backslash inside them as \t, \n, \r, \\); a page that cannot be fetched
          gives its reason on stderr and the exit status 1.
prefixes  prints the prefixes of the definitions: prefix, TAB, length, TAB, definition file.

Passwords come from the environment: FORMSMITH_SMTP_PASSWORD, FORMSMITH_PROXY_PASSWORD.
)";

namespace {

// With TakesValue the next argument is consumed as the value; without it the option is stored with
// empty text.
struct TOptionRule {
    const char* Name;
    bool TakesValue;
};

// Required lists only what the command needs in every case; conditional needs are in CheckSend.
struct TCommandRule {
    const char* Name;
    std::vector<TOptionRule> Options;
    std::vector<const char*> Required;
};

const std::vector<TCommandRule>& CommandRules()
{
    static const std::vector<TCommandRule> rules = {
        { "send",
            { { "defs", true }, { "prefix", true }, { "number", true }, { "message", true },
                { "message-file", true }, { "message-charset", true }, { "email", true },
                { "own-state", true }, { "own-prefix", true }, { "own-number", true }, { "type", true },
                { "strip-diacritics", false }, { "response-file", true }, { "as-mail", false },
                { "from", true }, { "smtp", true }, { "smtp-user", true }, { "connect", true },
                { "proxy", true }, { "proxy-user", true }, { "bypass", true }, { "no-cache", false } },
            { "defs", "prefix", "number" } },
        { "fields", { { "url", true }, { "form-index", true }, { "post", true } }, { "url" } },
        { "prefixes", { { "defs", true } }, { "defs" } },
    };
    return rules;
}

// An absent option passes. The comparison is exact, so "Direct" is refused where "direct" is
// accepted.
void CheckChoice(const TCliArgs& Args, const std::string& Name, const std::vector<std::string>& Choices)
{
    if (Args.Has(Name) && std::find(Choices.begin(), Choices.end(), Args.Get(Name)) == Choices.end())
        throw ECliUsage("--" + Name + " does not take \"" + Args.Get(Name) + "\"");
}

void CheckSend(const TCliArgs& Args)
{
    // Equal answers mean both were given or neither was, and both cases are refused.
    if (Args.Has("message") == Args.Has("message-file"))
        throw ECliUsage("send needs one of --message and --message-file");
    for (const char* name : { "from", "smtp" })
        if (Args.Has("as-mail") && !Args.Has(name))
            throw ECliUsage(std::string("--as-mail needs --") + name);
    // The reverse of the check above: mail options without --as-mail are refused rather than
    // silently ignored. --smtp-user appears only here because it stays optional with --as-mail.
    for (const char* name : { "from", "smtp", "smtp-user" })
        if (!Args.Has("as-mail") && Args.Has(name))
            throw ECliUsage(std::string("--") + name + " belongs to --as-mail");
    CheckChoice(Args, "type", { "normal", "display" });
    CheckChoice(Args, "connect", { "auto", "direct", "proxy" });
    CheckChoice(Args, "message-charset", { "utf-8", "windows-1250" });
    if (Args.Has("message-charset") && !Args.Has("message-file"))
        throw ECliUsage("--message-charset belongs to --message-file");
    // A proxy named on the command line is always used: traffic never goes out another way than
    // the user asked for.
    if (Args.Get("connect") == "proxy" && !Args.Has("proxy"))
        throw ECliUsage("--connect proxy needs --proxy HOST[:PORT]");
    // --proxy alone is fine, as is --connect proxy with it; --proxy with auto or direct is
    // refused.
    if (Args.Has("proxy") && Args.Has("connect") && Args.Get("connect") != "proxy")
        throw ECliUsage(
            "--proxy goes through the proxy; it cannot be used with --connect " + Args.Get("connect"));
    // The split values are thrown away. The call is made for its exception, so a bad port is
    // reported before the command starts.
    std::string host;
    int port = 0;
    for (const char* name : { "smtp", "proxy" })
        if (Args.Has(name))
            SplitHostPort(name, Args.Get(name), host, port);
}

} // namespace

// Default is for an absent option only; one given with an empty value returns the empty text.
std::string TCliArgs::Get(const std::string& Name, const std::string& Default) const
{
    const auto it = Options.find(Name);
    return it == Options.end() ? Default : it->second;
}

// "mail:25" gives Host "mail" and Port 25, while "mail" sets Host and leaves Port at the caller's
// value. "mail:70000" throws, with Host already overwritten.
void SplitHostPort(const std::string& Option, const std::string& Text, std::string& Host, int& Port)
{
    const std::size_t colon = Text.rfind(':');
    Host = Text.substr(0, colon);
    if (colon == std::string::npos)
        return;
    const auto port = TryStrToInt(Text.substr(colon + 1));
    if (!port || *port < 1 || *port > 65535)
        throw ECliUsage("--" + Option + " has a bad port: " + Text);
    Port = *port;
}

TCliArgs ParseCliArgs(const std::vector<std::string>& Args)
{
    TCliArgs result;
    TCliArgs help;
    help.Command = "help";
    if (!Args.empty() && Args[0] == "--help")
        return help;
    if (Args.empty())
        throw ECliUsage("missing command (send, fields or prefixes; see --help)");
    const auto& rules = CommandRules();
    const auto command
        = std::find_if(rules.begin(), rules.end(), [&](const TCommandRule& r) { return Args[0] == r.Name; });
    if (command == rules.end())
        throw ECliUsage("unknown command \"" + Args[0] + "\" (see --help)");
    result.Command = command->Name;

    for (std::size_t i = 1; i < Args.size(); ++i) {
        const std::string& arg = Args[i];
        // Help wins even when required options are missing, but an error in an earlier argument is
        // thrown first. After an option that takes a value, "--help" is that value and never gets
        // here.
        if (arg == "--help")
            return help;
        // The whole argument must match, so "--url=X" is an unknown option; values come as
        // separate arguments.
        const auto option = std::find_if(command->Options.begin(), command->Options.end(),
            [&](const TOptionRule& r) { return arg == std::string("--") + r.Name; });
        if (option == command->Options.end())
            throw ECliUsage("unknown option \"" + arg + "\" for " + result.Command + " (see --help)");
        // Has looks for the key, so a repeated switch is caught too although its stored text is
        // empty.
        if (result.Has(option->Name))
            throw ECliUsage(arg + " given twice");
        std::string value;
        if (option->TakesValue) {
            if (i + 1 == Args.size())
                throw ECliUsage(arg + " needs a value");
            // The next argument is taken whatever it looks like: "--message --email" sends the
            // text "--email".
            value = Args[++i];
        }
        result.Options[option->Name] = value;
    }

    // Checked after the whole line is read, so options may come in any order. Presence is enough:
    // an empty value passes.
    for (const char* name : command->Required)
        if (!result.Has(name))
            throw ECliUsage(result.Command + " needs --" + name);
    if (result.Command == "send")
        CheckSend(result);
    // Only fields has this option, so the test needs no check of the command.
    if (result.Has("form-index") && !TryStrToInt(result.Get("form-index")))
        throw ECliUsage("--form-index needs a number");
    return result;
}
