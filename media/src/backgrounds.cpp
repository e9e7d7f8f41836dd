// The six level backgrounds. Each counter is drawn where the game's own init
// puts it, so the customers walk on its top and the mugs slide along it.
#include <algorithm>
#include <cmath>
#include <string>

#include "art.h"
#include "canvas.h"
#include "game/game.h"

namespace {

// Chooses the shapes a level is drawn with. The sign's emblem, the top strip, the walls, the wall
// features and the posts name the six values one by one with no default, so a value added here
// would draw nothing in those places; floors, counter fronts and doors fall back to a default
// look.
enum class Place { Pub, Harbour, Lodge, Saloon, Garden, Hall };

// One level's palette, filled by position in THEMES: the order of the fields here is the order of
// the values there. Swapping two Rgb fields still compiles and only shows as wrong colours in the
// picture.
struct Theme {
    Place place;
    const char* sign;
    Rgb skyTop, skyBottom;       // the calm strip under the status line
    Rgb wall, wallDetail;        // the wall behind the customers
    Rgb topBack, topFront, rim;  // counter top, back to front, and its front edge
    Rgb panel, panelDark;        // front of the counter
    Rgb floor, floorDark;
    Rgb trim;                    // mouldings, beams, frames
    Rgb door, doorway;           // the door and what shows through it
    Rgb tapHandle;
    Rgb signBoard, signText;
};

// Indexed by lev - 1 in makeBackground, so the rows stand in level order: level 1 takes the Pub
// row, level 6 the Hall row.
const Theme THEMES[6] = {
    {Place::Pub, "The Oak & Barrel", hex(0xfbf3df), hex(0xf1e2bf), hex(0xe9d6a8), hex(0xd8c08c),
     hex(0x6a3519), hex(0x4c230f), hex(0xb9824a), hex(0x7a3f1e), hex(0x4e2510), hex(0x5a3420), hex(0x3d2214),
     hex(0x2f4f36), hex(0x2f5a3c), hex(0xffd98a), hex(0x2f6a3c), hex(0x2f4f36), hex(0xf6dfa0)},
    {Place::Harbour, "The Anchor Inn", hex(0xe8f4fb), hex(0xcfe6f2), hex(0xdfe6e4), hex(0xbfcac8),
     hex(0x8a5a30), hex(0x6a4020), hex(0xd4a060), hex(0x2e4a6a), hex(0x1e3350), hex(0x8c7358), hex(0x6a5440),
     hex(0x2e4a6a), hex(0x2e5a7a), hex(0x9fd4f0), hex(0xd8442e), hex(0x2e4a6a), hex(0xfff4dc)},
    {Place::Lodge, "Edelweiss Lodge", hex(0xf4f8fc), hex(0xdde8f2), hex(0xe2b874), hex(0xc0904a),
     hex(0x7a2418), hex(0x561810), hex(0xd89a62), hex(0x9a5a2a), hex(0x6a3a18), hex(0x8a5a34), hex(0x6a4224),
     hex(0x5a3418), hex(0x7a4a22), hex(0xeaf2ff), hex(0xc8323a), hex(0x7a2418), hex(0xffffff)},
    {Place::Saloon, "Cactus Jack's Saloon", hex(0xfff1dc), hex(0xf8d9b4), hex(0xf0d2a4), hex(0xd6ae78),
     hex(0x4a2616), hex(0x341a0e), hex(0xa8703c), hex(0x8a4a24), hex(0x5e3016), hex(0xa0643a), hex(0x7a4828),
     hex(0x6a3a1a), hex(0x8a5a2a), hex(0xffc880), hex(0x1f6a5a), hex(0x6a3a1a), hex(0xffe6a8)},
    {Place::Garden, "The Hop Garden", hex(0xeaf6ff), hex(0xd4ecfa), hex(0x6e9e4a), hex(0x4e7e34),
     hex(0xdca868), hex(0xc08a48), hex(0xf2d09a), hex(0x9a6a3a), hex(0x7a4e26), hex(0xb0a890), hex(0x8c8470),
     hex(0x7a5a34), hex(0x8a6a3a), hex(0xbfe6a0), hex(0x2f6a3c), hex(0x3e6e2a), hex(0xfff6d8)},
    {Place::Hall, "The Crown", hex(0xfbf7f2), hex(0xefe6dc), hex(0xefe4dc), hex(0xcfbfb4),
     hex(0x2c2430), hex(0x1c1620), hex(0xd8b050), hex(0x6a1a2a), hex(0x4a0e1c), hex(0x3a3040), hex(0xe8e0d8),
     hex(0xc89a3a), hex(0x6a1a2a), hex(0xffe2a0), hex(0x6a1a2a), hex(0x4a0e1c), hex(0xf6d67a)},
};

// Also the laneTop of the first counter and the base of MOUNTAINS and MESAS, so changing it moves
// the strip's end, the first wall and the foot of the far hills together.
constexpr double STRIP_BOTTOM = 88;  // the status line lives above this

struct Pt {
    double x, y;
};

// Outlines, in the picture's own coordinates (the far hills) or from the
// point they are drawn at (the small things).
const Pt MOUNTAINS[] = {{340, STRIP_BOTTOM}, {420, 40}, {470, 62}, {540, 22}, {610, 58},
                        {680, 30}, {760, 66}, {800, 50}, {800, STRIP_BOTTOM}};
// Two flat tops, at y 56 and y 48, joined by a saddle at y 70. The closing edge runs along
// STRIP_BOTTOM, where the moulding painted later covers it.
const Pt MESAS[] = {{360, STRIP_BOTTOM}, {380, 56}, {470, 56}, {480, 70},
                    {640, 70}, {650, 48}, {730, 48}, {750, STRIP_BOTTOM}};
// Drawn around (0, 0), because hangingSign moves the origin to the emblem's place first.
const Pt CROWN[] = {{-7, 5}, {-7, -3}, {-3.5, 1}, {0, -6}, {3.5, 1}, {7, -3}, {7, 5}};
// The sides at -15 and 15 and the base at 25 are those of the window glass in wallFeature, which
// is 30 px wide and ends at y + 25. The outline is not clipped there, so the two sets of numbers
// have to stay in step.
const Pt SNOWY_PEAKS[] = {{-15, 25}, {-6, 8}, {1, 16}, {8, 6}, {15, 14}, {15, 25}};  // in a 30-high window
const Pt LAMP_SHADE[] = {{-6, 10}, {6, 10}, {3, 2}, {-3, 2}};

// Where one counter is, from the game's layout.
struct Counter {
    int c;
    bool barmanRight;  // orientation 0: customers from the left, bartender at the right
    double x0, x1;     // the counter's extent on screen
    double entryX;     // edge the customers come in by
    double tapX;       // centre of the tap at the bartender's end
    double mugStart;   // x of a freshly served mug
    double cy;         // customer row
    double topY0, topY1;  // counter top, back and front edge
    double panelBottom;   // the floor line in front of the counter
    double laneTop;       // top of this counter's wall
    double floorBottom;   // bottom of the floor strip below it
    double barX;          // bartender's x
};

// Room kept for the tap at the bartender's end of the counter; counterOf centres the tap in it, 8
// px from the end.
constexpr double TAP_W = 16;

// Turns the game's layout for counter c into picture coordinates. It reads the tables that the
// game's init() sets up, so that has to run first for the wanted level. The bands it gives meet
// without a gap: wall from laneTop to panelBottom, floor from there to floorBottom, which is the
// next counter's laneTop.
Counter counterOf(int c) {
    Counter k{};
    k.c = c;
    const table& t = tavoli[c];
    k.barmanRight = t.posizione == 0;
    k.cy = POSY_CLIENTS[c];
    k.topY0 = POSY_CLIENTS[c] + CUSTOMER_H;
    // The front edge lies one pixel below the mugs' feet: a mug row at y 110 gives 110 + 35 + 1 =
    // 146, and the front panel then ends at 176.
    k.topY1 = POSY_DRINKS[c] + MUG_H + 1;
    k.panelBottom = k.topY1 + 30;
    // The 14 px above a customer row appear here and in floorBottom. Both have to change together,
    // or a gap or an overlap opens between one counter's floor and the next one's wall.
    k.laneTop = c == 0 ? STRIP_BOTTOM : POSY_CLIENTS[c] - 14;
    k.floorBottom = c == NUM_TABLES - 1 ? FIELD_H : POSY_CLIENTS[c + 1] - 14;
    k.barX = posBarMan[c][0];
    if (k.barmanRight) {
        k.mugStart = t.l;
        k.entryX = 0;
        k.x0 = 0;
        // A mug's x is its left edge, so on this side the tap has to clear the mug's width too:
        // with t.l = 500 the counter ends at 500 + 27 + 16 = 543 and the tap is centred at 535.
        k.x1 = t.l + MUG_W + TAP_W;
        k.tapX = t.l + MUG_W + TAP_W / 2;
    } else {
        k.mugStart = WIDTH - t.l;
        k.entryX = WIDTH;
        // The mirror case adds no mug width: the mug extends from its x away from the tap, so the
        // tap simply takes the 16 px before it.
        k.x0 = WIDTH - t.l - TAP_W;
        k.x1 = WIDTH;
        k.tapX = WIDTH - t.l - TAP_W / 2;
    }
    return k;
}

// A closed outline through the points of a table, each moved by (dx, dy).
template <std::size_t N>
void outlinePath(cairo_t* cr, const Pt (&pts)[N], double dx = 0, double dy = 0) {
    // Only adds the outline to the current path; the caller sets a colour and fills, which also
    // clears the path for the next shape. N comes from the array, so a table can gain points
    // without a change to the calls.
    cairo_move_to(cr, dx + pts[0].x, dy + pts[0].y);
    for (std::size_t i = 1; i < N; ++i) cairo_line_to(cr, dx + pts[i].x, dy + pts[i].y);
    cairo_close_path(cr);
}

// An arch: straight sides from bottomY up to springY, a half circle of radius r on top.
void archPath(cairo_t* cr, double cx, double springY, double r, double bottomY) {
    // As y grows downwards, the arc from M_PI to 2 * M_PI passes over the top from left to right,
    // and the arch peaks at springY - r: 35 for springY 50 and r 15.
    cairo_move_to(cr, cx - r, bottomY);
    cairo_line_to(cr, cx - r, springY);
    cairo_arc(cr, cx, springY, r, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + r, bottomY);
    cairo_close_path(cr);
}

// Draws one line at once. It adds to the current path before stroking, so a shape half built at
// the call would be stroked along with it. Colour and width stay set afterwards, and the line cap
// is whatever the context holds.
void strokeLine(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c, double a, double w) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setColor(cr, c, a);
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
}

