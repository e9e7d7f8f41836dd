#include <string>

#include "app/shell.h"

// Outside Windows the process starts here and hands WinMain its arguments as
// the one blank-separated line Windows would.
int main(int argc, char** argv) {
    std::string cmdLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) cmdLine += ' ';
        cmdLine += argv[i];
    }
    return WinMain(nullptr, nullptr, cmdLine.data(), 0);
}
