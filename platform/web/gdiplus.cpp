// The drawing layer in a browser: pictures are decoded by the browser from the
// file's bytes (createImageBitmap, waited for through Asyncify) and scaled by
// it once per size; texts are rasterised by a canvas in the font the page
// loaded. What comes back is kept premultiplied in the canvas's byte order and
// composed here into the device context's pixels, so no image library is in
// the wasm and a frame needs no call to the browser but the final copy.
#include "platform/web/gdiplus.h"
#include "platform/web/win32.h"

#include "platform/fileops.h"
#include "platform/memory/decoded_files.h"
#include "platform/memory/graphics.h"
#include "platform/picture_size.h"
#include "platform/premultiplied.h"
#include "platform/utf8.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <iterator>

namespace Gdiplus {

namespace {

constexpr int WIDEST_TEXT = 16384;  // a canvas wider than this may be refused

int users = 0;

// ---- The browser's side ----

// Decodes a picture file's bytes; the number of the ImageBitmap kept for it,
// or 0 when the browser cannot read it as a picture. A file the page laid
// out is already being decoded (files.js): the first load takes that one.
EM_ASYNC_JS(int, browserDecode, (const char* path, const std::uint8_t* bytes, int length, int* size), {
    var begun = Module.mugsleyPictures || {};
    var name = UTF8ToString(path);
    var decoding = begun[name];
    delete begun[name];
    if (!decoding) {
        decoding = createImageBitmap(new Blob([HEAPU8.slice(bytes, bytes + length)]),
                                     {premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
    }
    var image;
    try {
        image = await decoding;
    } catch (e) {
        return 0;
    }
    var images = Module.mugsleyImages || (Module.mugsleyImages = [null]);
    var id = images.indexOf(undefined, 1);
    if (id < 0) id = images.length;
    images[id] = image;
    HEAP32[size >> 2] = image.width;
    HEAP32[(size >> 2) + 1] = image.height;
    return id;
});

EM_JS(void, browserRelease, (int id), {
    var images = Module.mugsleyImages;
    if (!images || !images[id]) return;
    if (images[id].close) images[id].close();
    images[id] = undefined;
});

// One scratch canvas, read back often, made ready at a size before each use.
EM_JS(void, scratchCanvas, (int width, int height), {
    var s = Module.mugsleyScratch;
    if (!s) {
        var canvas = typeof OffscreenCanvas !== 'undefined' && typeof document === 'undefined'
                         ? new OffscreenCanvas(1, 1) : document.createElement('canvas');
        s = Module.mugsleyScratch = {canvas: canvas};
    }
    // Setting the size clears the canvas and its drawing state.
    s.canvas.width = width;
    s.canvas.height = height;
    s.context = s.canvas.getContext('2d', {willReadFrequently: true});
});

// The part (sx, sy, sw, sh) of picture `id` scaled to w by h, as RGBA bytes
// at `out`; the scratch canvas is w by h.
EM_JS(int, browserScale, (int id, int sx, int sy, int sw, int sh, int w, int h, std::uint8_t* out), {
    var images = Module.mugsleyImages;
    if (!images || !images[id]) return 0;
    var g = Module.mugsleyScratch.context;
    g.imageSmoothingEnabled = true;
    g.imageSmoothingQuality = 'high';
    g.drawImage(images[id], sx, sy, sw, sh, 0, 0, w, h);
    HEAPU8.set(g.getImageData(0, 0, w, h).data, out);
    return 1;
});

// How a text sets in a font: advance, ink left of the origin, ink right of it,
// and the font's ascent and descent, whole pixels. Any scratch canvas will do.
EM_JS(void, browserMeasure, (const char* font, const char* text, int* out), {
    var g = Module.mugsleyScratch.context;
    g.font = UTF8ToString(font);
    var m = g.measureText(UTF8ToString(text));
    var size = parseFloat(g.font) || 16;
    var ascent = m.fontBoundingBoxAscent !== undefined ? m.fontBoundingBoxAscent : size * 0.891;
    var descent = m.fontBoundingBoxDescent !== undefined ? m.fontBoundingBoxDescent : size * 0.216;
    HEAP32[out >> 2] = Math.ceil(m.width);
    HEAP32[(out >> 2) + 1] = Math.max(0, Math.ceil(m.actualBoundingBoxLeft || 0));
    HEAP32[(out >> 2) + 2] = Math.max(Math.ceil(m.width), Math.ceil(m.actualBoundingBoxRight || 0));
    HEAP32[(out >> 2) + 3] = Math.ceil(ascent);
    HEAP32[(out >> 2) + 4] = Math.ceil(descent);
});

// The text in colour 0xRRGGBB scaled by sx and sy, its pen at (x, baseline)
// of a w by h box, as RGBA bytes at `out`; the scratch canvas is w by h.
EM_JS(void, browserText, (const char* font, const char* text, int rgb, int x, int baseline, float sx, float sy, int w,
                          int h, std::uint8_t* out), {
    var g = Module.mugsleyScratch.context;
    g.font = UTF8ToString(font);
    g.textBaseline = 'alphabetic';
    g.fillStyle = '#' + ('00000' + rgb.toString(16)).slice(-6);
    g.setTransform(sx, 0, 0, sy, 0, 0);
    g.fillText(UTF8ToString(text), x / sx, baseline / sy);
    HEAPU8.set(g.getImageData(0, 0, w, h).data, out);
});

// ---- Pixels ----

// Browser RGBA bytes, read as words, premultiplied in place.
bool premultiply(Image& image, std::uint32_t extraAlpha) {
    bool all = true;
    for (std::uint32_t& p : image.pixels) {
        p = premultiplied::fromPlain(p, extraAlpha);
        all = all && (p >> 24) == 255;
    }
    image.opaque = all;
    return all;
}

// What drawing may reach of the pixels: [left, right) by [top, bottom).
struct Bounds {
    int left, top, right, bottom;
};

// Puts a premultiplied image at (x, y) of the pixels, inside the bounds.
void compose(const PixelView& to, const Image& from, int x, int y, const Bounds& b) {
    const int left = std::max(x, b.left), top = std::max(y, b.top);
    const int right = std::min(x + from.width, b.right), bottom = std::min(y + from.height, b.bottom);
    if (right <= left || bottom <= top) return;
    for (int row = top; row < bottom; ++row) {
        std::uint32_t* out = to.pixels + static_cast<std::size_t>(row) * to.width;
        const std::uint32_t* in = from.pixels.data() + static_cast<std::size_t>(row - y) * from.width - x;
        if (from.opaque) {
            std::memcpy(out + left, in + left, static_cast<std::size_t>(right - left) * 4);
            continue;
        }
        for (int col = left; col < right; ++col) {
            const std::uint32_t s = in[col];
            const std::uint32_t a = s >> 24;
            if (a == 255) out[col] = s;
            else if (a != 0) out[col] = premultiplied::over(s, out[col]);
        }
    }
}

// ---- Pictures by file ----

std::shared_ptr<Picture> decode(const std::string& path) {
    auto picture = std::make_shared<Picture>();
    picture->status = UnknownImageFormat;
    // The browser would take the size the file claims and try to allocate it.
    if (!mayDecode(path)) return picture;
    // Read whole in one go: a character at a time cost the start-up tens of milliseconds.
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    const std::streamoff length = f ? static_cast<std::streamoff>(f.tellg()) : 0;
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(length, 0)), '\0');
    if (bytes.empty() || !f.seekg(0) || !f.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return picture;
    int size[2] = {0, 0};
    auto source = std::make_shared<Decoded>();
    source->image = browserDecode(path.c_str(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                  static_cast<int>(bytes.size()), size);
    if (!source->image) return picture;
    source->width = size[0];
    source->height = size[1];
    picture->source = source;
    picture->width = size[0];
    picture->height = size[1];
    picture->status = Ok;
    return picture;
}

// One decoded copy per file, checked against the file's status so a file
// replaced since is read again.
std::shared_ptr<Picture> load(const std::string& path) { return decodedFiles<Picture>().load(path, decode); }

std::string pathOf(const WCHAR* path) { return path ? utf8(path) : std::string(); }

}  // namespace

Decoded::~Decoded() {
    if (image) browserRelease(image);
}

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput*, void*) {
    ++users;
    if (token) *token = 1;
    return Ok;
}

void GdiplusShutdown(ULONG_PTR) {
    if (users > 0 && --users == 0) decodedFiles<Picture>().clear();  // pictures still held by a Bitmap stay with it
}

// ---- Font families and fonts ----

FontFamily::FontFamily(const WCHAR* name, void*) : data(std::make_unique<FamilyData>()) {
    std::string family = name ? utf8(name) : std::string();
    if (family.empty()) return;
    if (family == "Times New Roman") family = "Liberation Serif";
    std::string quoted;
    for (char c : family)
        if (c != '"' && c != '\\' && c != ';') quoted += c;
    // A sans family falls back on the browser's sans, any other on its serif.
    data->css = "\"" + quoted + "\", " + (family.find("Sans") != std::string::npos ? "sans-serif" : "serif");
}

FontFamily::~FontFamily() = default;

Status FontFamily::GetLastStatus() const { return data->css.empty() ? FontFamilyNotFound : Ok; }

Font::Font(const FontFamily* family, REAL emSize, INT style, Unit) : data(std::make_unique<FontData>()) {
    const std::string& css = family ? FamilyData::of(*family).css : std::string();
    const long pixels = std::lround(emSize);
    if (css.empty()) {
        data->status = FontFamilyNotFound;
    } else if (pixels <= 0 || pixels > 4096) {
        data->status = InvalidParameter;
    } else {
        data->css = ((style & FontStyleBold) ? "bold " : "") + std::to_string(pixels) + "px " + css;
        data->status = Ok;
    }
}

Font::~Font() = default;

Status Font::GetLastStatus() const { return data->status; }

const Image* FontData::rendered(const std::wstring& whole, std::uint32_t argb, int room, float sx, float sy) {
    if (status != Ok || whole.empty() || (argb >> 24) == 0 || room <= 0 || !(sx > 0) || !(sy > 0)) return nullptr;
    const auto thousandths = [](float v) { return static_cast<std::uint64_t>(std::lround(v * 1000)) & 0xFFFF; };
    auto key = std::make_pair(whole, std::uint64_t{argb} | thousandths(sx) << 32 | thousandths(sy) << 48);
    auto it = cache.find(key);
    if (it != cache.end()) {
        it->second.lastUse = ++uses;
        return &it->second;
    }
    const std::string text = utf8(whole);
    int m[5] = {};
    scratchCanvas(1, 1);
    browserMeasure(css.c_str(), text.c_str(), m);
    const int left = static_cast<int>(std::ceil(m[1] * sx)), ascent = static_cast<int>(std::ceil(m[3] * sy));
    // What reaches past the room never shows: the box stops a little after it.
    const int width = static_cast<int>(
        std::min<long long>({left + static_cast<long long>(std::ceil(m[2] * sx)), room + 64LL + left, WIDEST_TEXT}));
    const int height = ascent + static_cast<int>(std::ceil(m[4] * sy));
    if (width <= 0 || height <= 0) return nullptr;
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    scratchCanvas(width, height);
    browserText(css.c_str(), text.c_str(), static_cast<int>(argb & 0xFFFFFF), left, ascent, sx, sy, width, height,
                reinterpret_cast<std::uint8_t*>(image.pixels.data()));
    premultiply(image, argb >> 24);
    image.opaque = false;  // text always has its gaps
    image.penX = left;
    if (cache.size() >= cacheLimit) cache.erase(leastUsed(cache));
    image.lastUse = ++uses;
    return &(cache[key] = std::move(image));
}

// ---- Pictures ----

Bitmap::Bitmap(const WCHAR* path, BOOL) : picture(load(pathOf(path))) {}

Bitmap::Bitmap(std::shared_ptr<Picture> p) : picture(std::move(p)) {}

Bitmap::~Bitmap() = default;

Bitmap* Bitmap::FromFile(const WCHAR* path, BOOL useEmbeddedColorManagement) {
    return new Bitmap(path, useEmbeddedColorManagement);
}

Status Bitmap::GetLastStatus() const { return picture->status; }

unsigned Bitmap::GetWidth() const { return picture->status == Ok ? unsigned(picture->width) : 0; }

unsigned Bitmap::GetHeight() const { return picture->status == Ok ? unsigned(picture->height) : 0; }

Bitmap* Bitmap::Clone(INT x, INT y, INT width, INT height, PixelFormat format) const {
    const Picture& whole = *picture;
    if (whole.status != Ok || (format != PixelFormat32bppARGB && format != PixelFormat32bppPARGB)) return nullptr;
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x > whole.width - width || y > whole.height - height)
        return nullptr;
    if (x == 0 && y == 0 && width == whole.width && height == whole.height) return new Bitmap(picture);
    auto part = std::make_shared<Picture>();
    part->source = whole.source;
    part->x = whole.x + x;
    part->y = whole.y + y;
    part->width = width;
    part->height = height;
    part->status = Ok;
    return new Bitmap(part);
}

const Image* Picture::scaled(int w, int h) {
    if (status != Ok || !source || w <= 0 || h <= 0 || w > LARGEST_SIDE || h > LARGEST_SIDE) return nullptr;
    auto key = std::make_pair(w, h);
    auto it = sizes.find(key);
    if (it != sizes.end()) {
        it->second.lastUse = ++uses;
        return &it->second;
    }
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<std::size_t>(w) * h);
    scratchCanvas(w, h);
    if (!browserScale(source->image, x, y, width, height, w, h, reinterpret_cast<std::uint8_t*>(image.pixels.data())))
        return nullptr;
    premultiply(image, 255);
    if (sizes.size() >= sizeLimit) sizes.erase(leastUsed(sizes));
    image.lastUse = ++uses;
    return &(sizes[key] = std::move(image));
}

