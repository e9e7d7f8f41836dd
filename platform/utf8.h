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

// The character that starts at bytes[i] in UTF-8 and how many bytes it
// takes; 0 where no character of UTF-8 starts (a stray or cut sequence, an
// overlong form, a surrogate, past U+10FFFF).
inline int utf8At(const std::string& bytes, std::size_t i, std::uint32_t* c) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const int more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0 || i + static_cast<std::size_t>(more) >= bytes.size()) return 0;
    std::uint32_t v = more == 0 ? b : more == 1 ? b & 0x1F : more == 2 ? b & 0x0F : b & 0x07;
    for (int k = 1; k <= more; ++k) {
        const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
        if ((next & 0xC0) != 0x80) return 0;
        v = (v << 6) | (next & 0x3F);
    }
    static const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (v < least[more] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    *c = v;
    return more + 1;
}

// One character onto a wide string: where wide characters are 16 bits
// (Windows), one past U+FFFF as its surrogate pair.
inline void appendWide(std::wstring& out, std::uint32_t c) {
    if (sizeof(wchar_t) == 2 && c > 0xFFFF) {
        out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        out += static_cast<wchar_t>(c);
    }
}

// The characters of UTF-8 bytes as a wide string. A byte that starts no
// character becomes U+FFFD, or, when `strict`, ends the reading: false, with
// `out` left empty.
inline bool decodeUtf8(const std::string& bytes, std::wstring& out, bool strict) {
    out.clear();
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        std::uint32_t c = 0xFFFD;
        const int n = utf8At(bytes, i, &c);
        if (n == 0 && strict) {
            out.clear();
            return false;
        }
        appendWide(out, n > 0 ? c : 0xFFFD);
        i += n > 0 ? static_cast<std::size_t>(n) : 1;
    }
    return true;
}

// UTF-8 text, as a system other than Windows spells its paths, in the wide
// form the drawing layer's file functions take; a byte that starts no
// character becomes U+FFFD.
inline std::wstring widePath(const std::string& path) {
    std::wstring out;
    decodeUtf8(path, out, false);
    return out;
}
