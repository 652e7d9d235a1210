// Tilefall: the game executable. See README.md for the command line.
#include <string>
#include <vector>

#include "app/Game.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return tf::RunGame(args);
}
