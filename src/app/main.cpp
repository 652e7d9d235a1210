// Tilefall: the game executable. See README.md for the command line.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/StartHeap.h"

int main(int argc, char** argv) {
    tf::ReserveStartHeap();
    int code = 0;
    {
        std::vector<std::string> args(argv + 1, argv + argc);
        code = tf::RunGame(args, true);
    }
    // By now the run has closed what it wrote (store, log, recording, analytics); what the exit
    // would still do is free memory one block at a time. Only the output streams wait.
    if (tf::QuickExitBuild()) {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