// ------------------------------------------------------------ the top strip

void cloud(cairo_t* cr, double x, double y, double s, double alpha) {
    // Offsets and radii of the puffs before scaling by s. They are gathered in one path and filled
    // once: filled one by one, the translucent white would show brighter where puffs overlap.
    const double puffs[][3] = {{0, 0, 10}, {12, -6, 12}, {26, -2, 10}, {36, 3, 7}, {-10, 4, 7}};
    for (const auto& p : puffs) ellipse(cr, x + p[0] * s, y + p[1] * s, p[2] * s, p[2] * s);
    ellipse(cr, x + 12 * s, y + 5 * s, 24 * s, 6 * s);
    setColor(cr, {1, 1, 1}, alpha);
    cairo_fill(cr);
}

// Draws from back to front: chains from the picture's top edge, the board's shadow, the board, its
// inner border, the two emblems and last the name. The board is as wide as the name needs, so a
// longer sign grows to both sides of cx.
void hangingSign(cairo_t* cr, const Theme& th, double cx, double cy, Place place) {
    useFont(cr, Face::SerifBoldItalic, 26);
    // The font has to be set before the text is measured. The 56 px leave 28 on each side of the
    // name; an emblem sits 15 px in from the end and reaches at most about 9 px around its centre,
    // so it stays off the letters.
    const double w = textWidth(cr, th.sign) + 56;
    const double h = 44;
    const double x = cx - w / 2, y = cy - h / 2;
    // chains
    strokeLine(cr, x + 24, 0, x + 24, y + 4, hex(0x6a6a6a), 0.9, 2);
    strokeLine(cr, cx + w / 2 - 24, 0, cx + w / 2 - 24, y + 4, hex(0x6a6a6a), 0.9, 2);
    roundedRect(cr, x + 3, y + 4, w, h, 8);
    setColor(cr, {0, 0, 0}, 0.18);
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h, 8);
    vGradient(cr, x, y, w, h, shade(th.signBoard, 1.15), shade(th.signBoard, 0.85));
    roundedRect(cr, x + 4, y + 4, w - 8, h - 8, 5);
    setColor(cr, th.signText, 0.8);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // a small emblem at each end of the board
    for (int side = -1; side <= 1; side += 2) {
        const double ex = cx + side * (w / 2 - 15), ey = cy;
        // The emblems use coordinates around (0, 0). Without the save here and the restore after
        // the switch, the second emblem would be shifted from the first one instead of from the
        // picture's origin.
        cairo_save(cr);
        cairo_translate(cr, ex, ey);
        switch (place) {
            case Place::Harbour:  // an anchor
                ellipse(cr, 0, -6, 2.4, 2.4);
                strokeLine(cr, 0, -4, 0, 7, th.signText, 1, 1.8);
                strokeLine(cr, -4, -2, 4, -2, th.signText, 1, 1.6);
                // From just under the right side to just under the left, which is the lower half
                // of the circle as y grows downwards. The strokes before have cleared the path;
                // otherwise cairo would draw a line into the arc's start.
                cairo_arc(cr, 0, 2, 6, 0.2, M_PI - 0.2);
                setColor(cr, th.signText);
                cairo_set_line_width(cr, 1.6);
                cairo_stroke(cr);
                break;
            case Place::Lodge:  // an edelweiss star
                for (int i = 0; i < 6; ++i) {
                    cairo_save(cr);
                    // Cairo transforms points as they are added to a path, so a petal keeps its
                    // turn after cairo_restore. The six petals, 60 degrees apart, can then be
                    // filled in one go.
                    cairo_rotate(cr, i * M_PI / 3);
                    ellipse(cr, 0, -5, 2.2, 4);
                    cairo_restore(cr);
                }
                setColor(cr, th.signText);
                cairo_fill(cr);
                ellipse(cr, 0, 0, 2.2, 2.2);
                setColor(cr, hex(0xf2c94c));
                cairo_fill(cr);
                break;
            case Place::Saloon:  // a horseshoe
                // From 135 to 405 degrees: three quarters of a circle, with the open quarter at
                // the bottom because y grows downwards.
                cairo_arc(cr, 0, 0, 6, M_PI * 0.75, M_PI * 2.25);
                setColor(cr, th.signText);
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
                break;
            case Place::Garden:  // a hop cone
                for (int i = 0; i < 4; ++i) ellipse(cr, 0, -5 + 3.4 * i, 4.2 - 0.7 * i, 2.4);
                setColor(cr, hex(0xb8d86a));
                cairo_fill(cr);
                break;
            case Place::Hall:  // a crown
                outlinePath(cr, CROWN);
                setColor(cr, th.signText);
                cairo_fill(cr);
                break;
            case Place::Pub:  // a little barrel
                ellipse(cr, 0, 0, 5.5, 7);
                setColor(cr, th.signText);
                cairo_fill(cr);
                strokeLine(cr, -5.5, -2.5, 5.5, -2.5, th.signBoard, 1, 1);
                strokeLine(cr, -5.5, 2.5, 5.5, 2.5, th.signBoard, 1, 1);
                break;
        }
        cairo_restore(cr);
    }
    useFont(cr, Face::SerifBoldItalic, 26);
    // The text is added to the current path, so that has to be empty first; cairo_restore brings
    // back the drawing state but not the path.
    cairo_new_path(cr);
    centredTextPath(cr, th.sign, cx, cy + 9);
    setColor(cr, th.signText);
    cairo_fill(cr);
}

