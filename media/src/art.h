// Every picture of the game, each drawn at the size the game draws it.
#pragma once

#include <cairo.h>

#include <span>
#include <string>

// Sizes the game scales each picture into; drawing at these sizes keeps them sharp.
constexpr int CUSTOMER_W = 43, CUSTOMER_H = 31;
constexpr int MUG_W = 27, MUG_H = 35;
constexpr int BARTENDER_W = 30, BARTENDER_H = 97;
constexpr int SCREEN_W = 600, SCREEN_H = 400;   // start, countdown, leaderboard
// The blank key cap the game draws the keys in force on (keycap.png): the
// large one above the small one, render/cards.cpp cuts them apart.
constexpr int KEY_CAP_W = 64, KEY_CAP_LARGE = 28, KEY_CAP_SMALL = 22;
constexpr int PASSED_W = 500, PASSED_H = 332;
constexpr int FACE_W = 150, FACE_H = 199;
constexpr int FACE_X = 170, FACE_Y = 70;         // where the face lands on the level-passed panel
constexpr int FIELD_W = 800, FIELD_H = 550;
// The icon's sizes in the hicolor theme; media/icons/ also holds a scalable SVG.
constexpr int ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 256};

// Pieces the screens reuse, drawn into any context at (x, y) with a scale.
void paintMug(cairo_t* cr, double x, double y, double scale);
// look: which of the eight customers (0..7); beers: the number on his badge.
void paintCustomer(cairo_t* cr, double x, double y, double scale, int look, int beers, bool walksRight);
// Bubbles rising in beer: circles of radius r at (x, y), in the bubble colour.
struct Bubble {
    double x, y, r;
};
void paintBubbles(cairo_t* cr, std::span<const Bubble> bubbles, double alpha);
void paintBartender(cairo_t* cr, double x, double y, double scale, bool facingLeft);

// The files. `dir` is the media folder.
void makeSprites(const std::string& dir);
void makeScreens(const std::string& dir);
void makeBackgrounds(const std::string& dir);
void makeIcons(const std::string& dir);  // into dir/icons/, which must exist
