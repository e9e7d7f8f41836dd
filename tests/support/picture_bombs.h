// Tiny picture files that declare a huge size: a PNG whose header is whole
// and whose data has just begun, a JPEG with every table a decoder needs and
// a frame header of any size, its data cut short or ended. A decoder that
// believes the header allocates (and zeroes) the whole picture first.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace bombs {

inline void bigEndian(std::string& b, std::uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

inline void pngChunk(std::string& png, const std::string& type, const std::string& data) {
    bigEndian(png, static_cast<std::uint32_t>(data.size()), 4);
    png += type + data;
    bigEndian(png, crc32(type + data), 4);
}

// An 8-bit RGBA PNG of width by height whose compressed data stops after a
// few bytes of its first row.
inline std::string png(std::uint32_t width, std::uint32_t height) {
    std::string png = "\x89PNG\r\n\x1a\n", header;
    bigEndian(header, width, 4);
    bigEndian(header, height, 4);
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter choice, not interlaced
    pngChunk(png, "IHDR", header);
    // A zlib stream that has only begun: one stored block, not the last, of 16 zero bytes.
    pngChunk(png, "IDAT", std::string("\x78\x01\x00\x10\x00\xef\xff", 7) + std::string(16, '\0'));
    pngChunk(png, "IEND", "");
    return png;
}

// A whole 8-bit RGBA PNG of width by height, every pixel clear, its data in
// stored (uncompressed) deflate blocks: a picture any decoder takes.
inline std::string wholePng(std::uint32_t width, std::uint32_t height) {
    std::string png = "\x89PNG\r\n\x1a\n", header;
    bigEndian(header, width, 4);
    bigEndian(header, height, 4);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    pngChunk(png, "IHDR", header);
    const std::string rows(static_cast<std::size_t>(height) * (1 + 4 * std::size_t{width}), '\0');
    std::string z = "\x78\x01";
    for (std::size_t at = 0; at < rows.size() || at == 0; at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, rows.size() - at);
        z += static_cast<char>(at + n >= rows.size() ? 1 : 0);
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z += rows.substr(at, n);
    }
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : rows) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    bigEndian(z, (b << 16) | a, 4);
    pngChunk(png, "IDAT", z);
    pngChunk(png, "IEND", "");
    return png;
}

inline void jpegSegment(std::string& jpeg, int marker, const std::string& body) {
    jpeg += static_cast<char>(0xFF);
    jpeg += static_cast<char>(marker);
    bigEndian(jpeg, static_cast<std::uint32_t>(body.size() + 2), 2);
    jpeg += body;
}

// A baseline JPEG of width by height, three components at full resolution,
// one quantisation table and the standard Huffman tables it needs, and a
// little entropy-coded data; ended with its end marker or cut short there.
inline std::string jpeg(std::uint32_t width, std::uint32_t height, bool ended) {
    std::string jpeg = "\xFF\xD8";
    jpegSegment(jpeg, 0xE0, std::string("JFIF\0\x01\x01\x00\x00\x01\x00\x01\x00\x00", 14));
    jpegSegment(jpeg, 0xDB, std::string(1, '\0') + std::string(64, '\x01'));
    std::string frame = "\x08";
    bigEndian(frame, height, 2);
    bigEndian(frame, width, 2);
    frame += std::string("\x03\x01\x11\x00\x02\x11\x00\x03\x11\x00", 10);
    jpegSegment(jpeg, 0xC0, frame);
    // The DC and AC luminance tables of the standard's annex K, as class and number 0.
    const unsigned char dcCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    std::string dc(1, '\x00');
    dc.append(reinterpret_cast<const char*>(dcCounts), 16);
    for (int v = 0; v < 12; ++v) dc += static_cast<char>(v);
    jpegSegment(jpeg, 0xC4, dc);
    const unsigned char acCounts[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
    const unsigned char acValues[162] = {
        0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
        0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72,
        0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37,
        0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
        0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
        0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3,
        0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
        0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
        0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
    std::string ac(1, '\x10');
    ac.append(reinterpret_cast<const char*>(acCounts), 16);
    ac.append(reinterpret_cast<const char*>(acValues), sizeof acValues);
    jpegSegment(jpeg, 0xC4, ac);
    jpegSegment(jpeg, 0xDA, std::string("\x03\x01\x00\x02\x00\x03\x00\x00\x3f\x00", 10));
    jpeg += std::string(64, '\0');
    if (ended) jpeg += "\xFF\xD9";
    return jpeg;
}

}  // namespace bombs
