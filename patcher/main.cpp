// patcher [command line to start afterwards]: puts staged update files in place; no output.
#include "patcher/Patcher.h"

int main(int argc, char** argv)
{
    RunPatcher(argc, argv);
    return 0;
}
