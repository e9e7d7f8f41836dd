// Prints the game's keys table (app/keys.h) as JSON, for the browser build's
// page, whose key list below the game is made from it (tools/page-keys.mjs):
// the page lists the keys the game answers, from the one place they are written.
#include <iostream>
#include <string>

#include "app/keys.h"

namespace {

std::string quoted(const char* text) {
    std::string out = "\"";
    for (const char* c = text; c && *c; ++c) {
        if (*c == '"' || *c == '\\') out += '\\';
        out += *c;
    }
    return out + "\"";
}

template <std::size_t N>
void rows(const char* name, const KeyHelp (&table)[N], bool last) {
    std::cout << "  " << quoted(name) << ": [\n";
    for (std::size_t i = 0; i < N; ++i)
        std::cout << "    {\"keys\": " << quoted(table[i].keys) << ", \"does\": " << quoted(table[i].does) << "}"
                  << (i + 1 < N ? ",\n" : "\n");
    std::cout << "  ]" << (last ? "\n" : ",\n");
}

}  // namespace

int main() {
    std::cout << "{\n";
    rows("keys", KEYS, false);
    rows("pad", PAD_BUTTONS, true);
    std::cout << "}\n";
    return 0;
}
