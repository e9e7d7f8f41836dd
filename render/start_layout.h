// The start card's keys, laid out once for both who draw them: the media
// program, which paints them into the picture (media/src/screens.cpp), and
// the game, which names the keys in force over the picture drawn without them
// (render/cards.cpp). Each measures texts in its own way and hands that in;
// the places, sizes, faces and gaps are these. Plain C++: the media programs
// include it too.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace startcard {

// Where the game draws the card's picture, and its size there.
constexpr int CARD_X = 100, CARD_Y = 50, CARD_W = 600, CARD_H = 400;

// In the card's own pixels: the left column the keys take, the first line's
// top, and where the large lines' words begin.
constexpr double LEFT = 112, RIGHT = 372, TOP = 178, LARGE_WORDS = 214;
// The caps' heights, the first two lines large, the rest small.
constexpr double CAP_LARGE = 28, CAP_SMALL = 22;
constexpr int LARGE_LINES = 2;
constexpr double CAP_GAP = 6;    // after each cap
constexpr double WORDS_GAP = 2;  // before a line's words
constexpr double LINE_GAP = 18;  // between two small lines side by side
constexpr double ROW_GAP = 4;    // below a row of caps
constexpr double SMALL_GAP = 2;  // once more above the first small line
// A cap is its name's width and this (more for a longer name), at least
// square; an arrow's is its height and ARROW_EXTRA.
constexpr double NAME_PAD = 18, LONG_NAME_PAD = 26, ARROW_EXTRA = 6;
// The faces, sized by the cap: names in bold sans (DejaVu Sans), words in
// bold serif (Liberation Serif, Times New Roman's metrics).
constexpr double NAME_LARGE = 15, NAME_SMALL = 13, WORDS_LARGE = 20, WORDS_SMALL = 16;
// The words' baseline below the middle of their caps, in their size; a
// name's below the middle of its cap, in pixels.
constexpr double WORDS_DROP = 0.36, NAME_DROP = 5.5;
// The ink of the names, the arrows and the words; the call's fill and edge.
constexpr unsigned INK = 0x4a2412, CALL_FILL = 0xfff3d0, CALL_EDGE = 0x5a0f14;
// The ribbon's call: centred on CALL_X, its baseline, size and outline, in bold serif.
constexpr double CALL_X = 300, CALL_BASELINE = 365, CALL_SIZE = 25, CALL_OUTLINE = 1.2;
// The arrow drawn for "up" and "down": its head's half width, the shaft's
// half width, and how far head and shaft reach from the cap's middle.
constexpr double ARROW_HEAD = 8, ARROW_SHAFT = 3, ARROW_TIP = 10, ARROW_BASE = 1, ARROW_TAIL = 9;

inline bool isArrow(const std::string& name) { return name == "up" || name == "down"; }
inline double nameSize(double capHeight) { return capHeight >= CAP_LARGE ? NAME_LARGE : NAME_SMALL; }
inline double wordsSize(double capHeight) { return capHeight >= CAP_LARGE ? WORDS_LARGE : WORDS_SMALL; }

// One line as the card says it: its keys (alternatives), then its words.
struct Line {
    std::vector<std::string> keys;
    std::string words;
};

struct Cap {
    double x, y, w, h;
    std::string name;
    int arrow;  // -1 up, +1 down, 0 a name written on it
};
struct PlacedLine {
    std::vector<Cap> caps;
    double wordsX, baseline, wordsSize;
    std::string words;
};

// The lines placed: nameWidth(name, size) and wordsWidth(words, size) say how
// wide the drawer's faces set a text. Two large lines, each on its own; then
// small ones, as many side by side as the column takes.
template <class NameWidth, class WordsWidth>
std::vector<PlacedLine> layOut(const std::vector<Line>& lines, NameWidth nameWidth, WordsWidth wordsWidth) {
    const auto capWidth = [&](const std::string& name, double h) {
        if (isArrow(name)) return h + ARROW_EXTRA;
        return std::max(h, nameWidth(name, nameSize(h)) + (name.size() > 3 ? LONG_NAME_PAD : NAME_PAD));
    };
    const auto place = [&](const Line& line, double x, double y, double h, double words) {
        PlacedLine p;
        for (const std::string& name : line.keys) {
            const double w = capWidth(name, h);
            p.caps.push_back({x, y, w, h, name, name == "up" ? -1 : name == "down" ? 1 : 0});
            x += w + CAP_GAP;
        }
        p.wordsX = std::max(x + WORDS_GAP, words);
        p.wordsSize = wordsSize(h);
        p.baseline = y + h / 2 + p.wordsSize * WORDS_DROP;
        p.words = line.words;
        return p;
    };
    std::vector<PlacedLine> out;
    double x = LEFT, y = TOP;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (static_cast<int>(i) < LARGE_LINES) {
            out.push_back(place(lines[i], LEFT, y, CAP_LARGE, LARGE_WORDS));
            y += CAP_LARGE + ROW_GAP;
            continue;
        }
        double w = 0;
        for (const std::string& name : lines[i].keys) w += capWidth(name, CAP_SMALL) + CAP_GAP;
        w = w + WORDS_GAP + wordsWidth(lines[i].words, wordsSize(CAP_SMALL));
        if (static_cast<int>(i) == LARGE_LINES) y += SMALL_GAP;
        if (x > LEFT && x + w > RIGHT) {
            x = LEFT;
            y += CAP_SMALL + ROW_GAP;
        }
        out.push_back(place(lines[i], x, y, CAP_SMALL, 0));
        x += w + LINE_GAP;
    }
    return out;
}

// The key names of a list's line ("up, down"), one a cap.
inline std::vector<std::string> keyNames(const std::string& keys) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at != std::string::npos;) {
        const std::size_t comma = keys.find(", ", at);
        out.push_back(keys.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        at = comma == std::string::npos ? comma : comma + 2;
    }
    return out;
}

}  // namespace startcard
