// Wide strings of the drawing contract (texts, file names) as the UTF-8 the
// libraries under the backends take, and back; a code point that is no
// character, or a byte that is no UTF-8, becomes U+FFFD.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline std::string utf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        auto c = static_cast<std::uint32_t>(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// UTF-8 text, as a system other than Windows spells its paths, in the wide
// form the drawing layer's file functions take.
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
