// The present of a frame onto what a window last showed: only the tiles that
// differ are copied and sent, for the backends that keep what they showed
// (sdl's window surface, web's canvas pixels).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

// Copies a w by h block of 32-bit pixels from the rows `srcRow(row)` to the
// rows `dstRow(row)`, only the 64 by 16 tiles that differ, and tells
// `changed(x, y, w, h)` (inside the block) each run of changed tiles side by
// side, row of tiles by row of tiles. Whole rows are compared first, in
// memory order: an unchanged band costs one compare a row, and a row that
// differs is looked at tile by tile.
template <typename DstRow, typename SrcRow, typename Changed>
void copyChangedTiles(int w, int h, DstRow dstRow, SrcRow srcRow, Changed changed) {
    constexpr int TILE_W = 64, TILE_H = 16;
    auto to = [&](int row) { return reinterpret_cast<unsigned char*>(dstRow(row)); };
    auto from = [&](int row) { return reinterpret_cast<const unsigned char*>(srcRow(row)); };
    const int across = (w + TILE_W - 1) / TILE_W;
    std::vector<bool> differs(static_cast<std::size_t>(across));
    for (int ty = 0; ty < h; ty += TILE_H) {
        const int th = std::min(TILE_H, h - ty);
        std::fill(differs.begin(), differs.end(), false);
        bool any = false;
        for (int row = ty; row < ty + th; ++row) {
            if (std::memcmp(to(row), from(row), static_cast<std::size_t>(w) * 4) == 0) continue;
            any = true;
            for (int t = 0; t < across; ++t) {
                if (differs[t]) continue;
                const std::size_t at = static_cast<std::size_t>(t) * TILE_W * 4;
                const std::size_t tw = static_cast<std::size_t>(std::min(TILE_W, w - t * TILE_W)) * 4;
                differs[t] = std::memcmp(to(row) + at, from(row) + at, tw) != 0;
            }
        }
        if (!any) continue;
        int runStart = -1, runWidth = 0;  // changed tiles next to each other make one rectangle
        for (int t = 0; t < across; ++t) {
            if (!differs[t]) {
                if (runStart >= 0) changed(runStart, ty, runWidth, th);
                runStart = -1;
                continue;
            }
            const std::size_t at = static_cast<std::size_t>(t) * TILE_W * 4;
            const int tw = std::min(TILE_W, w - t * TILE_W);
            for (int row = ty; row < ty + th; ++row)
                std::memcpy(to(row) + at, from(row) + at, static_cast<std::size_t>(tw) * 4);
            if (runStart >= 0) {
                runWidth += tw;
            } else {
                runStart = t * TILE_W;
                runWidth = tw;
            }
        }
        if (runStart >= 0) changed(runStart, ty, runWidth, th);
    }
}
