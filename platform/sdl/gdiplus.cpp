// The drawing layer: SDL_image decodes, fontconfig finds font files, SDL_ttf
// renders texts, and everything is blended straight into the 32-bit pixels
// of the device context. Pictures and texts are kept premultiplied, so a
// scaled edge never darkens and drawing is one multiply-add per pixel.
#include "platform/sdl/gdiplus.h"
#include "platform/sdl/win32.h"

#include "platform/fileops.h"
#include "platform/memory/decoded_files.h"
#include "platform/memory/graphics.h"
#include "platform/picture_size.h"
#include "platform/premultiplied.h"
#include "platform/utf8.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <fontconfig/fontconfig.h>
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Gdiplus {

namespace {
void freeSurface(SDL_Surface* s);
}

Picture::~Picture() {
    if (pixels) freeSurface(pixels);
    for (auto& [size, s] : sizes) freeSurface(s.surface);
}

namespace {

constexpr std::size_t PICTURE_SIZES = 8;      // sizes kept per picture

// Start-up count, and which start-up the text engine belongs to: a face
// opened before a shutdown must not be closed after it.
int users = 0;
unsigned generation = 1;

// Faces opened in the current start-up: a shutdown closes those of fonts that
// outlive it, so their memory goes with the text engine instead of leaking.
std::set<TTF_Font*>& openFaces() {
    static std::set<TTF_Font*> faces;
    return faces;
}

// The faces opened to stand in for missing glyphs, by file and size, shared
// by every font of the start-up (and closed with the others at its end).
// Never destroyed: fonts kept to the process's end still hold its faces.
std::map<std::pair<std::string, int>, TTF_Font*>& standInFaces() {
    static auto* faces = new std::map<std::pair<std::string, int>, TTF_Font*>;
    return *faces;
}

std::string narrowPath(const WCHAR* path) { return path ? utf8(path) : std::string(); }

void premultiply(SDL_Surface* s, std::uint32_t extraAlpha, bool* opaque) {
    bool all = extraAlpha == 255;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            row[x] = premultiplied::fromPlain(row[x], extraAlpha);
            if ((row[x] >> 24) != 255) all = false;
        }
    }
    if (opaque) *opaque = all;
}

SDL_Surface* argbSurface(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    return s;
}

// Averages 2 by 2 (or 2 by 1) blocks: repeated before the bilinear step, it
// keeps a large picture drawn small from shimmering.
SDL_Surface* halve(const SDL_Surface* src, bool alongX, bool alongY) {
    int w = alongX ? src->w / 2 : src->w, h = alongY ? src->h / 2 : src->h;
    SDL_Surface* dst = argbSurface(w, h);
    if (!dst) return nullptr;
    int sx = alongX ? 2 : 1, sy = alongY ? 2 : 1, n = sx * sy;
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) + y * dst->pitch);
        for (int x = 0; x < w; ++x) {
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < sy; ++dy) {
                auto* in = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) +
                                                                  (y * sy + dy) * src->pitch);
                for (int dx = 0; dx < sx; ++dx) {
                    std::uint32_t p = in[x * sx + dx];
                    for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
                }
            }
            std::uint32_t p = 0;
            for (int c = 0; c < 4; ++c) p |= ((sum[c] + n / 2) / n) << (8 * c);
            out[x] = p;
        }
    }
    return dst;
}

// A new surface of the picture at w by h; the picture is never that size.
SDL_Surface* scalePicture(SDL_Surface* src, int w, int h) {
    SDL_Surface* cur = src;  // ours to free once it is not src
    while (cur->w >= 2 * w || cur->h >= 2 * h) {
        SDL_Surface* next = halve(cur, cur->w >= 2 * w, cur->h >= 2 * h);
        if (cur != src) SDL_FreeSurface(cur);
        if (!next) return nullptr;
        cur = next;
    }
    if (cur->w == w && cur->h == h) return cur != src ? cur : SDL_DuplicateSurface(src);
    SDL_Surface* dst = argbSurface(w, h);
    if (dst && SDL_SoftStretchLinear(cur, nullptr, dst, nullptr) != 0) {
        SDL_FreeSurface(dst);
        dst = nullptr;
    }
    if (cur != src) SDL_FreeSurface(cur);
    return dst;
}

