// Bytes of the top-score file as characters: UTF-8 where the bytes are UTF-8
// throughout (a name typed in the game is plain letters, so it is too), else
// each byte the character of its code (Latin-1), as a hand-edited file in an
// older encoding always showed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/utf8.h"

inline std::wstring widen(const std::string& bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        std::uint32_t c = 0;
        const int n = utf8At(bytes, i, &c);
        if (n == 0) {
            out.clear();
            for (char latin1 : bytes) out += static_cast<wchar_t>(static_cast<unsigned char>(latin1));
            return out;
        }
        appendWide(out, c);
        i += static_cast<std::size_t>(n);
    }
    return out;
}
