/*
 * Keeps the clip in whole pixels already scaled by the factors in force at SetClip, so a later
 * ScaleTransform or ResetTransform does not move it.
 */
#include "platform/memory/graphics.h"

#include <algorithm>
#include <cmath>

namespace Gdiplus {

Rect transformed(INT x, INT y, INT width, INT height, REAL sx, REAL sy) {
    const INT left = static_cast<INT>(std::lround(x * sx)), top = static_cast<INT>(std::lround(y * sy));
    // At sx 1.5, x 1 and width 1 run from 2 to 3, so width 1; rounding 1.5 alone would give 2.
    return Rect(left, top, static_cast<INT>(std::lround((x + width) * sx)) - left,
                static_cast<INT>(std::lround((y + height) * sy)) - top);
}

// The combine mode is ignored: each call replaces the previous clip.
Status Graphics::SetClip(const Rect& rect, CombineMode) {
    const Rect r = transformed(rect.X, rect.Y, rect.Width, rect.Height, scaleX, scaleY);
    clip = Rect(r.X, r.Y, std::max(r.Width, 0), std::max(r.Height, 0));
    clipped = true;
    return Ok;
}

Status Graphics::ResetClip() {
    clipped = false;
    return Ok;
}

Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder) {
    // Negated comparisons refuse NaN as well.
    if (!(sx > 0) || !(sy > 0)) return InvalidParameter;  // no mirror, no collapse: the game only condenses
    scaleX *= sx;
    scaleY *= sy;
    return Ok;
}

Status Graphics::ResetTransform() {
    scaleX = scaleY = 1;
    return Ok;
}

}  // namespace Gdiplus
