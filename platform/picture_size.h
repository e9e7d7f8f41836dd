// What a picture file says of itself before anything decodes it: a PNG's
// IHDR, a JPEG's frame header. A decoder takes a tiny file that declares
// 60000 by 60000 pixels at its word and fills the memory; every backend asks
// here first and refuses what the game could never draw. Plain C++, shared
// by the backends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

// No picture is drawn into a rectangle wider or higher than this, so none
// larger is worth decoding.
constexpr int LARGEST_SIDE = 8192;

enum class PictureKind { png, jpeg, other };

struct PictureHeader {
    PictureKind kind = PictureKind::other;
    // As declared; 0 when the header does not say (cut short, damaged, a
    // JPEG whose height comes only after its data).
    std::uint32_t width = 0, height = 0;
};

// Reads no further than the headers: a PNG's first chunk, a JPEG's segments
// up to its frame header (their bodies skipped, not read).
PictureHeader readPictureHeader(std::istream& in);
PictureHeader readPictureHeader(const std::filesystem::path& path);

// A PNG or JPEG whose declared size is known and at most LARGEST_SIDE a side.
bool drawableSize(const PictureHeader& header);

// Whether the file at `path` may be decoded: a PNG or JPEG of a drawable
// size. Anything else is refused before a decoder sees it: a file that is no
// PNG or JPEG, or whose header is damaged, quietly (it is no picture the game
// takes); one that declares more than the game can draw is said once on
// standard error for each file name.
bool mayDecode(const std::filesystem::path& path);
