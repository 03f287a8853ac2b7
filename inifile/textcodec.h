// The two character sets a case file can be in: UTF-8, or the Windows ANSI code page of western
// languages (Windows-1252), as files written on Windows are. Decides which one a file is in,
// converts exactly in both directions, and matches names without regard to case.
#pragma once

#include "inifile/utf8.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace inifile {

enum class TextEncoding
{
    Utf8,
    Windows1252
};

// "UTF-8" or "Windows-1252", for messages.
QString EncodingName(TextEncoding encoding);

// IsAscii and IsValidUtf8 are in inifile/utf8.h.
// UTF-8 when every byte is valid UTF-8 (so also for pure ASCII and for no bytes), else
// Windows-1252, which can read any byte.
TextEncoding DetectEncoding(std::string_view bytes);

// The name of the wide encoding the bytes are in ("UTF-16LE", "UTF-16BE", "UTF-32LE" or
// "UTF-32BE"), by a byte-order mark or, without one, by where the NUL bytes of their first
// characters stand; nothing for any other bytes. Such a file is no case file: read in either
// of the two sets it shows no text, and a write into it would damage it.
std::optional<QString> WideEncoding(std::string_view bytes);

// Bytes to text. UTF-8 bytes must be valid (a leading U+FEFF is kept as a character);
// Windows-1252 maps every byte, the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) to U+0081 and so on, as Windows does, so that they come back unchanged.
QString Decode(std::string_view bytes, TextEncoding encoding);
// Text to bytes, the exact inverse of Decode. The text must be encodable (FirstUnencodable).
QByteArray Encode(QStringView text, TextEncoding encoding);
// Encode into a buffer that the caller keeps from call to call, for lookups that should not
// allocate; false, with `out` unspecified, when FirstUnencodable would find a character.
bool EncodeInto(QStringView text, TextEncoding encoding, std::string& out);
// The first character (a whole code point; an unpaired surrogate stands for itself) that the
// encoding cannot hold, or nothing when the whole text can be stored.
std::optional<char32_t> FirstUnencodable(QStringView text, TextEncoding encoding);

// A name with its letter case taken out: two names are one exactly when their folds are equal.
// Windows-1252 folds as the code page upper-cases its own letters (a/A, ä/Ä, š/Š, œ/Œ, ÿ/Ÿ, ...;
// ß, µ and ƒ have no capital in it); UTF-8 by Unicode simple case folding.
QString FoldCase(QStringView name, TextEncoding encoding);

// How many of `bytes`, cut from valid text after any byte, make whole characters: all of them
// in Windows-1252, where every byte is a character; in UTF-8 all but a character cut short at
// the end.
std::size_t WholeCharacterLength(std::string_view bytes, TextEncoding encoding);

} // namespace inifile
