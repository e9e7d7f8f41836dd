// Draws every picture of media/ from the sources beside this file:
//   media_generator <media folder>
// The output is the same bytes on every run, so regenerating changes nothing
// unless the drawing code did.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "art.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <media folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    try {
        makeSprites(dir);
        makeScreens(dir);
        makeBackgrounds(dir);
        std::filesystem::create_directories(dir + "/icons");
        makeIcons(dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "media_generator: %s\n", e.what());
        return 1;
    }
    return 0;
}
