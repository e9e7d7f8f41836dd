// Byte strings of the top-score file shown as the characters of the same code
// (Latin-1): every byte is one character, on any system's wide strings.
#pragma once

#include <string>

inline std::wstring widen(const std::string& bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    for (char c : bytes) out += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return out;
}
