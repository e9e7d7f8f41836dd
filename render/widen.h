// Bytes of the top-score file as characters: UTF-8 where the bytes are UTF-8
// throughout (a name typed in the game is plain letters, so it is too), else
// each byte the character of its code (Latin-1), as a hand-edited file in an
// older encoding always showed.
#pragma once

#include <string>

#include "platform/utf8.h"

inline std::wstring widen(const std::string& bytes) {
    std::wstring out;
    if (!decodeUtf8(bytes, out, true))
        for (char latin1 : bytes) out += static_cast<wchar_t>(static_cast<unsigned char>(latin1));
    return out;
}
