// UTF-8 as bytes, eight ASCII bytes at a time, on no library at all.
#include "inifile/utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace inifile {

namespace {

// Runs of ASCII, eight bytes at a time: where the first other byte is, or the size.
std::size_t asciiPrefix(std::string_view bytes)
{
    const char* p = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    std::uint64_t word;
    while (i + 8 <= n && (std::memcpy(&word, p + i, 8), (word & 0x8080808080808080u) == 0))
        i += 8;
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80)
        ++i;
    return i;
}

} // namespace

bool IsValidUtf8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        i += asciiPrefix(bytes.substr(i));
        if (i == n)
            break;
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0; // overlong below
            else if (b == 0xED)
                high = 0x9F; // surrogates above
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90; // overlong below
            else if (b == 0xF4)
                high = 0x8F; // beyond U+10FFFF above
        } else {
            return false; // a continuation byte alone, an overlong lead C0 or C1, or F5 to FF
        }
        if (n - i < length || p[i + 1] < low || p[i + 1] > high)
            return false;
        for (std::size_t k = 2; k < length; ++k)
            if (!IsUtf8Continuation(p[i + k]))
                return false;
        i += length;
    }
    return true;
}

bool IsAscii(std::string_view bytes)
{
    return asciiPrefix(bytes) == bytes.size();
}

} // namespace inifile
