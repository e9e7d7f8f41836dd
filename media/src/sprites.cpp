// The small pictures: customers, the beer mug, the bartender and his happy face.
#include <cmath>
#include <string>

#include "art.h"
#include "canvas.h"
#include "palette.h"

namespace {

// Strokes the path the caller has just built, and uses it up, because cairo_stroke clears the
// path. The colour, width, round joins and round caps stay set on the context afterwards, so later
// strokes that set only a width inherit the round shape.
void outline(cairo_t* cr, double w = 1.0, Rgb c = INK) {
    setColor(cr, c);
    cairo_set_line_width(cr, w);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Fills first and strokes second, so the line sits centred on the edge and its inner half covers
// the fill. The preserve call is what leaves a path for outline to stroke; the edge is INK
// whatever the fill. The path is empty on return, so the next shape starts fresh.
void fillOutlined(cairo_t* cr, Rgb fill, double w = 1.0) {
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    outline(cr, w);
}

// ---------------------------------------------------------------- customers

enum class Hair { Short, FlatCap, BaldBeard, Ponytail, Bowler, Curly, Beanie, Bun };

// The style decides where two of the colours go. The hair colour also paints the flat cap and the
// bowler, while accent paints the collar on everyone, plus the cap's line, the ponytail's tie, the
// bowler's band and the whole beanie.
struct Look {
    Rgb skin;
    Rgb hair;
    Rgb shirt;
    Rgb accent;  // hat band, scarf, braces
    Hair style;
    bool glasses;
};

// One customer per picture: cliente1..4 walk right, cliente01..04 walk left.
const Look LOOKS[8] = {
    {hex(0xf2c9a0), hex(0x6b3e1f), hex(0x3f7fbf), hex(0xe8e0c8), Hair::Short, false},
    {hex(0xd9a070), hex(0x3b3b3b), hex(0x5e8c3a), hex(0x8a5a2b), Hair::FlatCap, false},
    {hex(0xe8b48a), hex(0x8a6040), hex(0xb8473a), hex(0x2f2f4f), Hair::BaldBeard, true},
    {hex(0xf5d0b0), hex(0xc8772a), hex(0x7b4fa0), hex(0xf2c94c), Hair::Ponytail, false},
    {hex(0xa8704a), hex(0x1e1a18), hex(0xd08a2c), hex(0x7a2a2a), Hair::Bowler, false},
    {hex(0x7a4a2c), hex(0x1a1412), hex(0x2f9a8f), hex(0xf0e6d0), Hair::Curly, true},
    {hex(0xf0c098), hex(0xd8b048), hex(0x4a5a78), hex(0xd64545), Hair::Beanie, false},
    {hex(0xe0a880), hex(0x4a2a1a), hex(0xc0507a), hex(0xffffff), Hair::Bun, false},
};

// Draws over a head that is already painted, facing right, so smaller x is the back of the head.
// Each case builds and uses up its own paths. A style added to Hair needs a case here, or its
// customer keeps a bare scalp.
void paintHair(cairo_t* cr, const Look& k) {
    // These must match the hx and hy in paintCustomerBody; changing only one pair slides the hair
    // off the head.
    const double hx = 27, hy = 10;  // head centre
    switch (k.style) {
        case Hair::Short:
            cairo_move_to(cr, hx + 6.5, hy - 3);
            cairo_curve_to(cr, hx + 5, hy - 10, hx - 7, hy - 10.5, hx - 7.5, hy - 1);
            cairo_line_to(cr, hx - 6.5, hy + 3);
            cairo_line_to(cr, hx - 3.5, hy + 1);
            cairo_curve_to(cr, hx - 2, hy - 4, hx + 2, hy - 3.5, hx + 6.5, hy - 3);
            fillOutlined(cr, k.hair, 0.8);
            break;
        case Hair::FlatCap:
            cairo_move_to(cr, hx - 7.5, hy - 1);
            cairo_curve_to(cr, hx - 7, hy - 9.5, hx + 5, hy - 10, hx + 7, hy - 3.5);
            cairo_line_to(cr, hx + 11, hy - 2);
            cairo_line_to(cr, hx + 7, hy - 0.8);
            cairo_line_to(cr, hx - 7.5, hy - 1);
            fillOutlined(cr, k.hair, 0.8);
            cairo_move_to(cr, hx - 5, hy - 2);
            cairo_line_to(cr, hx + 6, hy - 2.5);
            outline(cr, 0.8, k.accent);
            break;
        case Hair::BaldBeard:
            // A fringe round the back and a full beard.
            cairo_move_to(cr, hx - 7, hy - 2);
            cairo_curve_to(cr, hx - 8, hy + 2, hx - 6, hy + 4, hx - 4, hy + 3);
            // This curve is stroked and not filled: the 2.2 wide line itself is the fringe.
            outline(cr, 2.2, k.hair);
            cairo_move_to(cr, hx - 2, hy + 2);
            cairo_curve_to(cr, hx - 1, hy + 9, hx + 6, hy + 9, hx + 7.5, hy + 3.5);
            cairo_line_to(cr, hx + 4, hy + 4.5);
            cairo_curve_to(cr, hx + 2, hy + 3, hx + 1, hy + 4, hx - 2, hy + 2);
            // The last curve returns to the starting point, so the shape closes by itself. It is
            // painted after the face and covers most of the smile.
            fillOutlined(cr, k.hair, 0.7);
            // shine on the scalp
            ellipse(cr, hx - 1, hy - 5, 2.5, 1.2);
            setColor(cr, {1, 1, 1}, 0.45);
            cairo_fill(cr);
            break;
        case Hair::Ponytail:
            cairo_move_to(cr, hx + 6.5, hy - 2);
            cairo_curve_to(cr, hx + 5, hy - 11, hx - 8, hy - 10, hx - 8, hy + 1);
            cairo_curve_to(cr, hx - 8, hy + 4, hx - 6, hy + 6, hx - 5, hy + 7);
            cairo_line_to(cr, hx - 3.5, hy - 1);
            cairo_curve_to(cr, hx, hy - 5, hx + 4, hy - 4, hx + 6.5, hy - 2);
            fillOutlined(cr, k.hair, 0.8);
            // the tail swings behind
            cairo_move_to(cr, hx - 7, hy - 4);
            cairo_curve_to(cr, hx - 13, hy - 3, hx - 13, hy + 5, hx - 11, hy + 8);
            cairo_curve_to(cr, hx - 10, hy + 3, hx - 9, hy, hx - 7, hy - 1);
            // The tail's path is left open. The fill closes it with a straight edge, but the
            // stroke does not, so no ink line is drawn where the tail joins the hair.
            fillOutlined(cr, k.hair, 0.8);
            ellipse(cr, hx - 7.5, hy - 3, 1.3, 1.3);
            setColor(cr, k.accent);
            cairo_fill(cr);
            break;
        case Hair::Bowler:
            cairo_move_to(cr, hx - 9.5, hy - 3);
            cairo_line_to(cr, hx + 9.5, hy - 3.8);
            // The brim is one thick line with rounded ends. The crown comes next and overlaps it,
            // and the band goes on last, over the crown.
            outline(cr, 1.8, k.hair);
            cairo_move_to(cr, hx - 6.5, hy - 3.5);
            cairo_curve_to(cr, hx - 6.5, hy - 13, hx + 6.5, hy - 13, hx + 6.5, hy - 3.8);
            cairo_close_path(cr);
            fillOutlined(cr, k.hair, 0.7);
            fillRect(cr, hx - 6.3, hy - 5.6, 12.6, 1.6, k.accent);
            break;
        case Hair::Curly:
            for (int i = 0; i < 9; ++i) {
                // Cairo's y grows downward, so angles between pi and 2 pi pass over the top of the
                // head. For i = 0 the angle is 0.95 pi, at the back; for i = 3 it is 1.43 pi, near
                // the top. Neighbouring centres lie about 3.6 apart, and with a radius of 3.3 the
                // curls overlap without gaps.
                const double a = M_PI * (0.95 + 0.16 * i);
                ellipse(cr, hx - 0.5 + 7.2 * std::cos(a), hy - 1 + 7.2 * std::sin(a), 3.3, 3.3);
            }
            // This fills the middle of the ring. It joins the same path as the nine curls, so the
            // single fill below paints them as one mass without inner outlines.
            ellipse(cr, hx - 1, hy - 4, 6, 4.5);
            setColor(cr, k.hair);
            cairo_fill(cr);
            break;
        case Hair::Beanie:
            cairo_move_to(cr, hx - 7.8, hy - 1);
            cairo_curve_to(cr, hx - 8, hy - 12, hx + 7, hy - 12, hx + 7.3, hy - 2);
            cairo_close_path(cr);
            fillOutlined(cr, k.accent, 0.8);
            fillRect(cr, hx - 7.8, hy - 3.2, 15.1, 2.8, shade(k.accent, 0.75));
            ellipse(cr, hx - 1, hy - 10.5, 2.4, 2.2);
            fillOutlined(cr, {1, 1, 1}, 0.6);
            // a lock of fair hair under the rim
            cairo_move_to(cr, hx - 7, hy - 0.5);
            cairo_line_to(cr, hx - 6.5, hy + 4);
            outline(cr, 1.6, k.hair);
            break;
        case Hair::Bun:
            // The bun is painted before the rest of the hair, which then covers its lower edge and
            // makes it look attached.
            ellipse(cr, hx - 4.5, hy - 8.5, 3.6, 3.4);
            fillOutlined(cr, k.hair, 0.8);
            cairo_move_to(cr, hx + 6.8, hy - 1);
            cairo_curve_to(cr, hx + 5, hy - 10, hx - 8, hy - 10, hx - 7.8, hy + 2);
            cairo_curve_to(cr, hx - 7.5, hy + 5, hx - 5, hy + 6, hx - 4, hy + 6);
            cairo_line_to(cr, hx - 3.5, hy);
            cairo_curve_to(cr, hx, hy - 4.5, hx + 4, hy - 4, hx + 6.8, hy - 1);
            fillOutlined(cr, k.hair, 0.8);
            ellipse(cr, hx - 1.8, hy + 5.2, 0.9, 0.9);  // earring
            setColor(cr, hex(0xf2d04a));
            cairo_fill(cr);
            break;
    }
}

// A customer facing right, at the picture's own 43x31 size.
void paintCustomerBody(cairo_t* cr, const Look& k) {
    // The head's parts are placed relative to this centre, while the shoulders, neck and arm use
    // fixed numbers, so moving it moves the head alone. Everything is painted back to front, and
    // reordering the blocks changes what covers what.
    const double hx = 27, hy = 10;

    // Shoulders and chest; the counter hides the rest.
    cairo_move_to(cr, 13.5, 31.5);
    cairo_curve_to(cr, 13.5, 22, 16, 19.5, 22, 19);
    cairo_line_to(cr, 32, 19);
    cairo_curve_to(cr, 37.5, 19.5, 39.5, 23, 39.5, 31.5);
    // The closing line runs along y 31.5 and is 1 unit wide, so it covers 31 to 32. In a picture
    // 31 high that falls just below the edge, and the chest looks cut off by the frame and not
    // boxed in.
    cairo_close_path(cr);
    // Both ends share the same x, so the shade changes only with height, from the lighter
    // shoulders at 19 to the darker chest at 31.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 19, 0, 31);
    cairo_pattern_add_color_stop_rgb(g, 0, shade(k.shirt, 1.18).r, shade(k.shirt, 1.18).g, shade(k.shirt, 1.18).b);
    cairo_pattern_add_color_stop_rgb(g, 1, shade(k.shirt, 0.8).r, shade(k.shirt, 0.8).g, shade(k.shirt, 0.8).b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // This drops only our own reference. Cairo keeps its own for as long as the pattern is the
    // source, so destroying it here is correct and leaves nothing to leak.
    cairo_pattern_destroy(g);
    outline(cr, 1.0);

    // Collar
    cairo_move_to(cr, 22.5, 19.3);
    cairo_line_to(cr, 27, 24);
    cairo_line_to(cr, 31.5, 19.3);
    outline(cr, 1.2, k.accent);

    // Neck
    cairo_rectangle(cr, 24, 15, 6, 5);
    setColor(cr, shade(k.skin, 0.85));
    cairo_fill(cr);

    // The reaching arm: he wants his beer.
    cairo_move_to(cr, 31.5, 25.5);
    cairo_line_to(cr, 38.5, 23.2);
    // The sleeve is the same line stroked twice: 5.8 wide in ink, then 3.8 wide in the shirt
    // colour, which leaves (5.8 - 3.8) / 2 = 1 unit of ink on each side. The first stroke must
    // preserve the path or the second has nothing to draw.
    setColor(cr, INK);
    cairo_set_line_width(cr, 5.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    setColor(cr, shade(k.shirt, 0.92));
    cairo_set_line_width(cr, 3.8);
    cairo_stroke(cr);
    // The hand comes after the sleeve so that it hides the sleeve's rounded end.
    ellipse(cr, 40.2, 22.6, 2.4, 2.5);
    fillOutlined(cr, k.skin, 0.8);

    // Head
    ellipse(cr, hx, hy, 7.2, 7.6);
    fillOutlined(cr, k.skin, 1.0);
    // nose
    cairo_move_to(cr, hx + 6.5, hy - 1);
    cairo_curve_to(cr, hx + 9.6, hy + 1.5, hx + 9, hy + 3, hx + 6.6, hy + 2.7);
    // The nose path stays open on the side of the face, so the fill covers the head's outline
    // there while no ink line separates nose from cheek.
    fillOutlined(cr, k.skin, 0.8);
    // eye and brow
    ellipse(cr, hx + 3.6, hy - 1.2, 1.05, 1.25);
    setColor(cr, INK);
    cairo_fill(cr);
    cairo_move_to(cr, hx + 2.2, hy - 3.6);
    cairo_line_to(cr, hx + 5.2, hy - 3.9);
    outline(cr, 0.8);
    // smile
    cairo_move_to(cr, hx + 2.8, hy + 4.2);
    cairo_curve_to(cr, hx + 3.8, hy + 5.4, hx + 5.2, hy + 5.2, hx + 5.8, hy + 4.0);
    outline(cr, 0.8);
    // cheek
    ellipse(cr, hx + 2.0, hy + 2.6, 1.6, 1.1);
    setColor(cr, hex(0xe2685a), 0.45);
    cairo_fill(cr);

    // Seen from the side there is one lens and one arm running back towards the ear. They are
    // drawn before the hair, so the hair can overlap the arm.
    if (k.glasses) {
        ellipse(cr, hx + 3.8, hy - 1.0, 2.2, 2.0);
        outline(cr, 0.7);
        cairo_move_to(cr, hx + 1.6, hy - 1.3);
        cairo_line_to(cr, hx - 1.2, hy - 0.8);
        outline(cr, 0.6);
    }
    paintHair(cr, k);
}

// The number must have a single digit and be a valid index into HEAT. The digit is made by adding
// to the character '0', so 10 would print a colon; makeSprites passes 1 to 4. The white disc of
// radius 7.4 under the coloured one of 6.1 leaves a white ring 1.3 wide.
void paintBadge(cairo_t* cr, double cx, double cy, int beers) {
    ellipse(cr, cx, cy, 7.4, 7.4);
    setColor(cr, {1, 1, 1});
    cairo_fill(cr);
    ellipse(cr, cx, cy, 6.1, 6.1);
    // The inner circle sits 2 units up and to the left of the centre, which puts the highlight
    // there and makes the disc look round. The outer radius of 6.5 reaches just past the disc, so
    // the gradient spans all of it.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - 2, cy - 2, 0.5, cx, cy, 6.5);
    const Rgb c = HEAT[beers];
    const Rgb hi = shade(c, 1.35);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, c.r, c.g, c.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The fills above used up their paths, so the circle is built again for its outline.
    ellipse(cr, cx, cy, 7.4, 7.4);
    outline(cr, 0.9);

    useFont(cr, Face::SansBold, 11.5);
    const std::string digit(1, static_cast<char>('0' + beers));
    cairo_text_extents_t e;
    cairo_text_extents(cr, digit.c_str(), &e);
    // Centres the ink of the digit and not its advance box, which is why the bearings are
    // subtracted. With a width of 6, an x bearing of 1 and cx 7.8, the pen starts at 3.8 and the
    // ink runs from 4.8 to 10.8, centred on 7.8. The y bearing is normally negative, so the
    // baseline lands below the centre.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, digit.c_str());
    setColor(cr, INK, 0.6);
    cairo_set_line_width(cr, 1.6);
    // The dark halo is stroked first and the white fill then covers its inner half, leaving 0.8
    // outside the digit. In the other order the stroke would eat into the thin strokes of the
    // figure.
    cairo_stroke_preserve(cr);
    setColor(cr, {1, 1, 1});
    cairo_fill(cr);
}

}  // namespace

// Draws one customer with the top left corner at x, y and scaled by s. The look must be 0 to 7,
// since it indexes LOOKS unchecked, and beers follows the limits of paintBadge. The outer save and
// restore give the caller its transform back; the inner pair confines the mirror to the body.
void paintCustomer(cairo_t* cr, double x, double y, double s, int look, int beers, bool walksRight) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    cairo_save(cr);
    if (!walksRight) {
        // Cairo applies the call made last to the points first, so x is negated and then shifted,
        // becoming CUSTOMER_W - x. With a width of 43, the hand at 40.2 lands at 2.8. Without the
        // shift the figure would fall left of the picture.
        cairo_translate(cr, CUSTOMER_W, 0);
        cairo_scale(cr, -1, 1);
    }
    paintCustomerBody(cr, LOOKS[look]);
    cairo_restore(cr);
    // The badge rides on the back shoulder, never mirrored, so the digit reads.
    paintBadge(cr, walksRight ? 7.8 : CUSTOMER_W - 7.8, 7.8, beers);
    cairo_restore(cr);
}

namespace {

// Uses the same paintCustomer that other drawings can call, at the origin and at scale 1, so the
// saved picture and a customer painted elsewhere stay alike.
void makeCustomer(const std::string& path, int look, int beers, bool walksRight) {
    Canvas c(CUSTOMER_W, CUSTOMER_H, true);
    paintCustomer(c.cr(), 0, 0, 1.0, look, beers, walksRight);
    c.writePng(path);
}

// ---------------------------------------------------------------- bartender

const Rgb SHIRT = hex(0xf6f1e6);
// VEST, HAIR and SKIN, like SHIRT, are used by both paintBartender and makeFace, so a change
// recolours the small figure and the portrait together. APRON and TROUSERS show only on the full
// figure.
const Rgb VEST = hex(0x7a2430);
const Rgb APRON = hex(0xfbf7ee);
const Rgb TROUSERS = hex(0x2f2b3a);
const Rgb HAIR = hex(0x4a2c18);
const Rgb SKIN = hex(0xf0c49a);

}  // namespace

// Positions and radii are in whatever units the caller's transform sets. Each bubble is filled by
// itself, so with alpha below 1 overlapping ones build up a stronger colour. An empty span draws
// nothing, and the span is read only during the call.
void paintBubbles(cairo_t* cr, std::span<const Bubble> bubbles, double alpha) {
    for (const Bubble& b : bubbles) {
        ellipse(cr, b.x, b.y, b.r, b.r);
        setColor(cr, BUBBLE, alpha);
        cairo_fill(cr);
    }
}

// Paints the mug in its own units, about 28 wide and 34 high, with x, y as the origin and s as the
// scale. The save and restore protect the caller's transform, colour and line settings, but cairo
// does not save the path, so a caller must finish its own path first.
void paintMug(cairo_t* cr, double x, double y, double s) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    const Rgb glass = GLASS;
    const Rgb glassEdge = hex(0x3a2a1e);

    // Handle, behind the body.
    cairo_move_to(cr, 18, 13.5);
    cairo_curve_to(cr, 27.5, 12.5, 27.5, 28.5, 18, 27.5);
    // The handle uses the double stroke of the customer's sleeve: 5.4 under 3.0 leaves an edge of
    // 1.2 on each side. Its ends at x 18 lie within the body, which is painted next and covers
    // them.
    setColor(cr, glassEdge);
    cairo_set_line_width(cr, 5.4);
    cairo_stroke_preserve(cr);
    setColor(cr, glass);
    cairo_set_line_width(cr, 3.0);
    cairo_stroke(cr);

    // Glass body
    roundedRect(cr, 2, 8, 18, 26, 3);
    setColor(cr, glass, 0.9);
    cairo_fill_preserve(cr);
    setColor(cr, glassEdge);
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);