bool drawable(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000 && f->Gmask == 0x0000FF00 && f->Bmask == 0x000000FF;
}

// The rows of a picture as spans of pixels that show: long fully opaque runs
// are copied, the rest blended; fully transparent pixels are in no span. Made
// once per surface and kept in its userdata, so drawing a sprite touches only
// the pixels that show.
struct Span {
    std::uint16_t x, length;
    bool blend;
};
struct Spans {
    std::vector<std::uint32_t> rowStart;  // h + 1 offsets into `spans`
    std::vector<Span> spans;
};

constexpr int SHORTEST_COPY = 32;  // a shorter opaque run is blended with its neighbours

const Spans& spansOf(SDL_Surface* s) {
    if (s->userdata) return *static_cast<const Spans*>(s->userdata);
    auto* r = new Spans;
    r->rowStart.reserve(static_cast<std::size_t>(s->h) + 1);
    for (int y = 0; y < s->h; ++y) {
        r->rowStart.push_back(static_cast<std::uint32_t>(r->spans.size()));
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w;) {
            if ((row[x] >> 24) == 0) {
                ++x;
                continue;
            }
            const int from = x;
            bool opaque = true;
            while (x < s->w && (row[x] >> 24) != 0 && x - from < 0xFFFF) opaque &= (row[x++] >> 24) == 255;
            r->spans.push_back(Span{std::uint16_t(from), std::uint16_t(x - from), !opaque || x - from < SHORTEST_COPY});
        }
    }
    r->rowStart.push_back(static_cast<std::uint32_t>(r->spans.size()));
    s->userdata = r;
    return *r;
}

void freeSurface(SDL_Surface* s) {
    if (!s) return;
    delete static_cast<Spans*>(s->userdata);
    s->userdata = nullptr;
    SDL_FreeSurface(s);
}

using premultiplied::over;

// `over` for a run of pixels, four at a time where SSE2 is there (every
// x86-64); the same rounding, so both paths give the same bytes.
void blendRun(std::uint32_t* out, const std::uint32_t* in, int n) {
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi32(255);
    const __m128i half = _mm_set1_epi16(128);
    for (; i + 4 <= n; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        __m128i keep = _mm_sub_epi32(ones, _mm_srli_epi32(src, 24));
        keep = _mm_or_si128(keep, _mm_slli_epi32(keep, 8));
        keep = _mm_or_si128(keep, _mm_slli_epi32(keep, 16));
        auto scale = [&](__m128i d, __m128i k) {
            __m128i t = _mm_add_epi16(_mm_mullo_epi16(d, k), half);
            return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        };
        const __m128i lo = scale(_mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi8(keep, zero));
        const __m128i hi = scale(_mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi8(keep, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi8(_mm_packus_epi16(lo, hi), src));
    }
#endif
    for (; i < n; ++i) out[i] = over(in[i], out[i]);
}

// Puts premultiplied pixels at (x, y) of the target, inside `bounds` (within
// the target): copied when they are all opaque, else span by span, copying
// or blending.
void compose(SDL_Surface* target, SDL_Surface* src, int x, int y, bool opaque, const SDL_Rect& bounds) {
    if (!target || !src || !drawable(target)) return;
    int left = std::max(x, bounds.x), top = std::max(y, bounds.y);
    int right = std::min(x + src->w, bounds.x + bounds.w), bottom = std::min(y + src->h, bounds.y + bounds.h);
    if (right <= left || bottom <= top) return;
    bool locked = SDL_MUSTLOCK(target) && SDL_LockSurface(target) == 0;
    if (SDL_MUSTLOCK(target) && !locked) return;
    const Spans* spans = opaque ? nullptr : &spansOf(src);
    for (int row = top; row < bottom; ++row) {
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) + row * target->pitch);
        const auto* in = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) +
                                                                (row - y) * src->pitch);
        if (opaque) {
            std::memcpy(out + left, in + (left - x), static_cast<std::size_t>(right - left) * 4);
            continue;
        }
        const std::uint32_t end = spans->rowStart[row - y + 1];
        for (std::uint32_t k = spans->rowStart[row - y]; k < end; ++k) {
            const Span& span = spans->spans[k];
            const int from = std::max(x + span.x, left), to = std::min(x + span.x + span.length, right);
            if (to <= from) continue;
            if (span.blend)
                blendRun(out + from, in + (from - x), to - from);
            else
                std::memcpy(out + from, in + (from - x), static_cast<std::size_t>(to - from) * 4);
        }
    }
    if (locked) SDL_UnlockSurface(target);
}

