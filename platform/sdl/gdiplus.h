// What only our drawing layer over SDL has behind the GDI+ classes: the font
// file and face, the rendered texts, the decoded picture and its scaled
// copies. For platform/sdl/gdiplus.cpp and the tests and benchmarks of that
// layer itself; the game sees only platform/gdiplus.h.
#pragma once

#include "platform/gdiplus.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace Gdiplus {

// A family by name, resolved through fontconfig to a font file.
struct FamilyData {
    std::string name;  // as asked for
    std::string path;  // empty when no font file was found

    static const FamilyData& of(const FontFamily& family) { return *family.data; }
};

// A font at an em size in pixels. Keeps the texts it has rendered, so a text
// drawn again in the same colour is a plain blit; the oldest unused ones are
// dropped beyond a small number, so a changing text cannot grow memory.
struct FontData {
    FontData() = default;
    FontData(const FontData&) = delete;
    FontData& operator=(const FontData&) = delete;
    ~FontData();

    void open(const FontFamily* family, REAL emSize, bool bold = false);
    // The rendered text (premultiplied ARGB), cached by string and colour;
    // nullptr for an empty text or a font that did not open. Only the part
    // that reaches into `room` pixels from its start is rendered.
    SDL_Surface* rendered(const std::wstring& text, std::uint32_t argb, int room = INT_MAX);
    // How many rendered texts a font keeps at most.
    static constexpr std::size_t cacheLimit = 64;

    // The face that draws a character: the font's own, or where it has no
    // glyph for it, the face fontconfig finds nearest to the family with one
    // (a Chinese name, Georgian letters), at the same size; the own face
    // (and its mark for a missing glyph) when none has it.
    TTF_Font* faceFor(std::uint32_t c);
    // A text cut where its face changes, each part with its face.
    struct Run {
        TTF_Font* face;
        std::wstring text;
    };
    std::vector<Run> runs(const std::wstring& text);
    // The width and height of a text, its parts in their faces.
    bool size(const std::wstring& text, int* w, int* h);

    struct Rendered {
        SDL_Surface* surface = nullptr;
        std::uint64_t lastUse = 0;
    };
    TTF_Font* face = nullptr;
    std::string family;  // as asked for, where another face is looked for
    int pixels = 0;
    std::map<std::uint32_t, TTF_Font*> standIns;  // faces found for characters the face lacks, kept few
    static constexpr std::size_t standInLimit = 4096;
    unsigned generation = 0;  // of the text engine the face was opened with
    Status status = GenericError;
    std::uint64_t uses = 0;
    std::map<std::pair<std::wstring, std::uint32_t>, Rendered> cache;

    static FontData& of(const Font& font) { return *font.data; }
};

// A picture decoded once from a PNG or JPEG file. One that is missing or does
// not decode is still an object: it draws nothing. Pictures of the same
// unchanged file share one decoded copy and its scaled sizes, so a picture
// made anew every frame from the same file costs a file-status check.
struct Picture {
    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture();

    // The picture scaled to width by height (premultiplied ARGB), made once
    // per size; nullptr when the picture did not load or the size is empty.
    SDL_Surface* scaled(int width, int height);

    struct Scaled {
        SDL_Surface* surface = nullptr;
        std::uint64_t lastUse = 0;
    };
    SDL_Surface* pixels = nullptr;  // premultiplied ARGB8888
    bool opaque = false;            // every pixel is
    Status status = GenericError;
    std::uint64_t uses = 0;
    std::map<std::pair<int, int>, Scaled> sizes;

    static Picture& of(const Bitmap& image) { return *image.picture; }
};

}  // namespace Gdiplus