// Paints the sky, then the place's scenery, then the sign over it and the moulding last. Clouds,
// gulls, hills and bunting keep to the right of about x 340, while the wallpaper and the marble
// run across the whole width.
void paintTopStrip(cairo_t* cr, const Theme& th, Dice& d) {
    vGradient(cr, 0, 0, FIELD_W, STRIP_BOTTOM, th.skyTop, th.skyBottom);
    switch (th.place) {
        case Place::Pub:
            // faint wallpaper lozenges
            for (int y = 10; y < STRIP_BOTTOM - 6; y += 22)
                for (int x = (y / 22) % 2 * 18; x < FIELD_W; x += 36) {
                    // Rows are 22 px apart and every second one is shifted by 18, half the 36 px
                    // pitch: y 10 starts at x 0, y 32 at x 18. The lozenges form one path, filled
                    // once after the loops.
                    cairo_move_to(cr, x, y - 5);
                    cairo_line_to(cr, x + 4, y);
                    cairo_line_to(cr, x, y + 5);
                    cairo_line_to(cr, x - 4, y);
                    cairo_close_path(cr);
                }
            setColor(cr, th.wallDetail, 0.25);
            cairo_fill(cr);
            break;
        case Place::Harbour:
            for (int i = 0; i < 4; ++i) cloud(cr, 380 + 110 * i + d.uniform(-20, 20), 22 + d.uniform(0, 30), 0.9, 0.8);
            for (int i = 0; i < 3; ++i) {  // gulls
                const double gx = 420 + 120 * i + d.uniform(0, 40), gy = 14 + d.uniform(0, 16);
                cairo_move_to(cr, gx - 6, gy);
                cairo_curve_to(cr, gx - 4, gy - 3, gx - 1, gy - 3, gx, gy);
                cairo_curve_to(cr, gx + 1, gy - 3, gx + 4, gy - 3, gx + 6, gy);
                setColor(cr, hex(0x5a7a90), 0.6);
                cairo_set_line_width(cr, 1.2);
                cairo_stroke(cr);
            }
            break;
        case Place::Lodge:
            // pale mountains far away
            outlinePath(cr, MOUNTAINS);
            setColor(cr, hex(0xc4d6e8), 0.6);
            cairo_fill(cr);
            break;
        case Place::Saloon:
            // distant mesas in the haze
            outlinePath(cr, MESAS);
            setColor(cr, hex(0xe8b48a), 0.45);
            cairo_fill(cr);
            break;
        case Place::Garden:
            for (int i = 0; i < 4; ++i) cloud(cr, 370 + 115 * i + d.uniform(-15, 15), 26 + d.uniform(0, 28), 0.85, 0.85);
            // bunting along the top, ending short of the frame-time readout
            for (int x = 360; x < 700; x += 22) {
                const Rgb flags[4] = {hex(0xe86a5a), hex(0xf2c94c), hex(0x6ab0e0), hex(0x8ac86a)};
                // The three corners take the same sine at their own x, so neighbouring flags hang
                // from one continuous wave, 3 px up and down and about 126 px long.
                cairo_move_to(cr, x, 4 + 3 * std::sin(x * 0.05));
                cairo_line_to(cr, x + 16, 4 + 3 * std::sin((x + 16) * 0.05));
                cairo_line_to(cr, x + 8, 18 + 3 * std::sin((x + 8) * 0.05));
                cairo_close_path(cr);
                // x grows by 22 from flag to flag, so x / 22 grows by one and the colours follow
                // in turn: 360 gives 16 and the first colour, 382 gives 17 and the second.
                setColor(cr, flags[(x / 22) % 4], 0.55);
                cairo_fill(cr);
            }
            break;
        case Place::Hall:
            // pale marble veins
            for (int i = 0; i < 10; ++i) {
                // Four steps to the right with up to 12 px of drift can carry a vein below the
                // strip; the first counter's wall, painted later from STRIP_BOTTOM down, covers
                // that part.
                double x = d.uniform(0, FIELD_W), y = d.uniform(0, STRIP_BOTTOM);
                cairo_move_to(cr, x, y);
                for (int s = 0; s < 4; ++s) {
                    x += d.uniform(20, 50);
                    y += d.uniform(-12, 12);
                    cairo_line_to(cr, x, y);
                }
                setColor(cr, th.wallDetail, 0.35);
                cairo_set_line_width(cr, 0.8);
                cairo_stroke(cr);
            }
            break;
    }
    // The board is 44 px high, so centred at y 40 it spans 18 to 62 and stays inside the strip. It
    // comes after the scenery because it has to hide what lies behind it.
    hangingSign(cr, th, 560, 40, th.place);
    // crown moulding between the strip and the first counter
    vGradient(cr, 0, STRIP_BOTTOM - 6, FIELD_W, 6, shade(th.trim, 1.3), th.trim);
}

// ------------------------------------------------------------ walls

void paintWall(cairo_t* cr, const Theme& th, double y0, double y1, Dice& d) {
    // The wall goes down to y1, the counter's panelBottom, so the part behind the counter is
    // painted as well and covered later. Texture that hangs over the lower edge disappears under
    // the floor, which is also painted after it.
    vGradient(cr, 0, y0, FIELD_W, y1 - y0, shade(th.wall, 1.06), shade(th.wall, 0.94));
    switch (th.place) {
        case Place::Pub:
            // a picture rail and soft plaster mottling
            for (int i = 0; i < 60; ++i) {
                // The blots are filled one at a time at alpha 0.12, so overlaps add up and the
                // plaster looks uneven; a single fill for the lot would give flat patches.
                ellipse(cr, d.uniform(0, FIELD_W), d.uniform(y0, y1), d.uniform(8, 22), d.uniform(3, 8));
                setColor(cr, th.wallDetail, 0.12);
                cairo_fill(cr);
            }
            fillRect(cr, 0, y0 + 3, FIELD_W, 2, th.trim, 0.6);
            break;
        case Place::Harbour:
            // whitewashed clapboard
            for (double y = y0 + 9; y < y1; y += 11) strokeLine(cr, 0, y, FIELD_W, y, th.wallDetail, 0.8, 1);
            for (int i = 0; i < 30; ++i) {
                // Picks a board, then draws a joint exactly one board high: 11 px is the distance
                // between the lines above, so y - 11 to y runs from one line to the next.
                const double y = y0 + 9 + 11 * d.pick(static_cast<int>((y1 - y0) / 11));
                const double x = d.uniform(0, FIELD_W);
                strokeLine(cr, x, y - 11, x, y, th.wallDetail, 0.6, 1);
            }
            break;
        case Place::Lodge:
            // stacked logs
            for (double y = y0; y < y1; y += 12) {
                // The loop starts a log wherever y is still above y1, so the last one can run past
                // the wall's end by less than 12 px; later painting covers the excess.
                vGradient(cr, 0, y, FIELD_W, 12, shade(th.wall, 1.1), shade(th.wall, 0.82));
                strokeLine(cr, 0, y + 12, FIELD_W, y + 12, th.wallDetail, 0.9, 1.2);
            }
            for (int i = 0; i < 40; ++i) {  // knots
                // Half a log's height, 6 px, puts the knot in the middle of a log. The max keeps
                // the count at one or more, so that pick is not asked to choose among zero logs
                // when the wall is lower than 12 px.
                const double y = y0 + 6 + 12 * d.pick(std::max(1, static_cast<int>((y1 - y0) / 12)));
                ellipse(cr, d.uniform(0, FIELD_W), y, d.uniform(2, 4), 1.6);
                setColor(cr, th.wallDetail, 0.7);
                cairo_fill(cr);
            }
            break;
        case Place::Saloon:
            // adobe with a painted band
            for (int i = 0; i < 70; ++i) {
                ellipse(cr, d.uniform(0, FIELD_W), d.uniform(y0, y1), d.uniform(6, 16), d.uniform(2, 5));
                setColor(cr, th.wallDetail, 0.15);
                cairo_fill(cr);
            }
            for (double x = 0; x < FIELD_W; x += 16) {
                cairo_move_to(cr, x, y0 + 6);
                cairo_line_to(cr, x + 8, y0 + 2);
                cairo_line_to(cr, x + 16, y0 + 6);
            }
            setColor(cr, hex(0x1f8a7a), 0.55);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            break;
        case Place::Garden:
            // a clipped hedge, leaf by leaf
            for (int i = 0; i < 900; ++i) {
                // Leaves may start 4 px outside either side, so the hedge does not thin out at the
                // picture's edges.
                const double x = d.uniform(-4, FIELD_W + 4), y = d.uniform(y0, y1);
                ellipse(cr, x, y, d.uniform(2, 4), d.uniform(1.5, 3));
                const double k = d.uniform(0.75, 1.2);
                setColor(cr, shade(th.wall, k), 0.8);
                cairo_fill(cr);
            }
            break;
        case Place::Hall:
            for (int i = 0; i < 14; ++i) {  // marble veins
                // Some veins start left of the picture, so they seem to come in from beyond the
                // edge. Each goes on in five steps to the right with a small drift up or down.
                double x = d.uniform(-40, FIELD_W), y = d.uniform(y0, y1);
                cairo_move_to(cr, x, y);
                for (int s = 0; s < 5; ++s) {
                    x += d.uniform(15, 45);
                    y += d.uniform(-8, 8);
                    cairo_line_to(cr, x, y);
                }
                setColor(cr, th.wallDetail, 0.5);
                cairo_set_line_width(cr, d.uniform(0.5, 1.2));
                cairo_stroke(cr);
            }
            break;
    }
}

