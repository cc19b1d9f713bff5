/*
 * Turns a command line into words and starts the program they name without involving a shell.
 * SplitCommandLine makes one pass over the text, and its result can be passed to StartDetached,
 * which hands the words to posix_spawnp unchanged. The two share no state, and both report failure
 * through their return value.
 */
#include "patcher/CommandLine.h"

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

std::optional<std::vector<std::string>> SplitCommandLine(std::string_view line)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (IsBlank(c)) {
            if (inWord)
                words.push_back(std::move(word));
            // A moved-from string has unspecified content, so it is emptied before the next word.
            word.clear();
            inWord = false;
            continue;
        }
        // Set before the quotes are looked at, so that '' or "" on its own still yields an empty
        // word.
        inWord = true;
        if (c == '\\') {
            if (++i == line.size())
                return std::nullopt;
            if (line[i] != '\n')
                word += line[i];
        } else if (c == '\'') {
            const auto end = line.find('\'', i + 1);
            if (end == std::string_view::npos)
                return std::nullopt;
            word.append(line.substr(i + 1, end - i - 1));
            i = end;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i == line.size())
                    return std::nullopt;
                if (line[i] == '"')
                    break;
                // Before any other character the backslash itself is kept: "a\b" in double quotes
                // stays a\b, while "a\$" becomes a$.
                if (line[i] == '\\' && i + 1 < line.size()
                    && std::string_view("$`\"\\\n").find(line[i + 1]) != std::string_view::npos) {
                    if (line[++i] != '\n')
                        word += line[i];
                } else {
                    word += line[i];
                }
            }
        } else {
            word += c;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

bool StartDetached(const std::vector<std::string>& words)
{
    if (words.empty())
        return false;
    // argv needs writable strings; copies must not change once their pointers are taken.
    std::vector<std::string> copies(words);
    std::vector<char*> argv;
    for (std::string& word : copies)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    // The child would otherwise inherit the signals blocked in the calling thread.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    pid_t child;
    const int failed = posix_spawnp(&child, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    return failed == 0;
}
