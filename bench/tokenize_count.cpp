// Counts what the HTML tokenizer reports for one file: "tags=N texts=M". With --peak-memory the
// process's peak resident size follows on a second line.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "engine/StHtmlParser.h"

namespace {

// VmHWM of /proc/self/status, the peak resident set.
std::string PeakMemory()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return line;
    return "VmHWM: unknown";
}

} // namespace

int main(int argc, char** argv)
{
    const bool peak = argc == 3 && std::strcmp(argv[1], "--peak-memory") == 0;
    if (argc != 2 && !peak) {
        std::cerr << "usage: tokenize-count [--peak-memory] FILE\n";
        return 2;
    }
    const char* path = argv[argc - 1];
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << "tokenize-count: cannot read " << path << "\n";
        return 1;
    }
    file.seekg(0, std::ios::end);
    std::string page(static_cast<std::size_t>(file.tellg()), '\0');
    file.seekg(0);
    file.read(page.data(), static_cast<std::streamsize>(page.size()));
    if (!file) {
        std::cerr << "tokenize-count: cannot read " << path << "\n";
        return 1;
    }

    long long tags = 0, texts = 0;
    TStHtmlParser parser;
    parser.OnTag = [&tags](TStSgmlParser&, const std::string&, const std::string&, const TStringList&,
                       const TStringList&, bool) { ++tags; };
    parser.OnText = [&texts](TStSgmlParser&, const std::string&, bool) { ++texts; };
    parser.Execute(page);
    std::cout << "tags=" << tags << " texts=" << texts << "\n";
    if (peak)
        std::cout << PeakMemory() << "\n";
    return 0;
}
