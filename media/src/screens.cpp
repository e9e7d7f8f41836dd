// The full pictures laid over the playfield: the start card, the countdown,
// the level-passed panel and the leaderboard panel.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/keys.h"
#include "art.h"
#include "canvas.h"
#include "palette.h"
#include "render/start_layout.h"

namespace {

const Rgb GOLD_DARK = hex(0x9a6a1c);
const Rgb CREAM = hex(0xfbf0d6);
const Rgb CREAM_DEEP = hex(0xf1d9a8);
// startcard::INK is a plain 0xRRGGBB number, hence hex(); the palette's INK is a separate constant
// that is already an Rgb.
const Rgb BROWN_TEXT = hex(startcard::INK);
const Rgb RED = hex(0xb8252f);

// A carved wooden frame with a gold inlay, its inside filled by `inside`.
template <class Inside>
void framedCard(cairo_t* cr, int w, int h, Inside inside) {
    vGradient(cr, 0, 0, w, h, WOOD, WOOD_DARK);
    // fine grain in the frame
    Dice d(w * 31 + h);
    // The seed depends on the card's size alone, so cards of the same size share the same grain.
    for (int i = 0; i < 40; ++i) {
        const double y = d.uniform(0, h);
        cairo_move_to(cr, 0, y);
        cairo_curve_to(cr, w * 0.3, y + d.uniform(-4, 4), w * 0.7, y + d.uniform(-4, 4), w, y + d.uniform(-3, 3));
        setColor(cr, {0, 0, 0}, 0.10);
        cairo_set_line_width(cr, d.uniform(0.6, 1.8));
        cairo_stroke(cr);
    }
    const double m = 12;
    roundedRect(cr, m, m, w - 2 * m, h - 2 * m, 14);
    setColor(cr, GOLD_DARK);
    cairo_set_line_width(cr, 5);
    // The path is kept for a second, thinner stroke: gold 2.5 wide over dark 5 wide leaves a dark
    // edge of 1.25 on either side.
    cairo_stroke_preserve(cr);
    setColor(cr, GOLD);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_save(cr);
    roundedRect(cr, m + 3, m + 3, w - 2 * m - 6, h - 2 * m - 6, 12);
    // The clip lets `inside` paint past its rectangle, as the large sunbursts do, without touching
    // the frame. Its inset of 3 clears the 2.5 that the dark line reaches inwards. The restore
    // after the callback lifts the clip, so the studs and whatever the caller draws later are not
    // cut.
    cairo_clip(cr);
    inside(m + 3, m + 3, w - 2 * m - 6, h - 2 * m - 6);
    cairo_restore(cr);
    // corner studs
    const double cs[4][2] = {{m, m}, {w - m, m}, {m, h - m}, {w - m, h - m}};
    for (const auto& c : cs) {
        ellipse(cr, c[0], c[1], 5.5, 5.5);
        // The gradient starts up and to the left of the stud's middle, so the bright spot looks
        // like light falling on a round head.
        cairo_pattern_t* g = cairo_pattern_create_radial(c[0] - 1.5, c[1] - 1.5, 0.5, c[0], c[1], 5.5);
        cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.93, 0.7);
        cairo_pattern_add_color_stop_rgb(g, 1, GOLD_DARK.r, GOLD_DARK.g, GOLD_DARK.b);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
}

// Warm parchment with a soft vignette.
void parchment(cairo_t* cr, double x, double y, double w, double h) {
    // The inner circle sits at 42% of the height and the outer one at 50%, which puts the lightest
    // spot a little above the middle. Beyond the outer radius the gradient keeps its last colour,
    // so the corners are filled too.
    cairo_pattern_t* g = cairo_pattern_create_radial(x + w / 2, y + h * 0.42, 20, x + w / 2, y + h / 2, w * 0.62);
    cairo_pattern_add_color_stop_rgb(g, 0, CREAM.r, CREAM.g, CREAM.b);
    cairo_pattern_add_color_stop_rgb(g, 1, CREAM_DEEP.r, CREAM_DEEP.g, CREAM_DEEP.b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Rays fanning out from a point, for a celebratory glow.
void sunburst(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha, int rays) {
    for (int i = 0; i < rays; ++i) {
        // Each ray takes half of its share of the circle and the gap after it the other half: 30
        // rays step by 12 degrees, 6 filled and 6 empty. They gather in one path that is filled
        // once below, so the path should be empty on entry or leftover shapes would be filled as
        // well.
        const double a0 = 2 * M_PI * i / rays;
        const double a1 = a0 + M_PI / rays;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + r * std::cos(a0), cy + r * std::sin(a0));
        cairo_line_to(cr, cx + r * std::cos(a1), cy + r * std::sin(a1));
        cairo_close_path(cr);
    }
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// A keyboard key with a label or an arrow drawn on it.
void keyCap(cairo_t* cr, double x, double y, double w, double h, const std::string& label, int arrow) {
    // The shadow is the same shape 3 lower, so a key takes up h + 3 in height, plus half the
    // outline's width.
    roundedRect(cr, x, y + 3, w, h, 6);
    setColor(cr, hex(0x8a7a66));
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h, 6);
    vGradient(cr, x, y, w, h, hex(0xffffff), hex(0xe4dccd));
    roundedRect(cr, x, y, w, h, 6);
    setColor(cr, hex(0x5a4a3a));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    setColor(cr, BROWN_TEXT);
    // A nonzero arrow wins over the label, which is then not drawn.
    if (arrow != 0) {
        using namespace startcard;
        const double cx = x + w / 2, cy = y + h / 2;
        const double s = arrow;  // -1 up, +1 down
        // Y grows downwards, so s = +1 puts the tip below the middle and -1 mirrors the whole
        // outline. From the tip the path goes to one side of the head, along the shaft and its
        // tail, and back up the other side.
        cairo_move_to(cr, cx, cy + ARROW_TIP * s);
        cairo_line_to(cr, cx - ARROW_HEAD, cy + ARROW_BASE * s);
        cairo_line_to(cr, cx - ARROW_SHAFT, cy + ARROW_BASE * s);
        cairo_line_to(cr, cx - ARROW_SHAFT, cy - ARROW_TAIL * s);
        cairo_line_to(cr, cx + ARROW_SHAFT, cy - ARROW_TAIL * s);
        cairo_line_to(cr, cx + ARROW_SHAFT, cy + ARROW_BASE * s);
        cairo_line_to(cr, cx + ARROW_HEAD, cy + ARROW_BASE * s);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else {
        useFont(cr, Face::SansBold, startcard::nameSize(h));
        cairo_new_path(cr);
        centredTextPath(cr, label, x + w / 2, y + h / 2 + startcard::NAME_DROP);
        cairo_fill(cr);
    }
}

// A ribbon banner across the card, for the call to action.
void ribbon(cairo_t* cr, double cx, double y, double w, double h, Rgb c) {
    const double x = cx - w / 2;
    for (int side = 0; side < 2; ++side) {
        // The tails are drawn before the band, which covers their inner ends: each reaches 8 under
        // it and 22 beyond it, so the whole ribbon is w + 44 wide. The middle point, 10 further
        // in, cuts the notch.
        const double ex = side == 0 ? x - 22 : x + w + 22;
        const double ix = side == 0 ? x + 8 : x + w - 8;
        cairo_move_to(cr, ix, y + 8);
        cairo_line_to(cr, ex, y + 8);
        cairo_line_to(cr, ex + (side == 0 ? 10 : -10), y + 8 + h / 2);
        cairo_line_to(cr, ex, y + 8 + h);
        cairo_line_to(cr, ix, y + 8 + h);
        cairo_close_path(cr);
        setColor(cr, shade(c, 0.7));
        cairo_fill(cr);
    }
    roundedRect(cr, x, y, w, h, 4);
    vGradient(cr, x, y, w, h, shade(c, 1.15), shade(c, 0.9));
    cairo_move_to(cr, x + 4, y + 4);
    cairo_line_to(cr, x + w - 4, y + 4);
    setColor(cr, {1, 1, 1}, 0.35);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

void title(cairo_t* cr, const std::string& s, double cx, double baseline, double size) {
    // Selected before the save, so this font stays in force after the title, while the line width,
    // join and colour are put back.
    useFont(cr, Face::SerifBoldItalic, size);
    // amber gradient letters with a brown outline, like a painted sign
    cairo_save(cr);
    cairo_new_path(cr);
    centredTextPath(cr, s, cx + 3, baseline + 4);
    setColor(cr, {0, 0, 0}, 0.25);
    cairo_fill(cr);
    cairo_new_path(cr);
    centredTextPath(cr, s, cx, baseline);
    setColor(cr, BROWN_TEXT);
    // Only the outer half of this stroke survives the amber fill: at size 92 the line is about
    // 10.2 wide and about 5.1 of it shows.
    cairo_set_line_width(cr, size / 9);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    // The gradient spans roughly the height of the capitals, from 41 to 110 for size 92 on
    // baseline 110. Descenders lie past its end and take the last, darkest colour.
    fillLinear(cr, 0, baseline - size * 0.75, 0, baseline,
               {{0, {1.0, 0.90, 0.55}}, {0.5, {0.98, 0.70, 0.16}}, {1, {0.82, 0.45, 0.06}}});
    cairo_restore(cr);
}

void textAt(cairo_t* cr, const std::string& s, double x, double baseline, Face f, double size, Rgb c) {
    useFont(cr, f, size);
    cairo_move_to(cr, x, baseline);
    setColor(cr, c);
    cairo_show_text(cr, s.c_str());
}

void centred(cairo_t* cr, const std::string& s, double cx, double baseline, Face f, double size, Rgb c) {
    useFont(cr, f, size);
    cairo_new_path(cr);
    centredTextPath(cr, s, cx, baseline);
    setColor(cr, c);
    cairo_fill(cr);
}

// How to play, from the keys table, laid out as the game lays out the keys
// in force over the card drawn without them (render/start_layout.h).
void drawKeys(cairo_t* cr) {
    std::vector<startcard::Line> lines;
    for (const KeyHelp& k : KEYS)
        if (k.card) lines.push_back({startcard::keyNames(k.keys), k.card});
    const auto width = [&](Face face) {
        // The face is captured by copy because the outer parameter is gone when the returned
        // function runs. Measuring changes the context's font, which does no harm here, as keyCap
        // and textAt select their own before drawing text.
        return [cr, face](const std::string& text, double size) {
            useFont(cr, face, size);
            cairo_text_extents_t e;
            cairo_text_extents(cr, text.c_str(), &e);
            return e.x_advance;
        };
    };
    // The two faces measured here must stay the ones that keyCap and textAt draw with, or the caps
    // and words would no longer fit the places worked out for them.
    for (const startcard::PlacedLine& line : startcard::layOut(lines, width(Face::SansBold), width(Face::SerifBold))) {
        for (const startcard::Cap& c : line.caps) keyCap(cr, c.x, c.y, c.w, c.h, c.arrow ? "" : c.name, c.arrow);
        textAt(cr, line.words, line.wordsX, line.baseline, Face::SerifBold, line.wordsSize, BROWN_TEXT);
    }
}

// The start card; without its keys and its call (`named` false) for the game
// to name the keys in force on it.
void makeStart(const std::string& path, bool named) {
    Canvas c(SCREEN_W, SCREEN_H, false);
    cairo_t* cr = c.cr();
    framedCard(cr, SCREEN_W, SCREEN_H, [&](double x, double y, double w, double h) {
        parchment(cr, x, y, w, h);
        sunburst(cr, 300, 95, 330, hex(0xf7c65a), 0.35, 28);
    });

    // Name of the game between two mugs
    paintMug(cr, 62, 38, 2.6);
    cairo_save(cr);
    // The negative x scale mirrors the mug about its origin, so it is drawn leftwards from 538.
    // That is 238 right of the middle at 300, as 62 is 238 left of it.
    cairo_translate(cr, 538, 38);
    cairo_scale(cr, -1, 1);
    paintMug(cr, 0, 0, 2.6);
    cairo_restore(cr);
    title(cr, "Mugsley", 300, 110, 92);
    centred(cr, "Keep the beer sliding and the customers happy!", 300, 156, Face::SerifBoldItalic, 19, BROWN_TEXT);

    // How to play
    roundedRect(cr, 84, 168, 432, 150, 12);
    setColor(cr, {1, 1, 1}, 0.55);
    cairo_fill_preserve(cr);
    setColor(cr, hex(0xc9a56a));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    if (named) drawKeys(cr);
    // what the number on a customer means
    paintCustomer(cr, 392, 192, 2.3, 2, 3, true);
    cairo_move_to(cr, 392, 263.5);
    cairo_line_to(cr, 494, 263.5);
    setColor(cr, hex(0x8a5a2a));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    centred(cr, "wants 3 more beers", 443, 279, Face::SerifBoldItalic, 13, BROWN_TEXT);
    centred(cr, PAD_CARD, 441, 306, Face::SerifBoldItalic, 14, BROWN_TEXT);

    centred(cr, "Don't let a customer reach the tap, nor a mug slide off the end.", 300, 334, Face::SerifBoldItalic,
            15, hex(0x6a3a1a));

    ribbon(cr, 300, 338, 300, 38, RED);
    if (named) {
        using namespace startcard;
        // fancyText draws in the current font, so it is chosen here first. Without `named` the
        // ribbon is still drawn and only its words are missing.
        useFont(cr, Face::SerifBold, CALL_SIZE);
        fancyText(cr, "press space to start", CALL_X, CALL_BASELINE, hex(CALL_FILL), hex(CALL_EDGE), CALL_OUTLINE, 0);
    }
    c.writeJpeg(path);
}

// A blank key cap as the start card draws them, large (30 high) above small
// (22 high), each with its shadow: the game draws the keys in force on them,
// its ends as they are and its middle stretched to the key's name.
void makeKeyCaps(const std::string& path) {
    Canvas c(KEY_CAP_W, KEY_CAP_LARGE + KEY_CAP_SMALL + 8, true);
    // The offset of 0.75 is half the 1.5 outline, which keeps the line inside the picture. With
    // heights of 30 and 22 the first key's shadow ends at 33.75, the second key starts at 34.75
    // and its shadow ends at 59.75, within a picture 60 high.
    keyCap(c.cr(), 0.75, 0.75, KEY_CAP_W - 1.5, KEY_CAP_LARGE, "", 0);
    keyCap(c.cr(), 0.75, KEY_CAP_LARGE + 4.75, KEY_CAP_W - 1.5, KEY_CAP_SMALL, "", 0);
    c.writePng(path);
}

void makeCountdown(const std::string& path, int n) {
    Canvas c(SCREEN_W, SCREEN_H, false);
    cairo_t* cr = c.cr();
    framedCard(cr, SCREEN_W, SCREEN_H, [&](double x, double y, double w, double h) {
        parchment(cr, x, y, w, h);
        // n picks the colour from HEAT, which has indexes 0 to 4, and is also printed as a single
        // digit below, so a longer countdown needs more than another call.
        sunburst(cr, 300, 228, 360, shade(HEAT[n], 1.4), 0.45, 32);
    });
    title(cr, "Get ready!", 300, 82, 54);

    // The number on a beer coaster
    const double cx = 300, cy = 230, r = 128;
    ellipse(cr, cx + 4, cy + 7, r, r);
    setColor(cr, {0, 0, 0}, 0.25);
    cairo_fill(cr);
    for (int i = 0; i < 48; ++i) {  // scalloped rim
        // The 48 small circles lie about 16.8 apart along the rim and are 18 wide, so they overlap
        // without gaps. They stay in the path and are filled together with the disc that follows,
        // as one cream shape.
        const double a = 2 * M_PI * i / 48;
        ellipse(cr, cx + r * std::cos(a), cy + r * std::sin(a), 9, 9);
    }
    ellipse(cr, cx, cy, r, r);
    setColor(cr, CREAM);
    cairo_fill(cr);
    ellipse(cr, cx, cy, r - 14, r - 14);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - 30, cy - 40, 10, cx, cy, r);
    const Rgb hi = shade(HEAT[n], 1.3), lo = shade(HEAT[n], 0.8);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    ellipse(cr, cx, cy, r - 22, r - 22);
    setColor(cr, {1, 1, 1}, 0.6);
    cairo_set_line_width(cr, 2);
    // A dash count of 0 turns dashing off, so this ring is a solid line.
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_stroke(cr);

    useFont(cr, Face::SerifBold, 200);
    const std::string digit(1, static_cast<char>('0' + n));
    cairo_text_extents_t e;
    cairo_text_extents(cr, digit.c_str(), &e);
    // Centres the digit's ink on cy, as y_bearing is the distance from the baseline up to its top,
    // a negative number. With a height of 142 and a bearing of -140 the baseline is 230 - 71 + 140
    // = 299, and the ink runs from 159 to 301.
    const double baseline = cy - e.height / 2 - e.y_bearing;
    fancyText(cr, digit, cx, baseline, {1, 1, 1}, shade(HEAT[n], 0.45), 4, 0.3);
    c.writeJpeg(path);
}

void makeLevelPassed(const std::string& path) {
    Canvas c(PASSED_W, PASSED_H, false);
    cairo_t* cr = c.cr();
    framedCard(cr, PASSED_W, PASSED_H, [&](double x, double y, double w, double h) {
        parchment(cr, x, y, w, h);
        // a golden glow where the face sits
        sunburst(cr, FACE_X + FACE_W / 2.0, FACE_Y + FACE_H / 2.0 - 10, 300, hex(0xf2b233), 0.55, 24);
    });
    // The oval is a little narrower than the gradient's radius of 104, and the glow fades out
    // towards that radius, so it melts into the parchment.
    ellipse(cr, FACE_X + FACE_W / 2.0, FACE_Y + FACE_H / 2.0 + 4, 92, 104);
    cairo_pattern_t* g = cairo_pattern_create_radial(FACE_X + FACE_W / 2.0, FACE_Y + FACE_H / 2.0, 20,
                                                     FACE_X + FACE_W / 2.0, FACE_Y + FACE_H / 2.0, 104);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.97, 0.85, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.9, 0.6, 0.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);

    title(cr, "Level complete!", PASSED_W / 2.0, 60, 44);

    // Two mugs raised in a toast either side of the face
    cairo_save(cr);
    cairo_translate(cr, 70, 120);
    cairo_rotate(cr, -0.25);
    paintMug(cr, 0, 0, 2.4);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 430, 106);
    cairo_rotate(cr, 0.25);
    // The transform set last acts on the mug first: it is mirrored, then tilted, then moved. With
    // the opposite angle this makes it the mirror image of the left mug; swapping the calls would
    // tilt it the wrong way.
    cairo_scale(cr, -1, 1);
    paintMug(cr, 0, 0, 2.4);
    cairo_restore(cr);
    centred(cr, "Cheers!", 95, 250, Face::SerifBoldItalic, 28, RED);
    centred(cr, "Well served!", 405, 250, Face::SerifBoldItalic, 26, RED);

    ribbon(cr, PASSED_W / 2.0, 276, 300, 32, RED);
    useFont(cr, Face::SerifBold, 20);
    fancyText(cr, "press space for the next level", PASSED_W / 2.0, 298, hex(0xfff3d0), hex(0x5a0f14), 1.0, 0);
    c.writeJpeg(path);
}

// Dark enough under the rows for white, red and yellow text; the rows and the
// message line sit where the game prints them (frame position minus (100, 50)).
void makeLeaderboard(const std::string& path) {
    Canvas c(SCREEN_W, SCREEN_H, false);
    cairo_t* cr = c.cr();
    framedCard(cr, SCREEN_W, SCREEN_H, [&](double x, double y, double w, double h) {
        vGradient(cr, x, y, w, h, hex(0x2a1630), hex(0x120a1c));
        sunburst(cr, 300, 40, 420, hex(0x6a3a7a), 0.35, 30);
    });
    title(cr, "Top Scores", 300, 62, 50);
    // small laurels of stars around the title
    for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < 3; ++i) {
            // The stars step outwards by 22 and down by 3, at 450, 472 and 494 on the right and
            // 150, 128 and 106 on the left, and each is 25% fainter than the one before.
            const double sx = 300 + side * (150 + 22 * i), sy = 44 + 3 * i;
            cairo_save(cr);
            cairo_translate(cr, sx, sy);
            for (int k = 0; k < 5; ++k) {
                // Each step turns 144 degrees, to the next point but one, so five lines draw a
                // five-pointed star. Cairo's default winding rule fills its middle as well.
                const double a = -M_PI / 2 + k * 4 * M_PI / 5;
                if (k == 0)
                    cairo_move_to(cr, 7 * std::cos(a), 7 * std::sin(a));
                else
                    cairo_line_to(cr, 7 * std::cos(a), 7 * std::sin(a));
            }
            cairo_close_path(cr);
            setColor(cr, GOLD, 1.0 - 0.25 * i);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    }