// ---- Drawing ----

namespace {

// What drawing may reach of the pixels: all of them, or the clip inside them.
Bounds reach(const PixelView& to, bool clipped, const Rect& clip) {
    if (!clipped) return {0, 0, to.width, to.height};
    return {std::max(clip.X, 0), std::max(clip.Y, 0), std::min(clip.X + clip.Width, to.width),
            std::min(clip.Y + clip.Height, to.height)};
}

}  // namespace

Graphics::Graphics(HDC dc) : target(dc) {}

Status Graphics::DrawImage(Bitmap* image, INT x, INT y, INT width, INT height) {
    if (!image) return InvalidParameter;
    if (image->GetLastStatus() != Ok) return image->GetLastStatus();
    PixelView to;
    if (!dcPixels(target, &to)) return InvalidParameter;
    const Rect r = transformed(x, y, width, height, scaleX, scaleY);
    const Bounds b = reach(to, clipped, clip);
    if (r.Width <= 0 || r.Height <= 0) return Ok;
    // Only a rectangle that reaches what may be drawn is worth scaling.
    if (r.X >= b.right || r.Y >= b.bottom || r.X + r.Width <= b.left || r.Y + r.Height <= b.top) return Ok;
    const Image* picture = Picture::of(*image).scaled(r.Width, r.Height);
    if (!picture) return GenericError;
    compose(to, *picture, r.X, r.Y, b);
    return Ok;
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                            const SolidBrush* brush) {
    if (!text || !font || !brush) return InvalidParameter;
    if (font->GetLastStatus() != Ok) return font->GetLastStatus();
    PixelView to;
    if (!dcPixels(target, &to)) return InvalidParameter;
    const std::wstring line(text, length < 0 ? std::wcslen(text) : static_cast<std::size_t>(length));
    const int x = static_cast<int>(std::lround(origin.X * scaleX)), y = static_cast<int>(std::lround(origin.Y * scaleY));
    const Bounds b = reach(to, clipped, clip);
    Color colour;
    brush->GetColor(&colour);
    if (const Image* s = FontData::of(*font).rendered(line, colour.GetValue(), b.right - x, scaleX, scaleY))
        compose(to, *s, x - s->penX, y, b);
    return Ok;
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                               RectF* bounds) const {
    if (!text || !font || !bounds) return InvalidParameter;
    if (font->GetLastStatus() != Ok) return font->GetLastStatus();
    const std::wstring line(text, length < 0 ? std::wcslen(text) : static_cast<std::size_t>(length));
    int m[5] = {};
    scratchCanvas(1, 1);
    browserMeasure(FontData::of(*font).css.c_str(), utf8(line).c_str(), m);
    *bounds = RectF(origin.X, origin.Y, static_cast<REAL>(line.empty() ? 0 : m[0]), static_cast<REAL>(line.empty() ? 0 : m[3] + m[4]));
    return Ok;
}

