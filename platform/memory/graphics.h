// What our drawing layers (SDL, the browser) keep the same of a Graphics'
// state: the clip and the scaling, set through the contract's calls
// (graphics.cpp), and a rectangle taken through the scaling.
#pragma once

#include "platform/gdiplus.h"

namespace Gdiplus {

// A rectangle through the scaling, whole pixels: its edges land where the
// scaled edges do, so rectangles side by side stay side by side.
Rect transformed(INT x, INT y, INT width, INT height, REAL sx, REAL sy);

}  // namespace Gdiplus