    // Beer, with darker amber at the bottom
    roundedRect(cr, 3.8, 10.5, 14.4, 19.5, 1.5);
    // The gradient runs from x 3.8 to 18.2, the left and right edges of the beer (3.8 + 14.4), so
    // the colour changes across the mug and not with height.
    cairo_pattern_t* g = cairo_pattern_create_linear(3.8, 0, 18.2, 0);
    addBeerStops(g);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // bubbles
    const Bubble bubbles[] = {{7, 24, 0.8}, {9.5, 19, 0.6}, {13.5, 26, 0.7}, {12, 15.5, 0.6}, {15.5, 21, 0.5}};
    paintBubbles(cr, bubbles, 0.8);
    // Thick glass base
    roundedRect(cr, 2.6, 30, 16.8, 3.4, 1.5);
    setColor(cr, hex(0xb9d4dc));
    cairo_fill(cr);
    // Shine
    roundedRect(cr, 4.8, 11, 2.2, 17, 1.1);
    setColor(cr, {1, 1, 1}, 0.65);
    cairo_fill(cr);

    // Foam cap spilling over the rim, with a drip down the front.
    const double puffs[][3] = {{4.0, 8.2, 3.4}, {8.2, 5.6, 4.2}, {13.5, 5.0, 4.4}, {18.0, 7.6, 3.6},
                               {11.0, 9.0, 3.8}, {16.5, 10.0, 2.6}, {5.5, 10.6, 2.4}};
    // The circles are only collected here. Together with the drip below they form one path, which
    // is stroked and filled once.
    for (const auto& p : puffs) ellipse(cr, p[0], p[1], p[2], p[2]);
    cairo_move_to(cr, 15.5, 10);
    cairo_line_to(cr, 17.6, 10);
    cairo_line_to(cr, 17.6, 15.5);
    // With y growing downward, the arc from 0 to pi passes through the bottom and rounds off the
    // drip. Its centre, 16.55, and radius, 1.05, match the drip's sides at 15.5 and 17.6.
    cairo_arc(cr, 16.55, 15.5, 1.05, 0, M_PI);
    cairo_close_path(cr);
    setColor(cr, glassEdge);
    cairo_set_line_width(cr, 2.0);
    // The stroke comes before the fill on purpose. It outlines every puff, and the foam colour
    // then hides all the lines inside the cap, leaving one outer edge 1 unit wide. Filling first
    // would show each circle's rim.
    cairo_stroke_preserve(cr);
    setColor(cr, FOAM);
    cairo_fill(cr);
    // foam shading
    ellipse(cr, 11.5, 10.2, 6.5, 1.6);
    setColor(cr, FOAM_SHADE, 0.8);
    cairo_fill(cr);
    ellipse(cr, 9, 4.2, 2.0, 1.2);
    setColor(cr, {1, 1, 1});
    cairo_fill(cr);
    cairo_restore(cr);
}