// A window, picture or lamp on the wall between the door and the tap.
void wallFeature(cairo_t* cr, const Theme& th, double x, double cy, int which, Dice& d) {
    // Hangs everything from 6 px above the customer row. With h = 30 a window ends at cy + 24,
    // which is 7 px above the counter's back edge at cy + 31. Only the parity of which matters:
    // even draws the first design of the place, odd the second.
    const double y = cy - 6, h = 30;
    switch (th.place) {
        case Place::Pub:
            if (which % 2 == 0) {  // a framed country scene
                roundedRect(cr, x - 17, y, 34, 24, 1);
                setColor(cr, th.trim);
                cairo_fill(cr);
                vGradient(cr, x - 14, y + 3, 28, 18, hex(0xbfd8e8), hex(0xe8e0c0));
                cairo_move_to(cr, x - 14, y + 21);
                cairo_curve_to(cr, x - 6, y + 12, x + 4, y + 16, x + 14, y + 13);
                cairo_line_to(cr, x + 14, y + 21);
                cairo_close_path(cr);
                setColor(cr, hex(0x7a9a5a));
                cairo_fill(cr);
            } else {  // a brass lamp with its glow
                ellipse(cr, x, y + 8, 18, 14);
                // The glow fades from alpha 0.7 at the centre to nothing 18 px out. The context
                // holds its own reference to the source, so the pattern can be released right
                // after the fill.
                cairo_pattern_t* g = cairo_pattern_create_radial(x, y + 8, 1, x, y + 8, 18);
                cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.9, 0.6, 0.7);
                cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.9, 0.6, 0);
                cairo_set_source(cr, g);
                cairo_fill(cr);
                cairo_pattern_destroy(g);
                fillRect(cr, x - 1, y + 10, 2, 10, hex(0x9a7a3a));
                outlinePath(cr, LAMP_SHADE, x, y);
                setColor(cr, hex(0xfff0c0));
                cairo_fill(cr);
            }
            break;
        case Place::Harbour:
            if (which % 2 == 0) {  // a porthole onto the sea
                ellipse(cr, x, y + 13, 14, 14);
                setColor(cr, hex(0xb08a3a));
                cairo_fill(cr);
                ellipse(cr, x, y + 13, 10.5, 10.5);
                cairo_save(cr);
                // Keeps the sky and sea inside the round glass. The preserve variant leaves the
                // circle as the current path and cairo_restore does not drop it, so cairo_new_path
                // has to clear it before the rivets are built.
                cairo_clip_preserve(cr);
                vGradient(cr, x - 11, y + 2, 22, 22, hex(0xbfe2f6), hex(0x4a8ab8));
                fillRect(cr, x - 11, y + 15, 22, 10, hex(0x2e6a9a));
                cairo_restore(cr);
                cairo_new_path(cr);
                for (int i = 0; i < 8; ++i) {
                    const double a = i * M_PI / 4;
                    // The rim lies between radius 10.5 and 14, so 12.3 puts the eight rivets in
                    // its middle.
                    ellipse(cr, x + 12.3 * std::cos(a), y + 13 + 12.3 * std::sin(a), 1.1, 1.1);
                }
                setColor(cr, hex(0x6a5020));
                cairo_fill(cr);
            } else {  // a life ring
                ellipse(cr, x, y + 13, 12, 12);
                cairo_set_line_width(cr, 6);
                setColor(cr, {1, 1, 1});
                cairo_stroke(cr);
                for (int i = 0; i < 4; ++i) {
                    // The 6 px width of the white ring is still in force, so the marks cover it
                    // from radius 9 to 15. Each spans 0.5 radians, about 29 degrees, and is
                    // stroked alone: in one path cairo would join the arcs with straight lines.
                    cairo_arc(cr, x, y + 13, 12, i * M_PI / 2, i * M_PI / 2 + 0.5);
                    setColor(cr, th.tapHandle);
                    cairo_stroke(cr);
                }
            }
            break;
        case Place::Lodge:
            if (which % 2 == 0) {  // a window onto snowy peaks
                roundedRect(cr, x - 18, y - 2, 36, h, 2);
                setColor(cr, th.trim);
                cairo_fill(cr);
                vGradient(cr, x - 15, y + 1, 30, h - 6, hex(0x9cc8ec), hex(0xe4f0fa));
                outlinePath(cr, SNOWY_PEAKS, x, y);
                setColor(cr, {1, 1, 1});
                cairo_fill(cr);
                strokeLine(cr, x, y + 1, x, y + h - 5, th.trim, 1, 2);
                // heart-cut shutters
                fillRect(cr, x - 24, y - 2, 6, h, th.tapHandle);
                fillRect(cr, x + 18, y - 2, 6, h, th.tapHandle);
            } else {  // antlers over a plaque
                ellipse(cr, x, y + 14, 7, 9);
                setColor(cr, th.trim);
                cairo_fill(cr);
                // Multiplying the x offsets by side mirrors the antler. The beam and its tine are
                // two sub-paths under one stroke.
                for (int side = -1; side <= 1; side += 2) {
                    cairo_move_to(cr, x + side * 3, y + 8);
                    cairo_curve_to(cr, x + side * 10, y + 2, x + side * 14, y, x + side * 16, y - 4);
                    cairo_move_to(cr, x + side * 9, y + 3);
                    cairo_line_to(cr, x + side * 10, y - 4);
                    setColor(cr, hex(0xf4e6c8));
                    cairo_set_line_width(cr, 2);
                    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                    cairo_stroke(cr);
                }
            }
            break;
        case Place::Saloon:
            if (which % 2 == 0) {  // an arched window onto the desert
                // The arch of radius 15 is the frame; the one of radius 12 becomes the clip for
                // the view and leaves a 3 px rim. A clip can only shrink, so the save and restore
                // around it are what open the rest of the picture again.
                archPath(cr, x, y + 10, 15, y + h);
                setColor(cr, th.trim);
                cairo_fill(cr);
                archPath(cr, x, y + 10, 12, y + h);
                cairo_save(cr);
                cairo_clip(cr);
                vGradient(cr, x - 12, y - 2, 24, h, hex(0xf6a860), hex(0xffe0a0));
                fillRect(cr, x - 12, y + 18, 24, 12, hex(0xd8945a));
                fillRect(cr, x + 2, y + 8, 3, 12, hex(0x3a7a4a));  // a cactus
                fillRect(cr, x - 1, y + 11, 3, 2, hex(0x3a7a4a));
                fillRect(cr, x - 1, y + 9, 2, 3, hex(0x3a7a4a));
                cairo_restore(cr);
            } else {  // a wanted poster
                cairo_save(cr);
                // Moving the origin to the poster's centre first makes it tilt about its middle,
                // by up to 0.08 radians or about 5 degrees, and lets paper, lettering and portrait
                // turn together.
                cairo_translate(cr, x, y + 12);
                cairo_rotate(cr, d.uniform(-0.08, 0.08));
                fillRect(cr, -11, -14, 22, 28, hex(0xf4e2b8));
                useFont(cr, Face::SerifBold, 6.5);
                cairo_new_path(cr);
                centredTextPath(cr, "WANTED", 0, -7);
                setColor(cr, hex(0x5a3018));
                cairo_fill(cr);
                ellipse(cr, 0, 3, 5, 6);
                setColor(cr, hex(0x8a6040), 0.8);
                cairo_fill(cr);
                cairo_restore(cr);
            }
            break;
        case Place::Garden:
            if (which % 2 == 0) {  // a climbing rose
                for (int i = 0; i < 5; ++i) {
                    ellipse(cr, x + d.uniform(-10, 10), y + d.uniform(2, 24), 3, 3);
                    setColor(cr, i % 2 ? hex(0xf08aa0) : hex(0xfff0f0));
                    cairo_fill(cr);
                }
            } else {  // a garden lantern on a post
                fillRect(cr, x - 1.5, y + 8, 3, 24, hex(0x3a3a3a));
                roundedRect(cr, x - 6, y - 2, 12, 12, 2);
                setColor(cr, hex(0x3a3a3a));
                cairo_fill(cr);
                roundedRect(cr, x - 4, y, 8, 8, 1);
                setColor(cr, hex(0xffe6a0));
                cairo_fill(cr);
            }
            break;
        case Place::Hall:
            if (which % 2 == 0) {  // a gilt-framed portrait
                archPath(cr, x, y + 6, 13, y + 26);
                setColor(cr, th.trim);
                cairo_fill(cr);
                archPath(cr, x, y + 6, 10, y + 23);
                setColor(cr, hex(0x3a2a3a));
                cairo_fill(cr);
                ellipse(cr, x, y + 8, 4, 5);
                setColor(cr, hex(0xe8c0a0));
                cairo_fill(cr);
                ellipse(cr, x, y + 22, 8, 7);
                setColor(cr, hex(0x6a1a2a));
                cairo_fill(cr);
            } else {  // a sconce with two candles
                ellipse(cr, x, y + 6, 16, 12);
                cairo_pattern_t* g = cairo_pattern_create_radial(x, y + 6, 1, x, y + 6, 16);
                cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.92, 0.6, 0.6);
                cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.92, 0.6, 0);
                cairo_set_source(cr, g);
                cairo_fill(cr);
                cairo_pattern_destroy(g);
                cairo_move_to(cr, x - 8, y + 12);
                cairo_curve_to(cr, x - 4, y + 20, x + 4, y + 20, x + 8, y + 12);
                setColor(cr, th.trim);
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
                for (int side = -1; side <= 1; side += 2) {
                    fillRect(cr, x + side * 7 - 1.5, y + 4, 3, 8, {1, 1, 1});
                    ellipse(cr, x + side * 7, y + 2, 1.4, 2.4);
                    setColor(cr, hex(0xffb030));
                    cairo_fill(cr);
                }
            }
            break;
    }
}

