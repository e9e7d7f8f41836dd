#include "app/testseam.h"

#include <cstdlib>
#include <string>

#include "game/game.h"

namespace {

// The variable's value if it is all digits and within [lo, hi], else -1.
int envNumber(const char* name, int lo, int hi) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') return -1;
    const std::string s(v);
    if (s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return -1;
    const int n = std::stoi(s);
    return n >= lo && n <= hi ? n : -1;
}

}  // namespace

void applyTestSeam() {
    const int target = envNumber("MUGSLEY_TEST_LEVEL", 2, 99);
    while (target > 0 && level < target) AvanzaLivello();
    const int points = envNumber("MUGSLEY_TEST_POINTS", 0, 999999999);
    if (points >= 0) hero.points = points;
}
