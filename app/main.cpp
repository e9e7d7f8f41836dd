#include "app/shell.h"

int main() {
    char cmdLine[] = "";
    return WinMain(nullptr, nullptr, cmdLine, 0);
}
