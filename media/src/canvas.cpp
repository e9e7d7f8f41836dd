/*
 * Keeps a picture in an in-memory cairo image and saves it as PNG or JPEG. A Canvas owns the image
 * and the context that draws on it, and its writers read the image back, so drawing comes first
 * and writing last. The free functions take a bare context, so they work on other cairo targets
 * too. Some only add to the current path and leave the painting to the caller, others paint and
 * use the path up. Text is measured and drawn in the font last selected on the context.
 */
#include "canvas.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb shade(Rgb c, double k) {
    // Up to 1, k scales the channels towards black; above 1, the excess is the share of white
    // mixed in, capped at 1. A channel of 0.5 with k = 1.3 becomes 0.5 + 0.5 * 0.3 = 0.65.
    if (k <= 1.0) return {c.r * k, c.g * k, c.b * k};
    return mix(c, {1, 1, 1}, std::min(1.0, k - 1.0));
}

Canvas::Canvas(int w, int h, bool alpha)
    : w_(w), h_(h),
      surface_(cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h)),
      cr_(cairo_create(surface_)) {
    // Fixed text rendering, so the output does not follow the desktop's font settings.
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr_, fo);
    cairo_font_options_destroy(fo);
    if (alpha) {
        cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr_);
        cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    }
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::writePng(const std::string& path) {
    cairo_surface_flush(surface_);
    if (cairo_surface_write_to_png(surface_, path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path);
}

void Canvas::writeJpeg(const std::string& path, int quality) {
    cairo_surface_flush(surface_);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);

    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(w_);
    cinfo.image_height = static_cast<JDIMENSION>(h_);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the colour space set above and overwrite quality and sampling, so
    // those have to come after this call.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Full-resolution colour: thin coloured lines and small text stay crisp.
    cinfo.comp_info[0].h_samp_factor = 1;
    // Component 0 is brightness, which defaults to 2 by 2 samples against 1 by 1 for the colour
    // components; at 1 all three are sampled alike.
    cinfo.comp_info[0].v_samp_factor = 1;
    cinfo.optimize_coding = TRUE;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&cinfo, TRUE);

    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<unsigned char> row(static_cast<size_t>(w_) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const auto* px = reinterpret_cast<const std::uint32_t*>(data + cinfo.next_scanline * stride);
        for (int x = 0; x < w_; ++x) {
            // A pixel is one native 32-bit word, so the shifts find the channels on either byte
            // order: 0x00E8B44A gives E8, B4, 4A. The top byte is dropped, as JPEG has no alpha.
            row[x * 3 + 0] = static_cast<unsigned char>((px[x] >> 16) & 0xFF);
            row[x * 3 + 1] = static_cast<unsigned char>((px[x] >> 8) & 0xFF);
            row[x * 3 + 2] = static_cast<unsigned char>(px[x] & 0xFF);
        }
        JSAMPROW rp = row.data();
        jpeg_write_scanlines(&cinfo, &rp, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
}

void setColor(cairo_t* cr, Rgb c, double a) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is held to half the shorter side: 14 on a 100 by 20 box becomes 10, and the ends
    // turn into half circles.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void fillRect(cairo_t* cr, double x, double y, double w, double h, Rgb c, double a) {
    cairo_rectangle(cr, x, y, w, h);
    setColor(cr, c, a);
    cairo_fill(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The unit circle is stretched by the scale, which is undone before the caller strokes, so the
    // line keeps an even width. Neither radius may be 0, since cairo cannot invert such a matrix.
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void fillLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops) {
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
    for (const Stop& s : stops) cairo_pattern_add_color_stop_rgb(g, s.at, s.color.r, s.color.g, s.color.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void vGradient(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom, double a) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, a);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void useFont(cairo_t* cr, Face face, double size) {
    const char* family = "Liberation Serif";
    cairo_font_slant_t slant = CAIRO_FONT_SLANT_NORMAL;
    cairo_font_weight_t weight = CAIRO_FONT_WEIGHT_NORMAL;
    switch (face) {
        case Face::Serif: break;
        case Face::SerifBold: weight = CAIRO_FONT_WEIGHT_BOLD; break;
        case Face::SerifBoldItalic:
            weight = CAIRO_FONT_WEIGHT_BOLD;
            slant = CAIRO_FONT_SLANT_ITALIC;
            break;
        case Face::Sans: family = "DejaVu Sans"; break;
        case Face::SansBold:
            family = "DejaVu Sans";
            weight = CAIRO_FONT_WEIGHT_BOLD;
            break;
        case Face::Mono: family = "DejaVu Sans Mono"; break;
    }
    cairo_select_font_face(cr, family, slant, weight);
    cairo_set_font_size(cr, size);
}

double textWidth(cairo_t* cr, const std::string& s) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    return e.x_advance;
}

void centredTextPath(cairo_t* cr, const std::string& s, double cx, double y) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    // Centres the visible ink, not the advance: with a width of 40 and a bearing of 3 the text
    // starts at cx - 23, and its ink runs from cx - 20 to cx + 20.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, y);
    cairo_text_path(cr, s.c_str());
}

void fancyText(cairo_t* cr, const std::string& s, double cx, double y, Rgb fill, Rgb outline,
               double outlineWidth, double shadowAlpha) {
    cairo_save(cr);
    if (shadowAlpha > 0) {
        cairo_new_path(cr);
        centredTextPath(cr, s, cx + 2, y + 3);
        setColor(cr, {0, 0, 0}, shadowAlpha);
        cairo_set_line_width(cr, outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    centredTextPath(cr, s, cx, y);
    if (outlineWidth > 0) {
        setColor(cr, outline);
        // A stroke straddles the letter's edge and the fill below covers its inner half, so the
        // width is doubled: 4 sets a line of 8 and leaves 4 showing.
        cairo_set_line_width(cr, outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}
