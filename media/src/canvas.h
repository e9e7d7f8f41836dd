// The drawing kit every picture of the game is made with: a cairo surface of
// the picture's exact size, a few shapes the artwork keeps reaching for, and
// the two writers (PNG with alpha, JPEG at a fixed quality).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <string>

struct Rgb {
    double r, g, b;
};

// 0xRRGGBB literal to colour.
constexpr Rgb hex(std::uint32_t v) {
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

// t = 0 gives a, t = 1 gives b.
Rgb mix(Rgb a, Rgb b, double t);
Rgb shade(Rgb c, double k);  // k < 1 darker, k > 1 lighter (towards white)

// A reproducible stream of numbers: the same seed gives the same pictures on
// every machine, which std::uniform_*_distribution does not promise.
struct Dice {
    std::uint32_t s;
    explicit Dice(std::uint32_t seed) : s(seed * 2654435761u + 0x9E3779B9u) {}
    std::uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    double uniform(double lo, double hi) { return lo + (hi - lo) * (next() % 100000) / 100000.0; }
    int pick(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

class Canvas {
public:
    Canvas(int w, int h, bool alpha);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return w_; }
    int height() const { return h_; }

    void writePng(const std::string& path);
    void writeJpeg(const std::string& path, int quality = 92);

private:
    int w_, h_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Small helpers on a cairo context.
void setColor(cairo_t* cr, Rgb c, double a = 1.0);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void fillRect(cairo_t* cr, double x, double y, double w, double h, Rgb c, double a = 1.0);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// Fills the current path with a linear gradient from (x0, y0) to (x1, y1)
// through the stops given, each an offset from 0 to 1 and its colour.
struct Stop {
    double at;
    Rgb color;
};
void fillLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops);
// Vertical gradient fill of a rectangle.
void vGradient(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom, double a = 1.0);

enum class Face { Serif, SerifBold, SerifBoldItalic, Sans, SansBold, Mono };
void useFont(cairo_t* cr, Face face, double size);
double textWidth(cairo_t* cr, const std::string& s);
// Puts a text path with its baseline at y, centred on cx.
void centredTextPath(cairo_t* cr, const std::string& s, double cx, double y);
// Text with a darker outline and an optional soft shadow, centred on cx.
void fancyText(cairo_t* cr, const std::string& s, double cx, double y, Rgb fill, Rgb outline,
               double outlineWidth, double shadowAlpha);
