// formsmith-cli: the sending engine from a shell.
#include <iostream>
#include <string>
#include <vector>

#include "cli/CliArgs.h"
#include "cli/CliCommands.h"

// Parses the arguments after the program name, answers a usage error with its message and status
// 64, and otherwise returns the command's own status.
int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    TCliArgs parsed;
    try {
        parsed = ParseCliArgs(args);
    } catch (const ECliUsage& error) {
        std::cerr << "formsmith-cli: " << error.what() << "\n";
        return 64;
    }
    return RunCliCommand(parsed, std::cout, std::cerr);
}
