// Arithmetic on 32-bit pixels with alpha in the top byte and colours kept
// premultiplied by it, shared by the backends that compose pictures
// themselves. The three colour bytes are treated alike, so it holds for any
// order of them (ARGB in memory words, or the RGBA bytes of a canvas).
#pragma once

#include <cstdint>

namespace premultiplied {

// v * a / 255, rounded.
inline std::uint32_t scale8(std::uint32_t v, std::uint32_t a) {
    std::uint32_t t = v * a + 128;
    return (t + (t >> 8)) >> 8;
}

// A plain pixel with its alpha further scaled by extraAlpha, premultiplied.
inline std::uint32_t fromPlain(std::uint32_t p, std::uint32_t extraAlpha = 255) {
    const std::uint32_t a = scale8(p >> 24, extraAlpha);
    if (a == 255) return p;
    return (a << 24) | (scale8((p >> 16) & 0xFF, a) << 16) | (scale8((p >> 8) & 0xFF, a) << 8) | scale8(p & 0xFF, a);
}

// Source over destination: d * (255 - a) / 255 + s, rounded, two channels at
// a time. An opaque source pixel comes out unchanged.
inline std::uint32_t over(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t keep = 255 - (s >> 24);
    std::uint32_t rb = (d & 0x00FF00FF) * keep + 0x00800080;
    rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
    std::uint32_t ag = ((d >> 8) & 0x00FF00FF) * keep + 0x00800080;
    ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
    return s + rb + ag;
}

}  // namespace premultiplied
