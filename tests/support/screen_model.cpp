/*
 * Copies the rectangles of each present into the shared screen, then hands the call on to SDL.
 * Both replaced functions go through take first, the whole-window one with a single rectangle.
 * Pixels outside the rectangles keep their earlier value, so a change that was not sent shows up
 * as a difference.
 */
#include "tests/support/screen_model.h"

#include <dlfcn.h>

Screen screen;

namespace {

void take(SDL_Window* window, const SDL_Rect* rects, int count) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s) return;
    ++screen.updates;
    if (s->w != screen.w || s->h != screen.h) {
        screen.w = s->w;
        screen.h = s->h;
        // Copied pixels have a zero top byte, so this fill can never equal one: a pixel not yet
        // sent stays recognizable.
        screen.px.assign(static_cast<std::size_t>(s->w) * s->h, 0xDEADBEEF);  // a new window shows garbage
    }
    for (int i = 0; i < count; ++i) {
        const SDL_Rect whole{0, 0, s->w, s->h};
        SDL_Rect r;
        // Clipped to the surface before copying and counting: x = -5 with w = 20 copies 15 columns
        // from 0. Overlapping rectangles count twice in pixelsSent.
        if (!SDL_IntersectRect(&rects[i], &whole, &r)) continue;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                screen.px[static_cast<std::size_t>(y) * s->w + x] =
                    static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF;
        screen.pixelsSent += static_cast<long long>(r.w) * r.h;
    }
}

}  // namespace

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    take(window, rects, count);
    using Real = int (*)(SDL_Window*, const SDL_Rect*, int);
    // RTLD_NEXT looks past this definition; calling the function by name would recurse.
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"));
    return real(window, rects, count);
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const SDL_Rect all{0, 0, w, h};
    take(window, &all, 1);
    using Real = int (*)(SDL_Window*);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
    return real(window);
}