// Paints a shelf with its brackets, then fills it from left to right with bottles standing on
// shelfY. The wall behind must already be there, as the space between bottles is left as it is.
// Under 14 px of length no bottle fits and only the shelf is drawn.
void bottleShelf(cairo_t* cr, const Theme& th, double x0, double x1, double shelfY, Dice& d) {
    fillRect(cr, x0, shelfY, x1 - x0, 4, th.trim);
    fillRect(cr, x0, shelfY + 4, x1 - x0, 2, {0, 0, 0}, 0.15);
    // brackets
    for (double x : {x0 + 6, x1 - 9}) {
        cairo_move_to(cr, x, shelfY + 4);
        cairo_line_to(cr, x + 3, shelfY + 4);
        cairo_line_to(cr, x + 3, shelfY + 10);
        cairo_close_path(cr);
        setColor(cr, shade(th.trim, 0.8));
        cairo_fill(cr);
    }
    const Rgb glass[6] = {hex(0x2f7a4a), hex(0x8a3a1a), hex(0xc89a3a), hex(0x3a5a8a), hex(0x6a2a4a), hex(0xd8d0b0)};
    // Bottles are 6 px wide and at least 8.5 px apart, so they do not touch. Stopping 9 px before
    // x1 lets the last one end at least 3 px short of the shelf's end.
    for (double x = x0 + 5; x < x1 - 9; x += d.uniform(8.5, 12)) {
        const double h = d.uniform(12, 19);
        const Rgb c = glass[d.pick(6)];
        // h is the height with the neck. The body takes h - 5 and the neck 6 px from the top, so
        // they overlap by 1 px and no gap shows: for h = 15 the body is 10 px high.
        roundedRect(cr, x, shelfY - h + 5, 6, h - 5, 1.5);
        setColor(cr, c);
        cairo_fill(cr);
        fillRect(cr, x + 2, shelfY - h, 2, 6, shade(c, 0.8));
        fillRect(cr, x + 1, shelfY - h + 7, 1.2, h - 9, {1, 1, 1}, 0.45);
        fillRect(cr, x + 0.5, shelfY - h * 0.55, 5, 4, hex(0xf4ead0), 0.85);
    }
}

// A barrel standing on the floor.
void barrel(cairo_t* cr, double x, double floorY, double w, double h) {
    const double y = floorY - h;
    cairo_move_to(cr, x + 2, y);
    // The ends lie 2 px inside x and the control points 2 px outside. The curve reaches only part
    // of the way to them, about 1 px outside x at mid-height, and that is the barrel's belly.
    cairo_curve_to(cr, x - 2, y + h * 0.35, x - 2, y + h * 0.65, x + 2, floorY);
    cairo_line_to(cr, x + w - 2, floorY);
    cairo_curve_to(cr, x + w + 2, y + h * 0.65, x + w + 2, y + h * 0.35, x + w - 2, y);
    cairo_close_path(cr);
    fillLinear(cr, x, 0, x + w, 0, {{0, {0.45, 0.26, 0.12}}, {0.4, {0.78, 0.52, 0.28}}, {1, {0.40, 0.22, 0.10}}});
    for (double t : {0.18, 0.82}) strokeLine(cr, x - 0.5, y + h * t, x + w + 0.5, y + h * t, hex(0x3a3a40), 1, 2.2);
    for (double t : {0.3, 0.55, 0.78})
        strokeLine(cr, x + w * t, y + 2, x + w * t, floorY - 2, hex(0x4a2a14), 0.35, 0.8);
    ellipse(cr, x + w / 2, y + h * 0.5, 2.2, 2.2);
    setColor(cr, hex(0x2a1a10));
    cairo_fill(cr);
}

