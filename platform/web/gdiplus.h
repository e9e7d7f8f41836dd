// What our drawing layer in a browser keeps behind the GDI+ classes: the
// browser decodes the pictures and rasterises the texts; we keep the pixels
// of each size and text drawn, premultiplied in the canvas's byte order, and
// compose them ourselves. For platform/web/gdiplus.cpp and the tests of this
// backend; the game sees only platform/gdiplus.h.
#pragma once

#include "platform/gdiplus.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Gdiplus {

// Premultiplied pixels, 0xAABBGGRR, row after row.
struct Image {
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    bool opaque = false;  // every pixel is
    int penX = 0;         // a text's pen starts this far in: ink may lie left of it
    std::uint64_t lastUse = 0;
};

// A family by name, as the page's fonts know it: "Times New Roman" is the
// metric-compatible Liberation Serif the page loads, as on Linux.
struct FamilyData {
    std::string css;  // the CSS font-family list; empty for no name

    static const FamilyData& of(const FontFamily& family) { return *family.data; }
};

// A font at an em size in pixels, with the texts it has rasterised, so a text
// drawn again in the same colour is a plain copy; the oldest unused ones are
// dropped beyond a small number.
struct FontData {
    std::string css;  // the CSS font shorthand: size and family
    Status status = GenericError;
    std::uint64_t uses = 0;
    // By text, colour and scale (as thousandths, across and down).
    std::map<std::pair<std::wstring, std::uint64_t>, Image> cache;
    static constexpr std::size_t cacheLimit = 64;

    // The text in the colour (ARGB), scaled by sx and sy, only as far as it
    // reaches into `room` pixels; nullptr for an empty text or a font that is
    // not there.
    const Image* rendered(const std::wstring& text, std::uint32_t argb, int room = INT_MAX, float sx = 1, float sy = 1);

    static FontData& of(const Font& font) { return *font.data; }
};

// A picture the browser decoded (an ImageBitmap of the page, by number), or a
// part of one; each size drawn is made once by the browser's scaling and kept.
struct Decoded {
    int image = 0;  // 0: nothing decoded
    int width = 0, height = 0;
    ~Decoded();
};

struct Picture {
    std::shared_ptr<Decoded> source;
    int x = 0, y = 0, width = 0, height = 0;  // the part of the source
    Status status = GenericError;
    std::uint64_t uses = 0;
    std::map<std::pair<int, int>, Image> sizes;
    static constexpr std::size_t sizeLimit = 8;

    // The picture at width by height; nullptr when it did not load or the size is empty.
    const Image* scaled(int width, int height);

    static Picture& of(const Bitmap& image) { return *image.picture; }
};

}  // namespace Gdiplus