// Paints the whole figure in units of its own, from back to front: legs, back arm, torso, apron,
// front arm, head. The mirror applies to everything, unlike in paintCustomer, because nothing here
// has to be read.
void paintBartender(cairo_t* cr, double x, double y, double s, bool facingLeft) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    if (facingLeft) {
        cairo_translate(cr, BARTENDER_W, 0);
        cairo_scale(cr, -1, 1);
    }
    // Drawn facing right; the mirror above turns him left.

    // Legs and shoes
    cairo_rectangle(cr, 9, 72, 5.5, 20);
    cairo_rectangle(cr, 16, 72, 5.5, 20);
    // Both legs are filled as one path. The apron is painted later and reaches down to about y 82,
    // so the trousers show only between its hem and the shoes.
    fillOutlined(cr, TROUSERS, 0.9);
    cairo_move_to(cr, 8, 96.5);
    cairo_line_to(cr, 8, 92.5);
    cairo_curve_to(cr, 8, 90.5, 15, 90.5, 15.2, 92.5);
    cairo_line_to(cr, 15.2, 96.5);
    cairo_close_path(cr);
    fillOutlined(cr, hex(0x1c1410), 0.8);
    cairo_move_to(cr, 15.5, 96.5);
    cairo_line_to(cr, 15.5, 92.2);
    cairo_curve_to(cr, 17, 90.2, 24, 91.5, 25.5, 95);
    cairo_line_to(cr, 25.5, 96.5);
    cairo_close_path(cr);
    fillOutlined(cr, hex(0x1c1410), 0.8);

    // Back arm (behind the body)
    cairo_move_to(cr, 9, 30);
    cairo_curve_to(cr, 6.5, 40, 6, 48, 7, 55);
    setColor(cr, INK);
    cairo_set_line_width(cr, 6.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    setColor(cr, shade(SHIRT, 0.88));
    cairo_set_line_width(cr, 4.6);
    cairo_stroke(cr);

    // Torso: shirt, then the waistcoat over it
    cairo_move_to(cr, 7.5, 30);
    cairo_curve_to(cr, 8, 25.5, 11, 24.5, 15, 24.5);
    cairo_curve_to(cr, 19, 24.5, 22.5, 25.5, 23, 30);
    cairo_line_to(cr, 22.5, 54);
    cairo_line_to(cr, 8, 54);
    cairo_close_path(cr);
    fillOutlined(cr, SHIRT, 1.0);
    cairo_move_to(cr, 8.2, 31);
    cairo_curve_to(cr, 9, 27, 11, 26, 13, 25.5);
    // The waistcoat's edge dips to y 38 here and climbs back, which leaves a V of the shirt
    // beneath uncovered.
    cairo_line_to(cr, 15.5, 38);
    cairo_line_to(cr, 18, 25.5);
    cairo_curve_to(cr, 20.5, 26, 22, 27.5, 22.4, 31);
    cairo_line_to(cr, 22.4, 50);
    cairo_line_to(cr, 8.2, 50);
    cairo_close_path(cr);
    fillOutlined(cr, VEST, 0.9);
    // The buttons sit at y 40.5, 43.8 and 47.1. The last one ends at 47.9, just above the apron's
    // top at 48; a fourth would be painted over.
    for (int i = 0; i < 3; ++i) {
        ellipse(cr, 16.3, 40.5 + 3.3 * i, 0.8, 0.8);
        setColor(cr, hex(0xf2cf5a));
        cairo_fill(cr);
    }
    // Bow tie
    cairo_move_to(cr, 15.5, 26.8);
    cairo_line_to(cr, 12.3, 25);
    cairo_line_to(cr, 12.3, 28.8);
    cairo_close_path(cr);
    // The second triangle starts from the same knot point, and both go into one path, so a single
    // call fills and outlines the whole tie.
    cairo_move_to(cr, 15.5, 26.8);
    cairo_line_to(cr, 18.7, 25);
    cairo_line_to(cr, 18.7, 28.8);
    cairo_close_path(cr);
    fillOutlined(cr, hex(0x1f1a2a), 0.6);

    // Apron from the waist to below the knees
    cairo_move_to(cr, 7, 48);
    cairo_line_to(cr, 23.5, 48);
    cairo_line_to(cr, 24.5, 81);
    cairo_curve_to(cr, 18, 82.5, 12, 82.5, 6, 81);
    cairo_close_path(cr);
    // Shading runs sideways between the hem's corners, x 6 and 24.5. The stop at 0.6 puts the
    // plain apron colour at 6 + 0.6 * 18.5 = 17.1, with darker cloth on both sides to suggest a
    // rounded body.
    cairo_pattern_t* g = cairo_pattern_create_linear(6, 0, 24.5, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, shade(APRON, 0.86).r, shade(APRON, 0.86).g, shade(APRON, 0.86).b);
    cairo_pattern_add_color_stop_rgb(g, 0.6, APRON.r, APRON.g, APRON.b);
    cairo_pattern_add_color_stop_rgb(g, 1, shade(APRON, 0.9).r, shade(APRON, 0.9).g, shade(APRON, 0.9).b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    outline(cr, 1.0);
    // apron string and a fold
    fillRect(cr, 6.8, 48, 17, 2.2, hex(0xc9b98f));
    cairo_move_to(cr, 14, 55);
    cairo_line_to(cr, 13.3, 79);
    outline(cr, 0.6, shade(APRON, 0.78));
    // a small pocket with the bar's initial
    roundedRect(cr, 15.5, 56, 6, 5.5, 1);
    outline(cr, 0.6, shade(APRON, 0.7));

    // Front arm, bent, holding a bar towel
    cairo_move_to(cr, 21.5, 30);
    cairo_curve_to(cr, 24.5, 37, 24.5, 43, 27, 46);
    // Only colour and width are set here: the round caps are still in force from the outline calls
    // above. The arm has to follow the apron in order to lie in front of it.
    setColor(cr, INK);
    cairo_set_line_width(cr, 6.4);
    cairo_stroke_preserve(cr);
    setColor(cr, SHIRT);
    cairo_set_line_width(cr, 4.6);
    cairo_stroke(cr);
    ellipse(cr, 27, 47, 2.6, 2.6);
    fillOutlined(cr, SKIN, 0.8);
    cairo_move_to(cr, 25, 48.5);
    cairo_line_to(cr, 29, 48.5);
    cairo_line_to(cr, 28.5, 58);
    cairo_line_to(cr, 25.5, 57);
    cairo_close_path(cr);
    // The towel is painted after the hand and starts at y 48.5, while the hand reaches 49.6, so it
    // overlaps the fingers and appears to hang from them.
    fillOutlined(cr, hex(0x4f8fbf), 0.6);
    cairo_move_to(cr, 25.4, 53);
    cairo_line_to(cr, 28.8, 53.5);
    outline(cr, 0.6, {1, 1, 1});

    // Neck and head
    cairo_rectangle(cr, 12.8, 19, 5, 6);
    setColor(cr, shade(SKIN, 0.86));
    cairo_fill(cr);
    // The head reaches down to y 21.4 and covers the top of the neck, which starts at 19, so the
    // neck needs no outline of its own there.
    ellipse(cr, 15.5, 13, 7.4, 8.4);
    fillOutlined(cr, SKIN, 1.0);
    // nose
    cairo_move_to(cr, 21.8, 11.5);
    cairo_curve_to(cr, 25, 14, 24.2, 15.5, 21.6, 15.3);
    fillOutlined(cr, SKIN, 0.8);
    // ear
    ellipse(cr, 12.5, 13.5, 1.6, 2.2);
    fillOutlined(cr, shade(SKIN, 0.92), 0.6);
    // eye, brow
    ellipse(cr, 19.2, 11.0, 1.05, 1.3);
    setColor(cr, INK);
    cairo_fill(cr);
    cairo_move_to(cr, 17.5, 8.4);
    cairo_line_to(cr, 21, 8.2);
    outline(cr, 1.0, HAIR);
    // the handlebar moustache he is known for
    cairo_move_to(cr, 22, 16.4);
    cairo_curve_to(cr, 19.5, 15.2, 17, 15.6, 15.5, 17.2);
    cairo_curve_to(cr, 14.5, 17.8, 13.8, 16.8, 14, 15.6);
    cairo_curve_to(cr, 13, 17.4, 14, 19.2, 16, 18.6);
    cairo_curve_to(cr, 18.5, 18.2, 20.5, 18.2, 22, 16.4);
    fillOutlined(cr, HAIR, 0.6);
    // hair, neatly parted and slicked
    cairo_move_to(cr, 8.2, 14);
    cairo_curve_to(cr, 7, 5, 13, 3.2, 17, 4.2);
    cairo_curve_to(cr, 21, 4.5, 23.5, 7, 22.5, 9.2);
    cairo_curve_to(cr, 19, 7.4, 15, 7.6, 12.5, 9);
    cairo_curve_to(cr, 11.5, 11, 11, 13, 11.5, 15);
    cairo_close_path(cr);
    fillOutlined(cr, HAIR, 0.8);
    cairo_move_to(cr, 11.5, 7);
    cairo_curve_to(cr, 14, 5.4, 17, 5.2, 19.5, 5.8);
    outline(cr, 0.6, shade(HAIR, 1.35));
    cairo_restore(cr);
}

namespace {

void makeMug(const std::string& path) {
    Canvas c(MUG_W, MUG_H, true);
    paintMug(c.cr(), 0, 0, 1.0);
    c.writePng(path);
}

// Both directions come from the same drawing, so the two pictures are exact mirror images and any
// change to the figure reaches both.
void makeBartender(const std::string& path, bool facingLeft) {
    Canvas c(BARTENDER_W, BARTENDER_H, true);
    paintBartender(c.cr(), 0, 0, 1.0, facingLeft);
    c.writePng(path);
}

// Mugsley himself, beaming and winking, raising a mug to the player.
void makeFace(const std::string& path) {
    Canvas c(FACE_W, FACE_H, true);
    cairo_t* cr = c.cr();
    // Only the head and its features follow this centre. The shoulders, neck, bow tie, mug and
    // hand use fixed positions, so moving it means moving those by hand as well.
    const double cx = 72, cy = 78;

    // Shoulders: shirt, waistcoat and bow tie
    cairo_move_to(cr, 6, 199);
    cairo_curve_to(cr, 8, 150, 30, 138, 72, 138);
    cairo_curve_to(cr, 114, 138, 136, 150, 138, 199);
    cairo_close_path(cr);
    fillOutlined(cr, SHIRT, 2.2);
    cairo_move_to(cr, 14, 199);
    cairo_curve_to(cr, 16, 165, 30, 150, 52, 144);
    cairo_line_to(cr, 72, 188);
    cairo_line_to(cr, 92, 144);
    cairo_curve_to(cr, 114, 150, 128, 165, 130, 199);
    cairo_close_path(cr);
    fillOutlined(cr, VEST, 2.0);
    for (int i = 0; i < 2; ++i) {
        ellipse(cr, 79, 176 + 14 * i, 3, 3);
        fillOutlined(cr, hex(0xf2cf5a), 1.0);
    }
    // neck
    cairo_rectangle(cr, 58, 122, 28, 22);
    fillOutlined(cr, shade(SKIN, 0.86), 1.6);
    cairo_move_to(cr, 72, 150);
    cairo_line_to(cr, 56, 141);
    cairo_line_to(cr, 56, 159);
    cairo_close_path(cr);
    cairo_move_to(cr, 72, 150);
    cairo_line_to(cr, 88, 141);
    cairo_line_to(cr, 88, 159);
    cairo_close_path(cr);
    fillOutlined(cr, hex(0x1f1a2a), 1.6);
    // The knot is added last to cover the point where the two halves of the tie meet.
    ellipse(cr, 72, 150, 4, 4.5);
    fillOutlined(cr, hex(0x2e2740), 1.4);

    // ears
    ellipse(cr, cx - 44, cy + 6, 8, 11);
    // The ears are centred 44 from the middle, which is the head's own half width. The head is
    // painted over them, so only about the outer half of each stays visible.
    fillOutlined(cr, shade(SKIN, 0.93), 2.0);
    ellipse(cr, cx + 44, cy + 6, 8, 11);
    fillOutlined(cr, shade(SKIN, 0.93), 2.0);
    // head
    ellipse(cr, cx, cy, 44, 52);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - 12, cy - 18, 6, cx, cy, 56);
    cairo_pattern_add_color_stop_rgb(g, 0, shade(SKIN, 1.12).r, shade(SKIN, 1.12).g, shade(SKIN, 1.12).b);
    cairo_pattern_add_color_stop_rgb(g, 1, shade(SKIN, 0.9).r, shade(SKIN, 0.9).g, shade(SKIN, 0.9).b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    outline(cr, 2.4);

    // hair, parted down the middle and shining
    cairo_move_to(cr, cx - 44, cy - 2);
    cairo_curve_to(cr, cx - 50, cy - 48, cx - 20, cy - 60, cx, cy - 54);
    cairo_curve_to(cr, cx + 20, cy - 60, cx + 50, cy - 48, cx + 44, cy - 2);
    cairo_curve_to(cr, cx + 40, cy - 22, cx + 30, cy - 32, cx + 4, cy - 34);
    // This line and the next cut a notch into the hairline, up to cy - 42 and back, which makes
    // the middle parting.
    cairo_line_to(cr, cx, cy - 42);
    cairo_line_to(cr, cx - 4, cy - 34);
    cairo_curve_to(cr, cx - 30, cy - 32, cx - 40, cy - 22, cx - 44, cy - 2);
    cairo_close_path(cr);
    fillOutlined(cr, HAIR, 2.2);
    cairo_move_to(cr, cx - 30, cy - 40);
    cairo_curve_to(cr, cx - 22, cy - 48, cx - 12, cy - 50, cx - 6, cy - 49);
    outline(cr, 3.0, shade(HAIR, 1.45));
    cairo_move_to(cr, cx + 12, cy - 49);
    cairo_curve_to(cr, cx + 20, cy - 48, cx + 28, cy - 44, cx + 32, cy - 38);
    outline(cr, 3.0, shade(HAIR, 1.45));

    // eyebrows: one raised for the wink
    cairo_move_to(cr, cx - 30, cy - 18);
    cairo_curve_to(cr, cx - 24, cy - 26, cx - 14, cy - 26, cx - 8, cy - 21);
    outline(cr, 4.2, HAIR);
    cairo_move_to(cr, cx + 8, cy - 16);
    cairo_curve_to(cr, cx + 14, cy - 20, cx + 24, cy - 20, cx + 30, cy - 14);
    outline(cr, 4.2, HAIR);
    // open eye
    ellipse(cr, cx - 18, cy - 8, 7, 8.5);
    fillOutlined(cr, {1, 1, 1}, 1.8);
    // The eye is stacked from white to iris, pupil and glint, each centre a little further right
    // than the one before, which turns the gaze that way.
    ellipse(cr, cx - 16.5, cy - 7, 4, 4.8);
    setColor(cr, hex(0x3c6e3a));
    cairo_fill(cr);
    ellipse(cr, cx - 16.2, cy - 6.8, 2.2, 2.6);
    setColor(cr, INK);
    cairo_fill(cr);
    ellipse(cr, cx - 15, cy - 9, 1.1, 1.1);
    setColor(cr, {1, 1, 1});
    cairo_fill(cr);
    // winking eye
    cairo_move_to(cr, cx + 10, cy - 7);
    cairo_curve_to(cr, cx + 14, cy - 12, cx + 22, cy - 12, cx + 27, cy - 7);
    outline(cr, 3.2);
    // cheeks
    ellipse(cr, cx - 28, cy + 12, 9, 6);
    setColor(cr, hex(0xe8705e), 0.45);
    cairo_fill(cr);
    ellipse(cr, cx + 28, cy + 12, 9, 6);
    setColor(cr, hex(0xe8705e), 0.45);
    cairo_fill(cr);
    // nose
    ellipse(cr, cx, cy + 8, 9, 10);
    fillOutlined(cr, shade(SKIN, 0.95), 2.0);
    ellipse(cr, cx - 3, cy + 4, 3, 2.5);
    setColor(cr, {1, 1, 1}, 0.5);
    cairo_fill(cr);
    // big grin
    cairo_move_to(cr, cx - 22, cy + 24);
    cairo_curve_to(cr, cx - 12, cy + 46, cx + 12, cy + 46, cx + 22, cy + 24);
    cairo_curve_to(cr, cx + 8, cy + 28, cx - 8, cy + 28, cx - 22, cy + 24);
    // The mouth is the dark base; teeth and tongue are painted inside it. The moustache must come
    // after all three, because it hangs over the mouth's upper edge.
    fillOutlined(cr, hex(0x7a1f24), 2.0);
    cairo_move_to(cr, cx - 18, cy + 26.5);
    cairo_curve_to(cr, cx - 6, cy + 29.5, cx + 6, cy + 29.5, cx + 18, cy + 26.5);
    cairo_line_to(cr, cx + 15, cy + 32);
    cairo_curve_to(cr, cx + 5, cy + 34, cx - 5, cy + 34, cx - 15, cy + 32);
    cairo_close_path(cr);
    setColor(cr, {1, 1, 1});
    cairo_fill(cr);
    ellipse(cr, cx, cy + 38, 7, 3.5);
    setColor(cr, hex(0xe0707a));
    cairo_fill(cr);
    // the handlebar moustache, curled at both ends
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy + 20);
        // The loop runs with side -1 and then 1, so one half is drawn once mirrored and once as
        // written. A side of 0 would flatten the transform and put cairo into an error state,
        // hence the step of 2.
        cairo_scale(cr, side, 1);
        cairo_move_to(cr, 0, -3);
        cairo_curve_to(cr, 10, -8, 24, -6, 32, 2);
        cairo_curve_to(cr, 38, 6, 42, 0, 38, -6);
        cairo_curve_to(cr, 44, -2, 44, 10, 34, 9);
        cairo_curve_to(cr, 24, 9, 12, 4, 0, 5);
        cairo_close_path(cr);
        // Restoring before the fill is fine: cairo fixes the points of a path as they are added,
        // so the half stays in place while the outline is stroked with the normal, unmirrored pen.
        cairo_restore(cr);
        fillOutlined(cr, HAIR, 1.8);
    }

    // A raised mug, foam and all, in front of the shoulder
    cairo_save(cr);
    // The mug turns about its own top left corner, 0.18 radians or roughly 10 degrees clockwise.
    // At scale 1.55 the outermost point of the handle, about (25, 20.5) in mug units, lands near
    // (129, 148), inside the hand drawn next. Changing the position, angle or scale means moving
    // the hand too.
    cairo_translate(cr, 97, 110);
    cairo_rotate(cr, 0.18);
    paintMug(cr, 0, 0, 1.55);
    cairo_restore(cr);
    // the hand gripping its handle
    ellipse(cr, 133, 145, 8.5, 9.5);
    fillOutlined(cr, SKIN, 2.0);
    cairo_move_to(cr, 127, 141);
    cairo_line_to(cr, 133, 141);
    outline(cr, 1.4);
    cairo_move_to(cr, 127, 147);
    cairo_line_to(cr, 133, 147);
    outline(cr, 1.4);

    c.writePng(path);
}

}  // namespace

// Writes twelve pictures into dir, which is given without a trailing slash. For each number of
// beers there is one customer walking right, with looks 0 to 3, and one walking left, with looks 4
// to 7. For 2 beers, cliente2.png gets LOOKS[1], the flat cap, and cliente02.png gets LOOKS[5],
// the curly one. No look is used twice.
void makeSprites(const std::string& dir) {
    for (int beers = 1; beers <= 4; ++beers) {
        makeCustomer(dir + "/cliente" + std::to_string(beers) + ".png", beers - 1, beers, true);
        makeCustomer(dir + "/cliente0" + std::to_string(beers) + ".png", beers + 3, beers, false);
    }
    makeMug(dir + "/boccale.png");
    makeBartender(dir + "/mugsleyLeft.png", true);
    makeBartender(dir + "/mugsley.png", false);
    makeFace(dir + "/faccina2.png");
}