    // Row stripes under the two columns of ten
    const double colX[2] = {50, 340};
    for (int col = 0; col < 2; ++col) {
        for (int i = 0; i < 10; ++i) {
            // Rows are 25 apart and 24 high, which leaves a gap of 1: the first starts at 79 and
            // the tenth ends at 328.
            const double y = 80 + 25 * i - 1;
            roundedRect(cr, colX[col], y, 240, 24, 5);
            setColor(cr, {1, 1, 1}, i % 2 == 0 ? 0.07 : 0.03);
            cairo_fill(cr);
        }
    }
    // a thin gold rule between the columns and under the title
    cairo_move_to(cr, 315, 84);
    // The columns span 50 to 290 and 340 to 580, so 315 is the middle of the gap between them.
    cairo_line_to(cr, 315, 324);
    setColor(cr, GOLD, 0.45);
    // The width stays in force for the two rules below, which set only their colour.
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_move_to(cr, 80, 72);
    cairo_line_to(cr, 520, 72);
    setColor(cr, GOLD, 0.6);
    cairo_stroke(cr);
    // the message line
    cairo_move_to(cr, 60, 342);
    cairo_line_to(cr, 540, 342);
    setColor(cr, GOLD, 0.35);
    cairo_stroke(cr);
    c.writeJpeg(path);
}

}  // namespace

void makeScreens(const std::string& dir) {
    // Each call draws on a Canvas of its own, so the order is free. The writers open files but
    // create no folders, so `dir` has to exist; a file that cannot be opened throws, and the
    // pictures after it are not made.
    makeStart(dir + "/startFrame.jpg", true);
    makeStart(dir + "/startBlank.jpg", false);
    makeKeyCaps(dir + "/keycap.png");
    makeCountdown(dir + "/startFrame3.jpg", 3);
    makeCountdown(dir + "/startFrame2.jpg", 2);
    makeCountdown(dir + "/startFrame1.jpg", 1);
    makeLevelPassed(dir + "/levelPassed.jpg");
    makeLeaderboard(dir + "/classifica.jpg");
}
