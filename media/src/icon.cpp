// The game's icon: a foaming beer mug on a wooden tile with a gold rim, drawn
// once per size so the outlines stay at least a pixel and a half wide at 16 px,
// once more as SVG for the scalable theme folder, and every size in the
// Windows program's .ico.
#include <cairo-svg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "art.h"
#include "canvas.h"
#include "palette.h"

namespace {

// Drawn in a 256-unit square; `px` is the size it ends up at, which sets how
// thick the lines must be and whether the small details are worth drawing.
void paintIcon(cairo_t* cr, double px) {
    cairo_save(cr);
    cairo_scale(cr, px / 256.0, px / 256.0);
    const double unit = 256.0 / px;  // one output pixel in drawing units
    const double ink = std::max(9.0, 1.5 * unit);
    const bool details = px >= 32;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);

    // Tile
    const double rim = std::max(8.0, 1.0 * unit);
    roundedRect(cr, 6 + rim / 2, 6 + rim / 2, 244 - rim, 244 - rim, 46);
    cairo_pattern_t* wood = cairo_pattern_create_linear(0, 6, 0, 250);
    cairo_pattern_add_color_stop_rgb(wood, 0, WOOD_LIGHT.r, WOOD_LIGHT.g, WOOD_LIGHT.b);
    cairo_pattern_add_color_stop_rgb(wood, 1, WOOD_DARK.r, WOOD_DARK.g, WOOD_DARK.b);
    cairo_set_source(cr, wood);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(wood);
    setColor(cr, GOLD);
    cairo_set_line_width(cr, rim);
    cairo_stroke(cr);
    if (details) {
        // grain
        for (int i = 0; i < 3; ++i) {
            const double y = 150 + 30 * i;
            cairo_move_to(cr, 30, y);
            cairo_curve_to(cr, 90, y - 8, 160, y + 8, 226, y - 2);
        }
        setColor(cr, WOOD_DARK, 0.35);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }

    // Handle, behind the glass
    cairo_move_to(cr, 160, 104);
    cairo_curve_to(cr, 226, 96, 226, 210, 160, 200);
    const double handle = std::max(16.0, 1.2 * unit);  // the glass of it stays visible at 16 px
    setColor(cr, INK);
    cairo_set_line_width(cr, handle + ink);
    cairo_stroke_preserve(cr);
    setColor(cr, GLASS);
    cairo_set_line_width(cr, handle);
    cairo_stroke(cr);

    // Glass and beer
    roundedRect(cr, 48, 78, 124, 150, 16);
    setColor(cr, GLASS);
    cairo_fill_preserve(cr);
    setColor(cr, INK);
    cairo_set_line_width(cr, ink);
    cairo_stroke(cr);
    roundedRect(cr, 48 + ink, 90, 124 - 2 * ink, 120 - ink, 8);
    cairo_pattern_t* beer = cairo_pattern_create_linear(48, 0, 172, 0);
    addBeerStops(beer);
    cairo_set_source(cr, beer);
    cairo_fill(cr);
    cairo_pattern_destroy(beer);
    if (details) {
        const Bubble bubbles[] = {{82, 180, 5}, {100, 150, 4}, {128, 190, 4.5}, {140, 130, 3.5}, {150, 166, 3}};
        paintBubbles(cr, bubbles, 0.85);
        roundedRect(cr, 66, 96, 12, 100, 6);
        setColor(cr, {1, 1, 1}, 0.6);
        cairo_fill(cr);
    }