// A JPEG cut short still decodes: libjpeg fills the missing part with grey and
// only warns that the data ended early. Reading the compressed data through
// and listening for that warning tells a cut file from a whole one, whatever
// a tool put after its end.
bool cutShortJpeg(const std::string& path) {
    struct Listener {
        jpeg_error_mgr err;
        std::jmp_buf fail;
        bool endedEarly;
    };
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char head[2] = {};
    const bool jpeg = std::fread(head, 1, 2, f) == 2 && head[0] == 0xFF && head[1] == 0xD8;
    bool cut = false;
    if (jpeg) {
        std::rewind(f);
        Listener listener{};
        jpeg_decompress_struct info{};
        info.err = jpeg_std_error(&listener.err);
        listener.err.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<Listener*>(c->err)->fail, 1); };
        listener.err.output_message = [](j_common_ptr) {};
        listener.err.emit_message = [](j_common_ptr c, int level) {
            if (level < 0 && c->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<Listener*>(c->err)->endedEarly = true;
        };
        jpeg_create_decompress(&info);
        // Other damage is left for the real decoder to refuse.
        if (setjmp(listener.fail) == 0) {
            jpeg_stdio_src(&info, f);
            jpeg_read_header(&info, TRUE);
            jpeg_read_coefficients(&info);
        }
        cut = listener.endedEarly;
        jpeg_destroy_decompress(&info);
    }
    std::fclose(f);
    return cut;
}

std::shared_ptr<Picture> decode(const std::string& path) {
    auto picture = std::make_shared<Picture>();
    // Before any decoder, libjpeg's look for a cut included, takes the size
    // the file claims and allocates it.
    if (!mayDecode(path) || cutShortJpeg(path)) {
        picture->status = UnknownImageFormat;
        return picture;
    }
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) {
        picture->status = UnknownImageFormat;
        return picture;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!argb) return picture;
    SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
    premultiply(argb, 255, &picture->opaque);
    picture->pixels = argb;
    picture->status = Ok;
    return picture;
}

// One decoded copy per file, checked against the file's status so a file
// replaced since is read again.
std::shared_ptr<Picture> load(const std::string& path) { return decodedFiles<Picture>().load(path, decode); }

// The file of the outline font fontconfig finds nearest to `pattern` (with
// its configured and default substitutions), or empty when it finds none.
std::string matchedFontFile(FcPattern* pattern) {
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);  // SDL_ttf cannot scale a bitmap font
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    std::string path;
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    return path;
}

}  // namespace

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput*, void*) {
    if (users == 0) {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        if (TTF_Init() != 0) return GenericError;
    }
    ++users;
    if (token) *token = static_cast<ULONG_PTR>(generation);
    return Ok;
}

void GdiplusShutdown(ULONG_PTR) {
    if (users == 0) return;
    if (--users > 0) return;
    decodedFiles<Picture>().clear();  // pictures still held by a Bitmap stay with it
    for (TTF_Font* face : openFaces()) TTF_CloseFont(face);
    openFaces().clear();
    standInFaces().clear();
    TTF_Quit();
    IMG_Quit();
    ++generation;
}

// ---- Font families and fonts ----

