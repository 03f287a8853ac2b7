// Windows-1252 is written out here: Qt offers it only through ICU, which the build need not have.
#include "inifile/textcodec.h"

#include <cstdint>
#include <cstring>

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <utility>

namespace inifile {

namespace {

// Bytes 0x80 to 0x9F of Windows-1252; every other byte is the code point of its own value. The
// five bytes the code page leaves undefined stand for the C1 code points of their value.
constexpr std::array<char16_t, 32> kHigh1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

// The rest of the code page lies below U+2123: a table from there back to the bytes, 0 for
// none (no character of the table is held by byte 0).
constexpr std::array<unsigned char, 0x2123> kTo1252 = [] {
    std::array<unsigned char, 0x2123> t{};
    for (std::size_t i = 0; i < kHigh1252.size(); ++i)
        t[kHigh1252[i]] = static_cast<unsigned char>(0x80 + i);
    return t;
}();

// The byte that holds `c` in Windows-1252, or nothing.
std::optional<char> to1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    if (c >= kTo1252.size() || kTo1252[c] == 0)
        return std::nullopt;
    return char(kTo1252[c]);
}

// The character that stands for itself in Windows-1252: one byte of its own value.
bool isLatin1In1252(char16_t u)
{
    return u < 0x80 || (u >= 0xA0 && u <= 0xFF);
}

// Calls `f` with each code point of `text`; an unpaired surrogate is passed as itself.
template <typename F> void forEachCodePoint(QStringView text, F f)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            if (!f(QChar::surrogateToUcs4(c, text[i + 1])))
                return;
            ++i;
        } else if (!f(char32_t(c.unicode()))) {
            return;
        }
    }
}

} // namespace

QString EncodingName(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? QStringLiteral("UTF-8")
                                          : QStringLiteral("Windows-1252");
}

std::optional<QString> WideEncoding(std::string_view bytes)
{
    // UTF-32LE's mark begins with UTF-16LE's, so the longer marks are tried first.
    static const std::pair<std::string_view, const char*> marks[] = {
        {{"\xFF\xFE\x00\x00", 4}, "UTF-32LE"},
        {{"\x00\x00\xFE\xFF", 4}, "UTF-32BE"},
        {"\xFF\xFE", "UTF-16LE"},
        {"\xFE\xFF", "UTF-16BE"},
    };
    for (const auto& [mark, name] : marks)
        if (bytes.starts_with(mark))
            return QString::fromLatin1(name);
    // Without a mark: the characters of a case file's first line are nearly all below U+0100,
    // so in a wide encoding most of their high bytes are NUL and their low bytes are not. In
    // UTF-8 or Windows-1252 text a NUL byte is damage, never a pattern.
    const std::size_t sample = std::min<std::size_t>(bytes.size(), 256) / 4 * 4;
    if (sample == 0)
        return std::nullopt;
    std::array<std::size_t, 4> nul{};
    for (std::size_t i = 0; i < sample; ++i)
        nul[i % 4] += bytes[i] == '\0';
    const std::size_t each = sample / 4; // bytes at each position of four
    const auto all = [each](std::size_t n) { return n == each; };
    const auto most = [each](std::size_t n) { return 2 * n > each; };
    const auto none = [](std::size_t n) { return n == 0; };
    if (all(nul[2]) && all(nul[3]) && none(nul[0]))
        return QStringLiteral("UTF-32LE");
    if (all(nul[0]) && all(nul[1]) && none(nul[3]))
        return QStringLiteral("UTF-32BE");
    if (most(nul[1]) && most(nul[3]) && none(nul[0]) && none(nul[2]))
        return QStringLiteral("UTF-16LE");
    if (most(nul[0]) && most(nul[2]) && none(nul[1]) && none(nul[3]))
        return QStringLiteral("UTF-16BE");
    return std::nullopt;
}

TextEncoding DetectEncoding(std::string_view bytes)
{
    return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

QString Decode(std::string_view bytes, TextEncoding encoding)
{
    // ASCII is the same characters in both sets, and most names and values are ASCII.
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    if (encoding == TextEncoding::Utf8) {
        // Unlike QString::fromUtf8, a leading U+FEFF stays a character of the text.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                         QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    }
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? kHigh1252[b - 0x80] : char16_t(b));
    }
    return text;
}

QByteArray Encode(QStringView text, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8)
        return text.toUtf8();
    // One byte a character while every character stands for itself; else code point by code
    // point, a surrogate pair being one character.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return isLatin1In1252(c.unicode()); }))
        return text.toLatin1();
    QByteArray bytes;
    bytes.reserve(text.size());
    forEachCodePoint(text, [&bytes](char32_t c) {
        bytes.append(to1252(c).value_or('?'));
        return true;
    });
    return bytes;
}

bool EncodeInto(QStringView text, TextEncoding encoding, std::string& out)
{
    const std::size_t n = std::size_t(text.size());
    const char16_t* u = text.utf16();
    out.resize(n);
    char* o = out.data();
    std::size_t i = 0;
    for (; i < n && u[i] < 0x80; ++i)
        o[i] = char(u[i]); // the same byte in both sets
    if (i == n)
        return true;
    if (encoding == TextEncoding::Windows1252) {
        // One byte a character; no surrogate, paired or not, is one of the code page's.
        for (; i < n; ++i) {
            const auto byte = to1252(u[i]);
            if (!byte)
                return false;
            o[i] = *byte;
        }
        return true;
    }
    if (FirstUnencodable(text.sliced(qsizetype(i)), encoding))
        return false;
    const QByteArray rest = text.sliced(qsizetype(i)).toUtf8();
    out.resize(i);
    out.append(rest.constData(), std::size_t(rest.size()));
    return true;
}

std::optional<char32_t> FirstUnencodable(QStringView text, TextEncoding encoding)
{
    // UTF-8 holds everything but a surrogate; Windows-1252 at least its own Latin-1 part.
    const auto plain = [encoding](QChar c) {
        return encoding == TextEncoding::Utf8 ? !c.isSurrogate() : isLatin1In1252(c.unicode());
    };
    if (std::all_of(text.begin(), text.end(), plain))
        return std::nullopt;
    std::optional<char32_t> found;
    forEachCodePoint(text, [&found, encoding](char32_t c) {
        const bool fits =
            encoding == TextEncoding::Utf8 ? !QChar::isSurrogate(c) : to1252(c).has_value();
        if (!fits)
            found = c;
        return fits;
    });
    return found;
}

QString FoldCase(QStringView name, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8)
        return name.toString().toCaseFolded();
    QString folded = name.toString();
    for (QChar& c : folded) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
            c = QChar(char16_t(u - 0x20)); // ÷ (0xF7) is no letter; its neighbour is ×
        else if (u == 0x0161 || u == 0x0153 || u == 0x017E)
            c = QChar(char16_t(u - 1)); // š, œ, ž to Š, Œ, Ž
        else if (u == 0xFF)
            c = QChar(char16_t(0x0178)); // ÿ to Ÿ
    }
    return folded;
}

std::size_t WholeCharacterLength(std::string_view bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Windows1252)
        return bytes.size();
    // The last character's lead byte is at most three bytes from the end.
    std::size_t lead = bytes.size();
    while (lead > 0 && bytes.size() - lead < 4) {
        const auto b = static_cast<unsigned char>(bytes[--lead]);
        if (IsUtf8Continuation(b))
            continue;
        const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        return bytes.size() - lead < length ? lead : bytes.size();
    }
    return bytes.size();
}

} // namespace inifile
