/*
 * Draws framed panels and centred lines of text, measuring a line first so that it can be cut to
 * fit and placed by its width.
 */
#include "render/card.h"

#include <algorithm>

using Gdiplus::PointF;
using Gdiplus::SolidBrush;

// The parchment goes over a full rectangle of the frame's colour: 320 by 120 with a border of 5
// leaves 310 by 110.
void drawCard(Gdiplus::Graphics* gf, int x, int y, int width, int height, int border) {
    const SolidBrush frame(card::FRAME);
    gf->FillRectangle(&frame, x, y, width, height);
    const SolidBrush parchment(card::PARCHMENT);
    gf->FillRectangle(&parchment, x + border, y + border, width - 2 * border, height - 2 * border);
}

float textWidth(Gdiplus::Graphics* gf, const std::wstring& text, const Font* f) {
    Gdiplus::RectF box;
    if (gf->MeasureString(text.c_str(), -1, f, PointF(0, 0), &box) != Gdiplus::Ok) return 0;
    return box.Width;
}

void centredLine(Gdiplus::Graphics* gf, const std::wstring& text, const Font* f, float centreX, float y, float room,
                 const Gdiplus::Color& colour) {
    std::wstring shown = text;
    float width = textWidth(gf, shown, f);
    // The system's words can be long: a line keeps its start. A first guess
    // by the share that fits, then a letter at a time.
    if (width > room && width > 0) {
        // Twenty letters 200 wide in a room of 100 give 11, which the loop first lowers to 10. The
        // guess ignores the dots' width, so more letters may go, down to the dots alone.
        std::size_t keep = static_cast<std::size_t>(static_cast<float>(text.size()) * room / width) + 1;
        do {
            keep = std::min(keep, text.size()) - 1;
            shown = text.substr(0, keep) + L"...";
            width = textWidth(gf, shown, f);
        } while (width > room && keep > 0);
    }
    const SolidBrush brush(colour);
    gf->DrawString(shown.c_str(), -1, f, PointF(centreX - width / 2, y), &brush);
}