FontFamily::FontFamily(const WCHAR* name, void*) : data(std::make_unique<FamilyData>()) {
    std::string family = name ? utf8(name) : std::string();
    if (family.empty()) return;
    data->name = family;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    data->path = matchedFontFile(pattern);
    FcPatternDestroy(pattern);
}

FontFamily::~FontFamily() = default;

Status FontFamily::GetLastStatus() const { return data->path.empty() ? FontFamilyNotFound : Ok; }

Font::Font(const FontFamily* family, REAL emSize, INT style, Unit) : data(std::make_unique<FontData>()) {
    data->open(family, emSize, (style & FontStyleBold) != 0);
}

Font::~Font() = default;

Status Font::GetLastStatus() const { return data->status; }

void FontData::open(const FontFamily* family, REAL emSize, bool bold) {
    std::string file = family ? FamilyData::of(*family).path : std::string();
    // The family's bold face, as fontconfig finds it (its regular one when it has none).
    if (bold && !file.empty()) {
        if (FcPattern* pattern = FcPatternCreate()) {
            const std::string& name = FamilyData::of(*family).name;
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
            FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
            FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
            if (std::string found = matchedFontFile(pattern); !found.empty()) file = found;
            FcPatternDestroy(pattern);
        }
    }
    if (file.empty()) {
        status = FontFamilyNotFound;
        return;
    }
    int pixels = static_cast<int>(std::lround(emSize));
    if (pixels <= 0 || !TTF_WasInit()) {
        status = pixels <= 0 ? InvalidParameter : GenericError;
        return;
    }
    // At 72 dots per inch a point is a pixel, so the size is the em in pixels.
    face = TTF_OpenFontDPI(file.c_str(), pixels, 72, 72);
    if (!face) return;
    openFaces().insert(face);
    this->family = FamilyData::of(*family).name;
    this->pixels = pixels;
    generation = Gdiplus::generation;
    status = Ok;
}

FontData::~FontData() {
    for (auto& [key, r] : cache) freeSurface(r.surface);
    if (face && generation == Gdiplus::generation && TTF_WasInit()) {
        openFaces().erase(face);
        TTF_CloseFont(face);
    }
}

TTF_Font* FontData::faceFor(std::uint32_t c) {
    if (TTF_GlyphIsProvided32(face, c)) return face;
    if (auto it = standIns.find(c); it != standIns.end()) return it->second;
    TTF_Font* found = face;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* chars = FcCharSetCreate();
    if (pattern && chars) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcCharSetAddChar(chars, c);
        FcPatternAddCharSet(pattern, FC_CHARSET, chars);
        if (std::string file = matchedFontFile(pattern); !file.empty()) {
            const auto key = std::make_pair(std::move(file), pixels);
            auto& faces = standInFaces();
            auto it = faces.find(key);
            if (it == faces.end()) {
                TTF_Font* opened = TTF_OpenFontDPI(key.first.c_str(), pixels, 72, 72);
                if (opened) openFaces().insert(opened);
                it = faces.emplace(key, opened).first;
            }
            if (it->second && TTF_GlyphIsProvided32(it->second, c)) found = it->second;
        }
    }
    if (chars) FcCharSetDestroy(chars);
    if (pattern) FcPatternDestroy(pattern);
    if (standIns.size() < standInLimit) standIns[c] = found;
    return found;
}

std::vector<FontData::Run> FontData::runs(const std::wstring& text) {
    std::vector<Run> parts;
    for (wchar_t c : text) {
        TTF_Font* f = faceFor(static_cast<std::uint32_t>(c));
        if (parts.empty() || parts.back().face != f) parts.push_back(Run{f, {}});
        parts.back().text += c;
    }
    return parts;
}

bool FontData::size(const std::wstring& text, int* w, int* h) {
    *w = 0;
    *h = face ? TTF_FontHeight(face) : 0;
    if (!face || generation != Gdiplus::generation) return false;
    for (const Run& run : runs(text)) {
        int runW = 0, runH = 0;
        if (TTF_SizeUTF8(run.face, utf8(run.text).c_str(), &runW, &runH) != 0) return false;
        *w += runW;
    }
    return true;
}