// A pot with a leafy plant, for the garden and the hall.
void pottedPlant(cairo_t* cr, const Theme& th, double cx, double floorY, int variant) {
    const Rgb pot = th.place == Place::Hall ? th.trim : hex(0xc0643a);
    for (int i = 0; i < 7; ++i) {
        // Adding M_PI / 2 again in the rotation leaves the lean from upright: leaf 3 of variant 0
        // stands straight, leaves 0 and 6 lean 1.14 radians, about 65 degrees, to either side.
        // variant turns the whole fan a little, so two plants side by side differ.
        const double a = -M_PI / 2 + (i - 3) * 0.38 + variant * 0.1;
        cairo_save(cr);
        cairo_translate(cr, cx, floorY - 14);
        cairo_rotate(cr, a + M_PI / 2);
        ellipse(cr, 0, -11, 3.2, 11);
        setColor(cr, i % 2 ? hex(0x3f7a3a) : hex(0x5a9a4a));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (th.place == Place::Garden)
        for (int i = 0; i < 3; ++i) {
            ellipse(cr, cx - 6 + 6 * i, floorY - 30 + (i % 2) * 5, 2.6, 2.6);
            setColor(cr, variant ? hex(0xf2c94c) : hex(0xe8607a));
            cairo_fill(cr);
        }
    // The pot comes after the leaves because they all spring from floorY - 14, just inside it; the
    // pot and its rim hide where they meet.
    cairo_move_to(cr, cx - 10, floorY - 15);
    cairo_line_to(cr, cx + 10, floorY - 15);
    cairo_line_to(cr, cx + 7, floorY);
    cairo_line_to(cr, cx - 7, floorY);
    cairo_close_path(cr);
    fillLinear(cr, cx - 10, 0, cx + 10, 0, {{0, shade(pot, 0.7)}, {0.4, shade(pot, 1.2)}, {1, shade(pot, 0.6)}});
    fillRect(cr, cx - 11, floorY - 17, 22, 3, shade(pot, 0.85));
}

// Posts, pillars or beams that divide a long wall into bays.
void wallPost(cairo_t* cr, const Theme& th, double x, double y0, double y1) {
    // Centres the post on x. The caller ends it at the counter top's back edge, so it seems to go
    // on behind the counter.
    switch (th.place) {
        case Place::Pub:  // dark oak timbers
            vGradient(cr, x - 4, y0, 8, y1 - y0, shade(th.trim, 0.9), shade(th.trim, 0.7));
            fillRect(cr, x - 4, y0, 8, y1 - y0, hex(0x3a2414), 0.0);
            cairo_rectangle(cr, x - 4, y0, 8, y1 - y0);
            setColor(cr, hex(0x4a2a14));
            cairo_fill(cr);
            fillRect(cr, x - 2.5, y0, 1.2, y1 - y0, {1, 1, 1}, 0.15);
            break;
        case Place::Lodge: {  // a round log post
            cairo_rectangle(cr, x - 6, y0, 12, y1 - y0);
            fillLinear(cr, x - 6, 0, x + 6, 0, {{0, {0.45, 0.28, 0.12}}, {0.45, {0.78, 0.55, 0.30}}, {1, {0.42, 0.25, 0.10}}});
            break;
        }
        case Place::Saloon:  // a plank post with a lantern hook
            fillRect(cr, x - 4, y0, 8, y1 - y0, th.trim);
            fillRect(cr, x - 4, y0, 2, y1 - y0, {1, 1, 1}, 0.12);
            break;
        case Place::Hall: {  // a gilded pilaster
            fillRect(cr, x - 6, y0, 12, y1 - y0, shade(th.wall, 1.08));
            for (double dx : {-3.0, 0.0, 3.0}) strokeLine(cr, x + dx, y0 + 6, x + dx, y1, th.wallDetail, 0.9, 0.8);
            fillRect(cr, x - 8, y0, 16, 5, th.trim);
            fillRect(cr, x - 6, y0 + 5, 12, 2, shade(th.trim, 0.8));
            break;
        }
        case Place::Garden:  // a trellis post with a climbing hop
            fillRect(cr, x - 3, y0, 6, y1 - y0, th.trim);
            for (double y = y0 + 4; y < y1 - 4; y += 7) {
                // y grows by 7 a step, so y / 7 changes between odd and even and the leaves swap
                // sides: y 92 gives 13 and the right side, y 99 gives 14 and the left.
                ellipse(cr, x + ((static_cast<int>(y) / 7) % 2 ? 4 : -4), y, 3, 2);
                setColor(cr, hex(0xa8d060));
                cairo_fill(cr);
            }
            break;
        case Place::Harbour:  // a mast-like post bound with rope
            fillRect(cr, x - 4, y0, 8, y1 - y0, hex(0x8a6a48));
            fillRect(cr, x - 4, y0, 2, y1 - y0, {1, 1, 1}, 0.15);
            // Six slanted turns, 3 px apart, starting 10 px below the post's top.
            for (double y = y0 + 10; y < y0 + 26; y += 3)
                strokeLine(cr, x - 5, y + 2, x + 5, y, hex(0xd8c090), 1, 1.6);
            break;
    }
}

// The day's beers chalked on a board.
void chalkboard(cairo_t* cr, double cx, double y) {
    // Frame and board measure 50 by 36 and 44 by 30 px, the same as the mirror backBar hangs in
    // the other places, so either one fits the gap left between the shelves.
    roundedRect(cr, cx - 25, y - 3, 50, 36, 3);
    setColor(cr, hex(0x8a5a30));
    cairo_fill(cr);
    fillRect(cr, cx - 22, y, 44, 30, hex(0x2f3a34));
    useFont(cr, Face::SerifBoldItalic, 8);
    cairo_new_path(cr);
    centredTextPath(cr, "Today", cx, y + 9);
    setColor(cr, {1, 1, 1}, 0.85);
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i)
        strokeLine(cr, cx - 16, y + 15 + 5 * i, cx + 8 - 4 * (i % 2), y + 15 + 5 * i, {1, 1, 1}, 0.6, 1);
    for (int i = 0; i < 3; ++i) strokeLine(cr, cx + 12, y + 15 + 5 * i, cx + 17, y + 15 + 5 * i, hex(0xf2d04a), 0.8, 1);
}

// A framed mirror catching the room's light.
void mirror(cairo_t* cr, const Theme& th, double cx, double y, double w, double h) {
    roundedRect(cr, cx - w / 2 - 3, y - 3, w + 6, h + 6, 4);
    setColor(cr, th.trim);
    cairo_fill(cr);
    roundedRect(cr, cx - w / 2, y, w, h, 2);
    vGradient(cr, cx - w / 2, y, w, h, hex(0xdde8ec), hex(0xa8bcc4));
    // The glint is a band 8 px wide that leans 12 px to the right between the bottom and the top
    // of the glass.
    cairo_move_to(cr, cx - w / 2 + 6, y + h);
    cairo_line_to(cr, cx - w / 2 + 18, y);
    cairo_line_to(cr, cx - w / 2 + 26, y);
    cairo_line_to(cr, cx - w / 2 + 14, y + h);
    cairo_close_path(cr);
    setColor(cr, {1, 1, 1}, 0.45);
    cairo_fill(cr);
}

// The bartender's corner: bottles, a mirror and barrels, kept low and clear
// of the counter top's height so the counter's end stays obvious.
void backBar(cairo_t* cr, const Theme& th, double x0, double x1, const Counter& k, Dice& d) {
    // Furnishes the free wall from x0 to x1 behind the bartender according to its width. The first
    // shelf always starts next to the tap and the floor pieces at the picture's edge; farRight
    // tells which end is which.
    const double w = x1 - x0;
    // Leaves before anything is drawn: a narrower wall has no useful room for a shelf, and below 6
    // px shelfLen would turn negative.
    if (w < 24) return;
    const bool farRight = k.barmanRight;  // the far wall is at the picture's edge
    const double shelfY = k.cy + 12;
    // a shelf of bottles by the tap, then a mirror where there is room
    const double shelfLen = std::min(w - 6, 130.0);
    const double sx0 = farRight ? x0 + 2 : x1 - 2 - shelfLen;
    bottleShelf(cr, th, sx0, sx0 + shelfLen, shelfY, d);
    if (w > 220) {
        // With x0 = 490 and x1 = 800 on the right side, the first shelf runs from 492 to 622, the
        // mirror is centred at 670, and the second shelf, as w is 310, goes from 704 to 794. The
        // left side is the same layout mirrored.
        const double mx = farRight ? x0 + shelfLen + 50 : x1 - shelfLen - 50;
        if (th.place == Place::Garden)
            chalkboard(cr, mx, k.cy - 8);
        else
            mirror(cr, th, mx, k.cy - 8, 44, 30);
        // Starts 34 px from the mirror's centre. Its frame reaches 25, so 9 px stay free, and a
        // wall of more than 300 px leaves this shelf at least 80.
        if (w > 300) bottleShelf(cr, th, farRight ? mx + 34 : x0 + 6, farRight ? x1 - 6 : mx - 34, shelfY, d);
    }
    // barrels, or a plant, at the far end of his walk
    const double bw = 22, bh = 27;
    // Two pieces above 150 px of wall, one above 70, otherwise none, so that a short corner is not
    // crowded.
    for (int i = 0; i < (w > 150 ? 2 : w > 70 ? 1 : 0); ++i) {
        // Counts from the picture's edge inwards, 26 px a piece: with x1 = 800 the first stands at
        // 772 and the second at 746.
        const double px = farRight ? x1 - (i + 1) * (bw + 4) - 2 : x0 + 6 + i * (bw + 4);
        if (th.place == Place::Garden || th.place == Place::Hall)
            pottedPlant(cr, th, px + bw / 2, k.panelBottom + 3, i);
        else
            barrel(cr, px, k.panelBottom + 3, bw, bh);
    }
}

