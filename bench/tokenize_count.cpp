// Counts what the HTML tokenizer reports for one file: "tags=N texts=M". With --peak-memory the
// process's peak resident size follows on a second line.
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // Mapped rather than read: the page is scanned where it lies, as a download buffer would be.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat info { };
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        std::cerr << "tokenize-count: cannot read " << path << "\n";
        return 1;
    }
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    void* mapped = size ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
    ::close(fd);
    if (mapped == MAP_FAILED) {
        std::cerr << "tokenize-count: cannot read " << path << "\n";
        return 1;
    }
    const std::string_view page(static_cast<const char*>(mapped), size);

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