namespace {

// A text whose parts come in different faces, each part rendered in its
// own and set side by side on the font's own baseline, in its line's box.
SDL_Surface* renderRuns(TTF_Font* own, const std::vector<FontData::Run>& runs, SDL_Color colour) {
    int width = 0;
    for (const auto& run : runs) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(run.face, utf8(run.text).c_str(), &w, &h) == 0) width += w;
    }
    SDL_Surface* all = width > 0 ? argbSurface(width, TTF_FontHeight(own)) : nullptr;
    if (!all) return nullptr;
    SDL_FillRect(all, nullptr, 0);
    int x = 0;
    for (const auto& run : runs) {
        const std::string text = utf8(run.text);
        int w = 0, h = 0;
        TTF_SizeUTF8(run.face, text.c_str(), &w, &h);
        if (SDL_Surface* raw = TTF_RenderUTF8_Blended(run.face, text.c_str(), colour)) {
            SDL_Surface* part = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(raw);
            if (part) {
                SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_NONE);
                SDL_Rect at{x, TTF_FontAscent(own) - TTF_FontAscent(run.face), part->w, part->h};
                SDL_BlitSurface(part, nullptr, all, &at);
                SDL_FreeSurface(part);
            }
        }
        x += w;
    }
    return all;
}

}  // namespace

SDL_Surface* FontData::rendered(const std::wstring& whole, std::uint32_t argb, int room) {
    if (!face || generation != Gdiplus::generation || whole.empty() || (argb >> 24) == 0 || room <= 0) return nullptr;
    // Only the characters that reach into the room are rendered, so a very
    // long line costs what shows of it; one more covers kerning and overhang.
    std::size_t shown = 0;
    for (int pen = 0; shown < whole.size() && pen < room; ++shown) {
        const auto c = static_cast<Uint32>(whole[shown]);
        int advance = 0;
        if (TTF_GlyphMetrics32(faceFor(c), c, nullptr, nullptr, nullptr, nullptr, &advance) == 0)
            pen += std::max(advance, 0);
    }
    const std::wstring text = shown + 1 < whole.size() ? whole.substr(0, shown + 1) : whole;
    auto key = std::make_pair(text, argb);
    auto it = cache.find(key);
    if (it != cache.end()) {
        it->second.lastUse = ++uses;
        return it->second.surface;
    }
    SDL_Color colour{Uint8(argb >> 16), Uint8(argb >> 8), Uint8(argb), 255};
    const std::vector<Run> parts = runs(text);
    SDL_Surface* raw = parts.size() == 1 && parts[0].face == face ? TTF_RenderUTF8_Blended(face, utf8(text).c_str(), colour)
                                                                    : renderRuns(face, parts, colour);
    if (!raw) return nullptr;
    SDL_Surface* surface = raw->format->format == SDL_PIXELFORMAT_ARGB8888
                               ? raw
                               : SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    if (surface != raw) SDL_FreeSurface(raw);
    if (!surface) return nullptr;
    premultiply(surface, argb >> 24, nullptr);
    if (cache.size() >= cacheLimit) {
        auto oldest = leastUsed(cache);
        freeSurface(oldest->second.surface);
        cache.erase(oldest);
    }
    cache[key] = Rendered{surface, ++uses};
    return surface;
}

// ---- Pictures ----

Bitmap::Bitmap(const WCHAR* path, BOOL) : picture(load(narrowPath(path))) {}

Bitmap::Bitmap(std::shared_ptr<Picture> p) : picture(std::move(p)) {}

Bitmap::~Bitmap() = default;

Bitmap* Bitmap::FromFile(const WCHAR* path, BOOL useEmbeddedColorManagement) {
    return new Bitmap(path, useEmbeddedColorManagement);
}

Status Bitmap::GetLastStatus() const { return picture->status; }

unsigned Bitmap::GetWidth() const { return picture->pixels ? unsigned(picture->pixels->w) : 0; }

