// UTF-8 as bytes, without Qt: whether a text is ASCII or valid UTF-8, for the case file's
// character sets and for morvane-cases, which checks its arguments before it loads Qt.
#pragma once

#include <string_view>

namespace inifile {

// True when every byte is below 0x80: the same characters in both character sets.
bool IsAscii(std::string_view bytes);
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no cut sequence.
bool IsValidUtf8(std::string_view bytes);
// A byte that continues a character begun before it.
constexpr bool IsUtf8Continuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

} // namespace inifile
