// The pictures of media/ as the game uses them, and a decoded picture to read
// pixels from.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <string>
#include <vector>
#include "source_dir.h"

namespace mediatest {

struct PictureFile {
    const char* name;
    int w, h;     // the rectangle the game draws it into
    bool sprite;  // PNG with a transparent background
    bool figure = true;  // a sprite that is a figure cut out (not a part the game puts together)
};

inline const std::vector<PictureFile> PICTURES = {
    {"mugsleyLeft.png", 30, 97, true},   {"mugsley.png", 30, 97, true},
    {"cliente1.png", 43, 31, true},      {"cliente2.png", 43, 31, true},
    {"cliente3.png", 43, 31, true},      {"cliente4.png", 43, 31, true},
    {"cliente01.png", 43, 31, true},     {"cliente02.png", 43, 31, true},
    {"cliente03.png", 43, 31, true},     {"cliente04.png", 43, 31, true},
    {"boccale.png", 27, 35, true},       {"faccina2.png", 150, 199, true},
    {"startFrame.jpg", 600, 400, false}, {"startFrame1.jpg", 600, 400, false},
    {"startFrame2.jpg", 600, 400, false}, {"startFrame3.jpg", 600, 400, false},
    {"levelPassed.jpg", 500, 332, false}, {"classifica.jpg", 600, 400, false},
    {"level1.jpg", 800, 550, false},     {"level002.jpg", 800, 550, false},
    {"level3.jpg", 800, 550, false},     {"level4.jpg", 800, 550, false},
    {"level5.jpg", 800, 550, false},     {"level6.jpg", 800, 550, false},
    // The start card without its keys, and the blank key cap: drawn in pieces.
    {"startBlank.jpg", 600, 400, false}, {"keycap.png", 64, 58, true, false},
};

// The icon in the sizes of the hicolor theme, scalable, and all sizes in the
// Windows program's icon file.
inline const std::vector<std::string> ICONS = {
    "icons/mugsley-16.png", "icons/mugsley-24.png",  "icons/mugsley-32.png",  "icons/mugsley-48.png",
    "icons/mugsley-64.png", "icons/mugsley-128.png", "icons/mugsley-256.png", "icons/mugsley.svg",
    "icons/mugsley.ico",
};
// The sizes the icon is drawn at, small first, as the .ico lists them.
inline constexpr int ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 256};

// Indexed by level number, 1 to 6. Slot 0 is null and must not be passed to mediaPath, which would
// build a string from it.
inline const char* const LEVEL_FILES[7] = {nullptr,      "level1.jpg", "level002.jpg", "level3.jpg",
                                           "level4.jpg", "level5.jpg", "level6.jpg"};

inline std::string mediaPath(const std::string& name) { return std::string(MUGSLEY_SOURCE_DIR) + "/media/" + name; }

struct Rgba {
    int r, g, b, a;
};

// A decoded picture in RGBA, or empty (w == 0) if the file does not decode.
struct Picture {
    int w = 0, h = 0;
    // Tells whether the file's format can hold transparency, not whether any pixel is transparent.
    bool hasAlpha = false;
    std::vector<std::uint8_t> px;

    explicit Picture(const std::string& path) { take(IMG_Load(path.c_str())); }
    // From a file's bytes in memory.
    Picture(const void* bytes, std::size_t size) { take(IMG_Load_RW(SDL_RWFromConstMem(bytes, static_cast<int>(size)), 1)); }
    Picture(int width, int height) : w(width), h(height), hasAlpha(true), px(static_cast<size_t>(width) * height * 4) {}

    void take(SDL_Surface* s) {
        if (!s) return;
        hasAlpha = SDL_ISPIXELFORMAT_ALPHA(s->format->format) || s->format->palette != nullptr;
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!c) return;
        w = c->w;
        h = c->h;
        px.resize(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(c->pixels) + y * c->pitch;
            std::copy(row, row + w * 4, px.begin() + static_cast<std::ptrdiff_t>(y) * w * 4);
        }
        SDL_FreeSurface(c);
    }

    // There is no range check: x must be in 0 to w - 1 and y in 0 to h - 1, so an empty picture
    // has no valid position.
    Rgba at(int x, int y) const {
        const std::uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// The largest difference in one colour channel, with alpha left out: (10, 200, 30) and (15, 180,
// 30) are 20 apart.
inline int distance(Rgba a, Rgba b) {
    int d = std::abs(a.r - b.r);
    d = std::max(d, std::abs(a.g - b.g));
    return std::max(d, std::abs(a.b - b.b));
}

}  // namespace mediatest