    // Foam heaped over the rim, with a drip down the front
    const double puffs[][3] = {{56, 78, 20}, {88, 60, 28}, {128, 56, 28}, {162, 74, 22}, {110, 84, 22}};
    for (const auto& p : puffs) ellipse(cr, p[0], p[1], p[2], p[2]);
    cairo_move_to(cr, 138, 88);
    cairo_line_to(cr, 158, 88);
    cairo_line_to(cr, 158, 122);
    cairo_arc(cr, 148, 122, 10, 0, M_PI);
    cairo_close_path(cr);
    setColor(cr, INK);
    cairo_set_line_width(cr, 2 * ink);
    cairo_stroke_preserve(cr);
    setColor(cr, FOAM);
    cairo_fill(cr);
    if (details) {
        ellipse(cr, 80, 52, 10, 6);
        setColor(cr, {1, 1, 1});
        cairo_fill(cr);
        ellipse(cr, 112, 92, 40, 7);
        setColor(cr, FOAM_SHADE, 0.8);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void put16(std::string& b, unsigned v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// One size as Windows reads a bitmap icon: the header of a bitmap twice the
// height, the 32-bit pixels bottom row first, straight (not premultiplied)
// as the PNG writer gives them, then the 1-bit mask that marks the fully
// transparent pixels for programs that ignore the alpha.
std::string iconBitmap(Canvas& c) {
    cairo_surface_flush(c.surface());
    const int w = c.width(), h = c.height();
    const int maskStride = (w + 31) / 32 * 4;
    std::string b;
    put32(b, 40);
    put32(b, static_cast<std::uint32_t>(w));
    put32(b, static_cast<std::uint32_t>(2 * h));
    put16(b, 1);   // planes
    put16(b, 32);  // bits a pixel
    put32(b, 0);   // no compression
    put32(b, static_cast<std::uint32_t>((w * 4 + maskStride) * h));
    for (int i = 0; i < 4; ++i) put32(b, 0);  // resolution and palette: none
    const unsigned char* data = cairo_image_surface_get_data(c.surface());
    const int stride = cairo_image_surface_get_stride(c.surface());
    std::string mask(static_cast<std::size_t>(maskStride * h), '\0');
    for (int row = 0; row < h; ++row) {
        const int y = h - 1 - row;
        const auto* px = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = px[x], a = p >> 24;
            // The same rounding as cairo's PNG writer, so both say the same pixel.
            auto straight = [a](std::uint32_t v) { return a == 0 ? 0u : (v * 255 + a / 2) / a; };
            b += static_cast<char>(straight(p & 0xFF));
            b += static_cast<char>(straight((p >> 8) & 0xFF));
            b += static_cast<char>(straight((p >> 16) & 0xFF));
            b += static_cast<char>(a);
            if (a == 0) mask[static_cast<std::size_t>(row * maskStride + x / 8)] |= static_cast<char>(0x80 >> (x % 8));
        }
    }
    return b + mask;
}

std::string bytesOf(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Every size in one .ico, small first: bitmaps up to 128 pixels, and the
// 256-pixel one as the PNG file itself, which is how Windows takes that size.
void writeIco(const std::string& path, const std::vector<std::pair<int, std::string>>& images) {
    std::string ico;
    put16(ico, 0);
    put16(ico, 1);  // an icon, not a cursor
    put16(ico, static_cast<unsigned>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const auto& [size, bytes] : images) {
        ico += static_cast<char>(size >= 256 ? 0 : size);  // 0 stands for 256
        ico += static_cast<char>(size >= 256 ? 0 : size);
        ico += '\0';  // no palette
        ico += '\0';
        put16(ico, 1);
        put16(ico, 32);
        put32(ico, static_cast<std::uint32_t>(bytes.size()));
        put32(ico, offset);
        offset += static_cast<std::uint32_t>(bytes.size());
    }
    for (const auto& image : images) ico += image.second;
    std::ofstream f(path, std::ios::binary);
    f.write(ico.data(), static_cast<std::streamsize>(ico.size()));
    if (!f.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace

void makeIcons(const std::string& dir) {
    std::vector<std::pair<int, std::string>> icoImages;
    for (int size : ICON_SIZES) {
        Canvas c(size, size, true);
        paintIcon(c.cr(), size);
        const std::string png = dir + "/icons/mugsley-" + std::to_string(size) + ".png";
        c.writePng(png);
        icoImages.emplace_back(size, size >= 256 ? bytesOf(png) : iconBitmap(c));
    }
    writeIco(dir + "/icons/mugsley.ico", icoImages);
    const std::string svg = dir + "/icons/mugsley.svg";
    cairo_surface_t* s = cairo_svg_surface_create(svg.c_str(), 256, 256);
    cairo_svg_surface_restrict_to_version(s, CAIRO_SVG_VERSION_1_1);
    cairo_svg_surface_set_document_unit(s, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(s);
    paintIcon(cr, 256);
    cairo_destroy(cr);
    cairo_surface_finish(s);
    const cairo_status_t st = cairo_surface_status(s);
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write " + svg);
}
