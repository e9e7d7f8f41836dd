// Prints the help text of the game's --help, whose key list the browser
// build's page shows below the game (tools/page-keys.mjs), so the page lists
// the keys the game answers, from the one place they are written.
#include <iostream>

#include "app/options.h"

int main() {
    std::cout << usageText(Places{});
    return 0;
}
