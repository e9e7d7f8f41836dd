#include "platform/picture_size.h"

#include <fstream>
#include <iostream>
#include <set>

namespace {

std::uint32_t bigEndian(const unsigned char* b, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | b[i];
    return v;
}

bool readBytes(std::istream& in, unsigned char* to, std::streamsize n) {
    in.read(reinterpret_cast<char*>(to), n);
    return in.gcount() == n;
}

PictureHeader png(std::istream& in) {
    PictureHeader h{PictureKind::png};
    // The signature is read; the first chunk must be IHDR: length 13, name, width, height.
    unsigned char chunk[16];
    if (!readBytes(in, chunk, sizeof chunk) || bigEndian(chunk, 4) != 13 || std::string(chunk + 4, chunk + 8) != "IHDR")
        return h;
    h.width = bigEndian(chunk + 8, 4);
    h.height = bigEndian(chunk + 12, 4);
    return h;
}

// A frame header of any kind: baseline, extended, progressive, lossless,
// arithmetic or not. Not C4 (Huffman tables), C8 (reserved) or CC (arithmetic conditioning).
bool frameMarker(int m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

// The segments before the frame header (APPn, comments, tables) skipped by
// their lengths; so many that a file could be nothing else is no picture.
constexpr int MOST_SEGMENTS = 4096;

PictureHeader jpeg(std::istream& in) {
    PictureHeader h{PictureKind::jpeg};
    for (int segment = 0; segment < MOST_SEGMENTS; ++segment) {
        unsigned char b = 0;
        if (!readBytes(in, &b, 1) || b != 0xFF) return h;
        while (b == 0xFF)  // fill bytes may stand before a marker
            if (!readBytes(in, &b, 1)) return h;
        const int marker = b;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length of their own
        if (marker == 0xD9 || marker == 0xDA) return h;  // the image ends or its data begins: no frame header
        unsigned char length[2];
        if (!readBytes(in, length, 2)) return h;
        const std::uint32_t size = bigEndian(length, 2);
        if (size < 2) return h;
        if (frameMarker(marker)) {
            unsigned char frame[5];  // precision, height, width
            if (size < 2 + sizeof frame || !readBytes(in, frame, sizeof frame)) return h;
            h.height = bigEndian(frame + 1, 2);
            h.width = bigEndian(frame + 3, 2);
            return h;
        }
        in.seekg(size - 2, std::ios::cur);
        if (!in) return h;
    }
    return h;
}

}  // namespace

PictureHeader readPictureHeader(std::istream& in) {
    unsigned char start[8];
    if (!readBytes(in, start, 2)) return {};
    if (start[0] == 0xFF && start[1] == 0xD8) return jpeg(in);
    if (readBytes(in, start + 2, 6) && std::string(start, start + 8) == "\x89PNG\r\n\x1a\n") return png(in);
    return {};
}

PictureHeader readPictureHeader(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? readPictureHeader(in) : PictureHeader{};
}

bool drawableSize(const PictureHeader& h) {
    return h.kind != PictureKind::other && h.width > 0 && h.height > 0 && h.width <= LARGEST_SIDE &&
           h.height <= LARGEST_SIDE;
}

bool mayDecode(const std::filesystem::path& path) {
    const PictureHeader h = readPictureHeader(path);
    if (drawableSize(h)) return true;
    if (h.width > LARGEST_SIDE || h.height > LARGEST_SIDE) {
        static std::set<std::filesystem::path> said;
        if (said.insert(path).second) {
            const std::u8string name = path.generic_u8string();
            std::cerr << "mugsley: the picture " << std::string(name.begin(), name.end()) << " says it is " << h.width
                      << " by " << h.height << " pixels, more than the " << LARGEST_SIDE
                      << " a side the game can draw; it is not drawn" << std::endl;
        }
    }
    return false;
}
