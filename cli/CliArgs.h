// The command line of formsmith-cli: a command and its options, checked against the usage.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// A command line that does not follow the usage; the message is one line.
class ECliUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TCliArgs {
    // "send", "fields", "prefixes" or "help".
    std::string Command;
    // Option name without the dashes -> value; switches hold the empty text.
    std::map<std::string, std::string> Options;

    bool Has(const std::string& Name) const { return Options.count(Name) != 0; }
    std::string Get(const std::string& Name, const std::string& Default = {}) const;
};

// The arguments after the program name. Throws ECliUsage for an unknown command or option, a
// missing value, a missing required option or a value outside its choices.
TCliArgs ParseCliArgs(const std::vector<std::string>& Args);

// "HOST" or "HOST:PORT"; the port stays Port without a colon. Throws ECliUsage for a bad port.
void SplitHostPort(const std::string& Option, const std::string& Text, std::string& Host, int& Port);

extern const char* const CliUsage;