unsigned Bitmap::GetHeight() const { return picture->pixels ? unsigned(picture->pixels->h) : 0; }

Bitmap* Bitmap::Clone(INT x, INT y, INT width, INT height, PixelFormat format) const {
    const SDL_Surface* whole = picture->pixels;
    if (!whole || (format != PixelFormat32bppARGB && format != PixelFormat32bppPARGB)) return nullptr;
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x > whole->w - width || y > whole->h - height) return nullptr;
    if (x == 0 && y == 0 && width == whole->w && height == whole->h) return new Bitmap(picture);
    auto part = std::make_shared<Picture>();
    part->pixels = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!part->pixels) return nullptr;
    SDL_SetSurfaceBlendMode(part->pixels, SDL_BLENDMODE_NONE);
    for (int row = 0; row < height; ++row)
        std::memcpy(static_cast<std::uint8_t*>(part->pixels->pixels) + row * part->pixels->pitch,
                    static_cast<const std::uint8_t*>(whole->pixels) + (y + row) * whole->pitch + x * 4,
                    static_cast<std::size_t>(width) * 4);
    part->opaque = picture->opaque;  // a part of an opaque picture is opaque
    part->status = Ok;
    return new Bitmap(part);
}

SDL_Surface* Picture::scaled(int width, int height) {
    Picture& p = *this;
    if (!p.pixels || width <= 0 || height <= 0 || width > LARGEST_SIDE || height > LARGEST_SIDE) return nullptr;
    auto key = std::make_pair(width, height);
    auto it = p.sizes.find(key);
    if (it != p.sizes.end()) {
        it->second.lastUse = ++p.uses;
        return it->second.surface;
    }
    SDL_Surface* s = width == p.pixels->w && height == p.pixels->h ? p.pixels : scalePicture(p.pixels, width, height);
    if (!s) return nullptr;
    if (s == p.pixels) return s;  // drawn at its own size: no copy
    if (p.sizes.size() >= PICTURE_SIZES) {
        auto oldest = leastUsed(p.sizes);
        freeSurface(oldest->second.surface);
        p.sizes.erase(oldest);
    }
    p.sizes[key] = Picture::Scaled{s, ++p.uses};
    return s;
}

// ---- Drawing ----

namespace {

// A rectangle through the scaling, as SDL's.
SDL_Rect sdlRect(INT x, INT y, INT width, INT height, REAL sx, REAL sy) {
    const Rect r = transformed(x, y, width, height, sx, sy);
    return SDL_Rect{r.X, r.Y, r.Width, r.Height};
}

// What drawing may reach of the surface: all of it, or the clip inside it.
SDL_Rect reach(const SDL_Surface* to, bool clipped, const Rect& clip) {
    SDL_Rect all{0, 0, to->w, to->h}, inside{};
    if (!clipped) return all;
    const SDL_Rect c{clip.X, clip.Y, clip.Width, clip.Height};
    return SDL_IntersectRect(&all, &c, &inside) ? inside : SDL_Rect{0, 0, 0, 0};
}

}  // namespace

Graphics::Graphics(HDC dc) : target(dc) {}

