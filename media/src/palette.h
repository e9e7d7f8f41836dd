// The colours the pictures share, so the icon, the sprites and the screens
// stay one family and a change of tone is made in one place.
#pragma once

#include "canvas.h"

constexpr Rgb INK = hex(0x2a1a12);  // outline brown-black, darker than every background
constexpr Rgb WOOD = hex(0x6e3a1e);
constexpr Rgb WOOD_LIGHT = hex(0x8a4a24);
constexpr Rgb WOOD_DARK = hex(0x3a1d10);
constexpr Rgb GOLD = hex(0xe8b44a);
constexpr Rgb GLASS = hex(0xdcebf0);
constexpr Rgb FOAM = hex(0xfffcf2);
constexpr Rgb FOAM_SHADE = hex(0xe9dcc0);
constexpr Rgb BUBBLE = {1, 0.95, 0.7};
// From calm to hot: a customer's badge by the beers he still wants, the
// countdown's coaster by the seconds left.
constexpr Rgb HEAT[5] = {hex(0), hex(0x2e9a48), hex(0xd9a300), hex(0xe0661a), hex(0xc8223a)};

// Beer seen through a glass, light at the left and deep at the right: the
// stops of a gradient running across it.
inline void addBeerStops(cairo_pattern_t* across) {
    cairo_pattern_add_color_stop_rgb(across, 0, 0.98, 0.78, 0.22);
    cairo_pattern_add_color_stop_rgb(across, 0.45, 0.96, 0.62, 0.08);
    cairo_pattern_add_color_stop_rgb(across, 1, 0.80, 0.42, 0.04);
}