// The way in, at the far end of the counter from the bartender.
void door(cairo_t* cr, const Theme& th, const Counter& k) {
    // Draws a door 38 px wide at the edge the customers enter by, from just below the lane's top
    // to the counter top's back edge. It has to come before counterBody, since the opening runs 4
    // px further down and the counter covers that.
    const double w = 38;
    const double x = k.entryX == 0 ? 0 : WIDTH - w;
    const double y = k.laneTop + 3;
    const double h = k.topY0 - y;
    // frame
    fillRect(cr, x, y, w, h, th.trim);
    // the opening with light spilling from outside
    const double ix = x + (k.entryX == 0 ? 0 : 5), iw = w - 5;
    // Only the side towards the room has the 5 px frame; on the other side the opening runs
    // straight to the edge of the picture. At the left edge it covers x 0 to 33 and the frame 33
    // to 38.
    vGradient(cr, ix, y + 4, iw, h, th.doorway, shade(th.doorway, 0.85));
    switch (th.place) {
        case Place::Saloon:  // batwing doors
            for (int side = 0; side < 2; ++side) {
                // Two leaves, each a little narrower than half the opening, so a gap stays between
                // them.
                const double bx = ix + 2 + side * (iw / 2);
                roundedRect(cr, bx, y + 12, iw / 2 - 3, 22, 3);
                setColor(cr, th.door);
                cairo_fill(cr);
                for (int s = 0; s < 3; ++s)
                    strokeLine(cr, bx + 3 + s * 4, y + 15, bx + 3 + s * 4, y + 31, shade(th.door, 0.7), 1, 1.2);
            }
            break;
        case Place::Garden: {  // an arch of hops over a gate
            fillRect(cr, ix, y + 18, iw, 3, th.door);
            for (double gx = ix + 3; gx < ix + iw; gx += 6) fillRect(cr, gx, y + 14, 2, 24, th.door);
            break;
        }
        default: {  // a door standing half open
            // The leaf stands against the frame on the room side: x 21 to 33 for a door on the
            // left.
            const double dx = k.entryX == 0 ? ix + iw - 12 : ix;
            fillRect(cr, dx, y + 4, 12, h, th.door);
            fillRect(cr, dx + 3, y + 8, 6, 10, shade(th.doorway, 0.95), 0.8);
            // The knob goes on the side of the leaf away from the frame it hangs on, so it swaps
            // sides with the door.
            ellipse(cr, k.entryX == 0 ? dx + 3 : dx + 9, y + 24, 1.4, 1.4);
            setColor(cr, hex(0xe8c060));
            cairo_fill(cr);
            break;
        }
    }
    // a small lamp over the door
    ellipse(cr, x + w / 2, y + 2, 8, 3);
    setColor(cr, hex(0xfff0c0), 0.8);
    cairo_fill(cr);
}

// ------------------------------------------------------------ counters

void counterBody(cairo_t* cr, const Theme& th, const Counter& k, Dice& d) {
    // Draws the front panel first and the top after it, as the top's edge laps 3 px over the
    // panel. Patterns on the front are laid out from the bartender's end, so a piece cut short
    // falls at the picture's edge, where the customers come in.
    const double x0 = k.x0, x1 = k.x1;
    const double endR = 6;  // the rounded cap at the bartender's end
    const bool capRight = k.barmanRight;

    // Shadow on the floor, and on the wall just behind the top
    fillRect(cr, x0, k.panelBottom, x1 - x0, 4, {0, 0, 0}, 0.22);
    {
        // A soft shadow 7 px high on the wall, from clear to its darkest right at the counter's
        // back edge, which sets the top off from the wall.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, k.topY0 - 7, 0, k.topY0);
        cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.25);
        cairo_rectangle(cr, x0, k.topY0 - 7, x1 - x0, 7);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }

    // Front panel
    cairo_save(cr);
    // Limits the planks, hearts, panels and foot rail to the front, so the loops below may run
    // over its ends. The restore after the rail lifts the clip before the top is drawn.
    cairo_rectangle(cr, x0, k.topY1, x1 - x0, k.panelBottom - k.topY1);
    cairo_clip(cr);
    vGradient(cr, x0, k.topY1, x1 - x0, k.panelBottom - k.topY1, th.panel, th.panelDark);
    switch (th.place) {
        case Place::Harbour:  // navy planks with a rope
        case Place::Garden:
            // Counts from the capped end towards the entry: down from x1 when the bartender is on
            // the right, up from x0 when he is on the left. The condition and the step have to
            // switch together with the start, or the loop would not end at the counter's other
            // end.
            for (double x = capRight ? x1 - 14 : x0 + 14; capRight ? x > x0 : x < x1; x += capRight ? -14 : 14)
                strokeLine(cr, x, k.topY1, x, k.panelBottom, th.panelDark, 0.9, 1.2);
            if (th.place == Place::Harbour) {
                for (double x = x0; x < x1; x += 6) {
                    ellipse(cr, x + 3, k.topY1 + 9, 3.2, 2);
                    setColor(cr, hex(0xd8c090));
                    cairo_fill(cr);
                    strokeLine(cr, x + 1, k.topY1 + 10.5, x + 5, k.topY1 + 7.5, hex(0x9a8050), 1, 0.8);
                }
            }
            break;
        case Place::Lodge: {  // pine boards with heart cut-outs
            for (double x = capRight ? x1 - 12 : x0 + 12; capRight ? x > x0 : x < x1; x += capRight ? -12 : 12)
                strokeLine(cr, x, k.topY1, x, k.panelBottom, th.panelDark, 0.8, 1);
            for (double x = capRight ? x1 - 42 : x0 + 42; capRight ? x > x0 + 10 : x < x1 - 10;
                 x += capRight ? -72 : 72) {
                const double hy = k.topY1 + 13;
                cairo_move_to(cr, x, hy + 5);
                // Left lobe from the lower point up to the notch, then the right lobe back down to
                // the point, which closes the heart.
                cairo_curve_to(cr, x - 7, hy, x - 4, hy - 5, x, hy - 2);
                cairo_curve_to(cr, x + 4, hy - 5, x + 7, hy, x, hy + 5);
                setColor(cr, hex(0x3a1e0c));
                cairo_fill(cr);
            }
            break;
        }
        default: {  // raised panels
            const double pw = 58;
            // Goes on until a panel lies wholly outside, so that a partial one fills the rest. For
            // a counter from 0 to 543 the panels start at 477, 413 and so on to 29 and then -35,
            // whose visible part is 23 px wide after clipping.
            for (double x = capRight ? x1 - pw - 8 : x0 + 8; capRight ? x > x0 - pw : x < x1;
                 x += capRight ? -(pw + 6) : pw + 6) {
                roundedRect(cr, x, k.topY1 + 5, pw, k.panelBottom - k.topY1 - 11, 2);
                setColor(cr, shade(th.panel, 1.12));
                cairo_set_line_width(cr, 1.4);
                cairo_stroke_preserve(cr);
                setColor(cr, shade(th.panelDark, 0.9), 0.35);
                cairo_fill(cr);
                if (th.place == Place::Hall) {
                    roundedRect(cr, x + 3, k.topY1 + 8, pw - 6, k.panelBottom - k.topY1 - 17, 2);
                    setColor(cr, th.trim, 0.8);
                    cairo_set_line_width(cr, 1);
                    cairo_stroke(cr);
                }
            }
            break;
        }
    }
    // brass foot rail
    strokeLine(cr, x0, k.panelBottom - 6, x1, k.panelBottom - 6, hex(0xc89a40), 1, 2.6);
    strokeLine(cr, x0, k.panelBottom - 7, x1, k.panelBottom - 7, hex(0xffe6a0), 0.7, 0.8);
    cairo_restore(cr);

    // Counter top: the same colour all along, shaded from back to front
    const double topH = k.topY1 - k.topY0;
    cairo_save(cr);
    // Only the bartender's end is to look rounded. At the entry end the shape is drawn 20 px
    // longer, so its round corners fall outside the counter and the top runs straight off the
    // picture.
    if (capRight)
        roundedRect(cr, x0 - 20, k.topY0, x1 - x0 + 20, topH + 3, endR);
    else
        roundedRect(cr, x0, k.topY0, x1 - x0 + 20, topH + 3, endR);
    cairo_clip(cr);
    // Starts 20 px before x0 and ends 20 px after x1, which covers the longer shape on either
    // side; the clip trims the rest.
    vGradient(cr, x0 - 20, k.topY0, x1 - x0 + 40, topH, th.topBack, th.topFront);
    // the polished front edge
    vGradient(cr, x0 - 20, k.topY1 - 1, x1 - x0 + 40, 4, th.rim, shade(th.rim, 0.7));
    // a long soft highlight along the top
    fillRect(cr, x0 - 20, k.topY0 + 2, x1 - x0 + 40, 1.5, {1, 1, 1}, 0.12);
    cairo_restore(cr);
    (void)d;
}