Status Graphics::DrawImage(Bitmap* image, INT x, INT y, INT width, INT height) {
    if (!image) return InvalidParameter;
    if (image->GetLastStatus() != Ok) return image->GetLastStatus();
    SDL_Surface* to = dcSurface(target);
    if (!to) return InvalidParameter;
    const SDL_Rect r = sdlRect(x, y, width, height, scaleX, scaleY), bounds = reach(to, clipped, clip);
    if (r.w <= 0 || r.h <= 0) return Ok;
    // Only a rectangle that reaches what may be drawn is worth scaling.
    if (r.x >= bounds.x + bounds.w || r.y >= bounds.y + bounds.h || r.x + r.w <= bounds.x || r.y + r.h <= bounds.y)
        return Ok;
    Picture& whole = Picture::of(*image);
    SDL_Surface* picture = whole.scaled(r.w, r.h);
    if (!picture) return GenericError;
    compose(to, picture, r.x, r.y, whole.opaque, bounds);
    return Ok;
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                            const SolidBrush* brush) {
    if (!text || !font || !brush) return InvalidParameter;
    if (font->GetLastStatus() != Ok) return font->GetLastStatus();
    SDL_Surface* to = dcSurface(target);
    if (!to) return InvalidParameter;
    std::wstring line(text, length < 0 ? std::wcslen(text) : static_cast<std::size_t>(length));
    const int x = static_cast<int>(std::lround(origin.X * scaleX)), y = static_cast<int>(std::lround(origin.Y * scaleY));
    const SDL_Rect bounds = reach(to, clipped, clip);
    Color colour;
    brush->GetColor(&colour);
    // Only what reaches into the bounds is rendered, measured in the text's own pixels.
    const int room = static_cast<int>(std::ceil((bounds.x + bounds.w - x) / std::max(scaleX, 1e-3f)));
    SDL_Surface* s = FontData::of(*font).rendered(line, colour.GetValue(), room);
    if (!s) return Ok;
    if (scaleX == 1 && scaleY == 1) {
        compose(to, s, x, y, false, bounds);
        return Ok;
    }
    // Scaled as a picture is: averaged down, so a condensed text keeps its strokes.
    const int w = std::max(1, static_cast<int>(std::lround(s->w * scaleX)));
    const int h = std::max(1, static_cast<int>(std::lround(s->h * scaleY)));
    SDL_Surface* scaled = scalePicture(s, w, h);
    if (!scaled) return GenericError;
    compose(to, scaled, x, y, false, bounds);
    freeSurface(scaled);
    return Ok;
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                               RectF* bounds) const {
    if (!text || !font || !bounds) return InvalidParameter;
    if (font->GetLastStatus() != Ok) return font->GetLastStatus();
    std::wstring line(text, length < 0 ? std::wcslen(text) : static_cast<std::size_t>(length));
    int w = 0, h = 0;
    if (!line.empty() && !FontData::of(*font).size(line, &w, &h)) return GenericError;
    *bounds = RectF(origin.X, origin.Y, static_cast<REAL>(w), static_cast<REAL>(h));
    return Ok;
}

Status Graphics::FillRectangle(const SolidBrush* brush, INT x, INT y, INT width, INT height) {
    if (!brush) return InvalidParameter;
    SDL_Surface* to = dcSurface(target);
    if (!to) return InvalidParameter;
    const SDL_Rect r = sdlRect(x, y, width, height, scaleX, scaleY), bounds = reach(to, this->clipped, clip);
    SDL_Rect clipped;
    if (r.w <= 0 || r.h <= 0 || !SDL_IntersectRect(&r, &bounds, &clipped) || !SDL_IntersectRect(&clipped, &to->clip_rect, &clipped))
        return Ok;
    Color colour;
    brush->GetColor(&colour);
    const std::uint32_t c = colour.GetValue();
    const std::uint32_t a = c >> 24;
    for (int row = clipped.y; row < clipped.y + clipped.h; ++row) {
        auto* p = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(to->pixels) + row * to->pitch) + clipped.x;
        for (int i = 0; i < clipped.w; ++i) {
            std::uint32_t out = 0xFF000000;
            for (int shift : {0, 8, 16}) {
                const std::uint32_t under = (p[i] >> shift) & 0xFF, over = (c >> shift) & 0xFF;
                out |= ((over * a + under * (255 - a) + 127) / 255) << shift;
            }
            p[i] = out;
        }
    }
    return Ok;
}

}  // namespace Gdiplus

// The decoder refuses a picture too large to draw by itself.
Gdiplus::Bitmap* loadPicture(const WCHAR* path) { return Gdiplus::Bitmap::FromFile(path, FALSE); }

// fontconfig finds the metric-compatible stand-in by itself.
Gdiplus::FontFamily* loadFontFamily(const WCHAR* name) { return new Gdiplus::FontFamily(name, nullptr); }
