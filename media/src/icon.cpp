// The game's icon: a foaming beer mug on a wooden tile with a gold rim, drawn
// once per size so the outlines stay at least a pixel and a half wide at 16 px,
// and once more as SVG for the scalable theme folder.
#include <cairo-svg.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "art.h"
#include "canvas.h"

namespace {

const Rgb INK = hex(0x2a1a12);
const Rgb WOOD_LIGHT = hex(0x8a4a24);
const Rgb WOOD_DARK = hex(0x3a1d10);
const Rgb GOLD = hex(0xe8b44a);
const Rgb GLASS = hex(0xdcebf0);
const Rgb FOAM = hex(0xfffcf2);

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
    cairo_pattern_add_color_stop_rgb(beer, 0, 0.98, 0.78, 0.22);
    cairo_pattern_add_color_stop_rgb(beer, 0.45, 0.96, 0.62, 0.08);
    cairo_pattern_add_color_stop_rgb(beer, 1, 0.80, 0.42, 0.04);
    cairo_set_source(cr, beer);
    cairo_fill(cr);
    cairo_pattern_destroy(beer);
    if (details) {
        const double bubbles[][3] = {{82, 180, 5}, {100, 150, 4}, {128, 190, 4.5}, {140, 130, 3.5}, {150, 166, 3}};
        for (const auto& b : bubbles) {
            ellipse(cr, b[0], b[1], b[2], b[2]);
            setColor(cr, {1, 0.95, 0.7}, 0.85);
            cairo_fill(cr);
        }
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
        setColor(cr, hex(0xe9dcc0), 0.8);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace

void makeIcons(const std::string& dir) {
    for (int size : ICON_SIZES) {
        Canvas c(size, size, true);
        paintIcon(c.cr(), size);
        c.writePng(dir + "/icons/mugsley-" + std::to_string(size) + ".png");
    }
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