// The beer tap at the bartender's end, its spout turned towards the mugs.
void tap(cairo_t* cr, const Theme& th, const Counter& k) {
    // Stands on the counter top, 8 px in front of its back edge, and rises to the height of the
    // customers' heads. Drawn after counterBody, or the top would cover its foot and the drip
    // tray.
    const double x = k.tapX;
    const double base = k.topY0 + 8;
    const double top = k.cy - 2;
    const double dir = k.barmanRight ? -1 : 1;  // towards the customers
    // drip tray
    roundedRect(cr, x - 8, base - 2, 16, 5, 1.5);
    setColor(cr, hex(0x5a5a5a));
    cairo_fill(cr);
    // column
    cairo_pattern_t* g = cairo_pattern_create_linear(x - 4, 0, x + 4, 0);
    // Dark, bright, dark from left to right makes the column look round. The pattern is used again
    // for the spout, so it is released only after that stroke; beyond the 8 px it spans, cairo
    // repeats the end colours.
    cairo_pattern_add_color_stop_rgb(g, 0, 0.62, 0.45, 0.16);
    cairo_pattern_add_color_stop_rgb(g, 0.35, 1.0, 0.9, 0.55);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.55, 0.38, 0.12);
    cairo_rectangle(cr, x - 3.5, top + 8, 7, base - top - 8);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // spout
    cairo_move_to(cr, x, top + 12);
    // dir turns the spout to the customers' side: left for a bartender on the right, right for one
    // on the left.
    cairo_line_to(cr, x + dir * 8, top + 12);
    cairo_line_to(cr, x + dir * 8, top + 18);
    cairo_set_source(cr, g);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_pattern_destroy(g);
    // handle
    roundedRect(cr, x - 2.5, top - 6, 5, 15, 2.5);
    setColor(cr, th.tapHandle);
    cairo_fill(cr);
    fillRect(cr, x - 1.2, top - 4, 1.2, 10, {1, 1, 1}, 0.45);
    ellipse(cr, x, top + 9, 4.5, 2.2);
    setColor(cr, hex(0xd8b060));
    cairo_fill(cr);
}

// Paints the floor from y0 to y1, then a dark line at its top. Where another counter follows, the
// last 3 px become the beam above that counter's wall; the last strip ends at the picture's bottom
// and gets none.
void floorStrip(cairo_t* cr, const Theme& th, double y0, double y1, Dice& d) {
    vGradient(cr, 0, y0, FIELD_W, y1 - y0, th.floor, th.floorDark);
    switch (th.place) {
        case Place::Hall:  // chequered marble
            // Tiles are 16 by 8 px, and only those whose column and row add up to an even number
            // are painted; the others show the floor colour. The min trims the last row at y1, so
            // it does not run out of the strip.
            for (double x = 0; x < FIELD_W; x += 16)
                for (double y = y0; y < y1; y += 8)
                    if ((static_cast<int>(x / 16) + static_cast<int>((y - y0) / 8)) % 2 == 0)
                        fillRect(cr, x, y, 16, std::min(8.0, y1 - y), hex(0xe8e0d8));
            break;
        case Place::Garden:  // gravel
            for (int i = 0; i < 500; ++i) {
                ellipse(cr, d.uniform(0, FIELD_W), d.uniform(y0, y1), 1.2, 0.8);
                setColor(cr, d.pick(2) ? hex(0xd8d0b8) : hex(0x8a8270), 0.8);
                cairo_fill(cr);
            }
            break;
        default:  // floorboards
            // The first joint falls at random within 60 px and the others 50 to 110 px apart, so
            // the boards differ in width.
            for (double x = d.uniform(0, 60); x < FIELD_W; x += d.uniform(50, 110))
                strokeLine(cr, x, y0, x, y1, th.floorDark, 0.8, 1);
            break;
    }
    // skirting line where floor meets wall
    fillRect(cr, 0, y0, FIELD_W, 2, {0, 0, 0}, 0.2);
    // the beam between this floor and the next counter's wall
    if (y1 < FIELD_H) vGradient(cr, 0, y1 - 3, FIELD_W, 3, shade(th.trim, 1.2), th.trim);
}

// Paints one level's picture from back to front and writes it to path. lev has to be 1 to 6, as it
// also picks the row of THEMES.
void makeBackground(const std::string& path, int lev) {
    // Sets the game's own global before init(), which lays out the counters that counterOf reads
    // in the loop below. In the other order the picture would get the previous level's counters.
    level = lev;
    init();
    const Theme& th = THEMES[lev - 1];
    Dice d(1000 + lev);
    Canvas c(FIELD_W, FIELD_H, false);
    cairo_t* cr = c.cr();

    paintTopStrip(cr, th, d);
    for (int i = 0; i < NUM_TABLES; ++i) {
        const Counter k = counterOf(i);
        // Each lane has its own Dice, numbered by level and counter (301 for the second counter of
        // level 3), so a change in the draws of one lane leaves the others as they were.
        Dice ld(lev * 100 + i);
        paintWall(cr, th, k.laneTop, k.panelBottom, ld);
        {
            // Darkens the top 14 px of the lane, as if the moulding or the beam above cast a
            // shadow. It goes on before the posts and pictures, so they are not dimmed.
            cairo_pattern_t* g = cairo_pattern_create_linear(0, k.laneTop, 0, k.laneTop + 14);
            cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.22);
            cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
            cairo_rectangle(cr, 0, k.laneTop, WIDTH, 14);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        }

        // Wall features between the door and the tap, evenly spread
        const double a = k.barmanRight ? 60 : k.x0 + 40;
        // The range keeps clear of the door, 38 px wide, with 60 px at the entry end, and of the
        // tap with 40 px at the other.
        const double b = k.barmanRight ? k.x1 - 40 : WIDTH - 60;
        // Bays of at least 110 px: with t.l = 500 the range 60 to 503 is 443 px long and gives
        // four. A shorter wall still counts as one bay, which gets a feature but no post.
        const int n = std::max(1, static_cast<int>((b - a) / 110));
        // Posts stand on the borders between bays, so n bays have n - 1 of them, and the features
        // hang in the middle of each bay.
        for (int j = 1; j < n; ++j) wallPost(cr, th, a + (b - a) * j / n, k.laneTop, k.topY0);
        // Adding the counter's number to the bay's makes the two designs alternate along a wall
        // and lets the next counter begin with the other one.
        for (int j = 0; j < n; ++j) wallFeature(cr, th, a + (b - a) * (j + 0.5) / n, k.cy, j + i, ld);

        // The bartender's corner: bottles on a shelf, clear of where he stands
        if (k.barmanRight)
            backBar(cr, th, k.x1 + 4, WIDTH, k, ld);
        else
            backBar(cr, th, 0, k.x0 - 4, k, ld);

        door(cr, th, k);
        // Comes after the wall and what stands against it, as it covers whatever reaches below
        // panelBottom, and before counterBody, whose shadow falls on this floor.
        floorStrip(cr, th, k.panelBottom, k.floorBottom, ld);
        counterBody(cr, th, k, ld);
        tap(cr, th, k);
    }
    c.writeJpeg(path);
}

}  // namespace

// Writes the six pictures into dir. The layout is rebuilt for every level, so the game's globals
// are left as level 6 set them.
void makeBackgrounds(const std::string& dir) {
    // Listed by hand because the names do not follow one pattern: the second has its number padded
    // with zeros.
    const char* files[6] = {"level1.jpg", "level002.jpg", "level3.jpg", "level4.jpg", "level5.jpg", "level6.jpg"};
    for (int lev = 1; lev <= 6; ++lev) makeBackground(dir + "/" + files[lev - 1], lev);
}