Status Graphics::FillRectangle(const SolidBrush* brush, INT x, INT y, INT width, INT height) {
    if (!brush) return InvalidParameter;
    PixelView to;
    if (!dcPixels(target, &to)) return InvalidParameter;
    const Rect r = transformed(x, y, width, height, scaleX, scaleY);
    const Bounds b = reach(to, clipped, clip);
    const int left = std::max(r.X, b.left), top = std::max(r.Y, b.top);
    const int right = std::min(r.X + std::max(r.Width, 0), b.right), bottom = std::min(r.Y + std::max(r.Height, 0), b.bottom);
    if (right <= left || bottom <= top) return Ok;
    Color colour;
    brush->GetColor(&colour);
    const std::uint32_t a = colour.GetA();
    const std::uint32_t rgb[3] = {colour.GetR(), colour.GetG(), colour.GetB()};  // bytes 0, 1, 2 of a pixel
    for (int row = top; row < bottom; ++row) {
        std::uint32_t* p = to.pixels + static_cast<std::size_t>(row) * to.width;
        for (int col = left; col < right; ++col) {
            std::uint32_t out = 0xFF000000;
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t under = (p[col] >> (8 * k)) & 0xFF;
                out |= ((rgb[k] * a + under * (255 - a) + 127) / 255) << (8 * k);
            }
            p[col] = out;
        }
    }
    return Ok;
}

}  // namespace Gdiplus

// The decoding refuses a picture too large to draw by itself.
Gdiplus::Bitmap* loadPicture(const WCHAR* path) { return Gdiplus::Bitmap::FromFile(path, FALSE); }

// The page loads the metric-compatible stand-in and every family names it.
Gdiplus::FontFamily* loadFontFamily(const WCHAR* name) { return new Gdiplus::FontFamily(name, nullptr); }
