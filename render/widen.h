// Byte strings of the top-score file shown as the characters of the same code
// (Latin-1): every byte is one character, on any system's wide strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline std::wstring widen(const std::string& bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    for (char c : bytes) out += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return out;
}

// A file path as the system spells it (UTF-8) in the wide form the drawing
// layer's file functions take; a byte that is not UTF-8 becomes U+FFFD.
inline std::wstring widePath(const std::string& path) {
    std::wstring out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size();) {
        const auto b = static_cast<unsigned char>(path[i]);
        const int more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        std::uint32_t c = more == 0 ? b : more == 1 ? b & 0x1F : more == 2 ? b & 0x0F : b & 0x07;
        bool ok = more >= 0;
        for (int k = 1; ok && k <= more; ++k) {
            const std::size_t at = i + static_cast<std::size_t>(k);
            if (at >= path.size() || (static_cast<unsigned char>(path[at]) & 0xC0) != 0x80) ok = false;
            else c = (c << 6) | (static_cast<unsigned char>(path[at]) & 0x3F);
        }
        if (ok && more > 0) {
            static const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
            if (c < least[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) ok = false;
        }
        out += ok ? static_cast<wchar_t>(c) : L'\uFFFD';
        i += ok ? static_cast<std::size_t>(more) + 1 : 1;
    }
    return out;
}
