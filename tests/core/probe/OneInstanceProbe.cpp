// one_instance_probe TITLE VERSION WAIT_MS serve|deaf [PARAMS...]
// Runs the guard, prints "running" when it goes on running, then either serves hand-over messages
// (printing "list N" and the N parameters of each) or never serves them, until it is killed.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "core/StOneInstance.h"

int main(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    const std::vector<std::string> params(argv + 5, argv + argc);
    TStOneInstance guard(argv[1], argv[2], params, std::atoi(argv[3]));
    guard.OnInstanceStarted = [](TStOneInstance&, const TStringList& list) {
        std::printf("list %d\n", list.Count());
        for (const std::string& param : list)
            std::printf("%s\n", param.c_str());
        std::fflush(stdout);
    };
    std::printf("running\n");
    std::fflush(stdout);
    const bool serve = std::string(argv[4]) == "serve";
    for (;;) {
        if (!serve) {
            pause();
            continue;
        }
        pollfd watch { guard.MessageSocket(), POLLIN, 0 };
        if (poll(&watch, 1, -1) > 0)
            guard.MessageArrived();
    }
}
