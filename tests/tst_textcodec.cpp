// The case file's two character sets: how a file's set is decided, the Windows-1252 table in both
// directions, what each set can hold, matching names without regard to case, and cutting a
// value without cutting a character.
#include "inifile/textcodec.h"

#include <QTest>

using inifile::TextEncoding;

Q_DECLARE_METATYPE(inifile::TextEncoding)

namespace {

constexpr auto kUtf8 = TextEncoding::Utf8;
constexpr auto k1252 = TextEncoding::Windows1252;

// Takes its size from the array type instead of looking for a terminator, so a zero byte inside a
// literal would be kept. N counts the literal's closing zero: "\xC3\xA9" has N = 3 and gives two
// bytes.
template <qsizetype N> QByteArray raw(const char (&bytes)[N])
{
    return QByteArray(bytes, N - 1);
}
// Borrows the bytes without copying them, so the result may not outlive `bytes`. The callers here
// pass it straight into one call on a local array.
std::string_view view(const QByteArray& bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

} // namespace

// QtTest runs the private slots in the order declared. A slot named with _data fills a table, and
// the slot of the same name without it then runs once for each row, reading the row with QFETCH.
// Slots without a table loop over the bytes or characters themselves.
class TestTextCodec : public QObject
{
    Q_OBJECT

  private slots:
    void detectEncoding_data();
    void detectEncoding();
    void windows1252Characters_data();
    void windows1252Characters();
    void windows1252RoundTripsEveryByte();
    void shortcutsAgreeWithTheFullConversion();
    void encode_data();
    void encode();
    void firstUnencodable_data();
    void firstUnencodable();
    void foldCase_data();
    void foldCase();
    void windows1252FoldAgreesWithUnicodeOnItsOwnCharacters();
    void wholeCharacterLength_data();
    void wholeCharacterLength();
};

void TestTextCodec::detectEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("expected");

    // An empty file and a plain ASCII one read the same in both sets, so the bytes cannot decide;
    // these two rows fix the tie in favour of UTF-8.
    QTest::newRow("no bytes") << QByteArray() << kUtf8;
    QTest::newRow("ASCII") << raw("[Default]\r\nTitle=Cafe\r\n") << kUtf8;
    QTest::newRow("UTF-8 accents") << raw("Title=Caf\xC3\xA9 \xC3\x84rger") << kUtf8;
    QTest::newRow("UTF-8 byte-order mark") << raw("\xEF\xBB\xBF[a]") << kUtf8;
    // Two rows up to the edge of what is valid: E0 A0 80 is 0x20 << 6 = U+0800, the first
    // character that needs three bytes. A smaller second byte after E0 is overlong, as in the row
    // E0 80 AF below.
    QTest::newRow("U+0800, lowest three bytes") << raw("\xE0\xA0\x80") << kUtf8;
    QTest::newRow("U+FFFF") << raw("\xEF\xBF\xBF") << kUtf8;
    QTest::newRow("U+10FFFF, highest") << raw("\xF4\x8F\xBF\xBF") << kUtf8;
    QTest::newRow("emoji") << raw("\xF0\x9F\x98\x80") << kUtf8;
    QTest::newRow("Windows-1252 e acute") << raw("Title=Caf\xE9") << k1252;
    // One byte of the code page in an otherwise UTF-8 file makes the whole file Windows-1252.
    QTest::newRow("mixed") << raw("Title=Caf\xC3\xA9\r\nName=\xE9t\xE9") << k1252;
    QTest::newRow("continuation byte alone") << raw("a\x80z") << k1252;
    // The four overlong rows spell a character in more bytes than it needs: C0 AF would be 0x2F,
    // C1 BF 0x7F, E0 80 AF 0x2F again and F0 8F BF BF 0xFFFF. UTF-8 forbids such forms, so
    // detection has to check values as well as the pattern of lead and continuation bytes.
    QTest::newRow("overlong two bytes") << raw("\xC0\xAF") << k1252;
    QTest::newRow("overlong C1 lead") << raw("\xC1\xBF") << k1252;
    QTest::newRow("overlong three bytes") << raw("\xE0\x80\xAF") << k1252;
    QTest::newRow("overlong four bytes") << raw("\xF0\x8F\xBF\xBF") << k1252;
    // ED A0 80 has the shape of a three-byte character but works out at 0xD800, a surrogate, which
    // UTF-8 may not contain. The next row, F4 90 80 80, works out at 0x110000, one past the
    // highest code point.
    QTest::newRow("surrogate") << raw("\xED\xA0\x80") << k1252;
    QTest::newRow("above U+10FFFF") << raw("\xF4\x90\x80\x80") << k1252;
    QTest::newRow("lead F5") << raw("\xF5\x80\x80\x80") << k1252;
    // E2 announces three bytes and only two are there. That counts as invalid and not as a
    // character still to come, so detection needs the complete content; a block cut from a UTF-8
    // file could be taken for Windows-1252.
    QTest::newRow("sequence cut at the end") << raw("abc\xE2\x98") << k1252;
    QTest::newRow("sequence cut by ASCII") << raw("\xE2\x98z") << k1252;
    QTest::newRow("byte FF") << raw("\xFF") << k1252;
}

void TestTextCodec::detectEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, expected);

    QCOMPARE(inifile::DetectEncoding(view(bytes)), expected);
}

void TestTextCodec::windows1252Characters_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("codePoint");

    QTest::newRow("A") << 0x41 << 0x41;
    QTest::newRow("euro") << 0x80 << 0x20AC;
    // Five bytes, 81, 8D, 8F, 90 and 9D, have no character in the code page. Each decodes to the
    // control character of the same number, which lets it be written back unchanged.
    QTest::newRow("undefined 81") << 0x81 << 0x81;
    QTest::newRow("f with hook") << 0x83 << 0x192;
    QTest::newRow("ellipsis") << 0x85 << 0x2026;
    QTest::newRow("S caron") << 0x8A << 0x160;
    QTest::newRow("OE") << 0x8C << 0x152;
    QTest::newRow("undefined 8D") << 0x8D << 0x8D;
    QTest::newRow("Z caron") << 0x8E << 0x17D;
    QTest::newRow("undefined 8F") << 0x8F << 0x8F;
    QTest::newRow("undefined 90") << 0x90 << 0x90;
    QTest::newRow("left single quote") << 0x91 << 0x2018;
    QTest::newRow("em dash") << 0x97 << 0x2014;
    QTest::newRow("small tilde") << 0x98 << 0x2DC;
    QTest::newRow("trade mark") << 0x99 << 0x2122;
    QTest::newRow("s caron") << 0x9A << 0x161;
    QTest::newRow("oe") << 0x9C << 0x153;
    QTest::newRow("undefined 9D") << 0x9D << 0x9D;
    QTest::newRow("z caron") << 0x9E << 0x17E;
    QTest::newRow("Y diaeresis") << 0x9F << 0x178;
    QTest::newRow("no-break space") << 0xA0 << 0xA0;
    QTest::newRow("A diaeresis") << 0xC4 << 0xC4;
    QTest::newRow("e acute") << 0xE9 << 0xE9;
    QTest::newRow("y diaeresis") << 0xFF << 0xFF;
}

void TestTextCodec::windows1252Characters()
{
    QFETCH(int, byte);
    QFETCH(int, codePoint);

    const QByteArray bytes(1, char(byte));
    const QString text = inifile::Decode(view(bytes), k1252);
    QCOMPARE(text.size(), 1);
    QCOMPARE(int(text.at(0).unicode()), codePoint);
    QCOMPARE(inifile::Encode(text, k1252), bytes);
}

// Any byte a file holds must come back as it was, so no two bytes may decode alike.
void TestTextCodec::windows1252RoundTripsEveryByte()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = inifile::Decode(view(all), k1252);
    QCOMPARE(text.size(), 256);
    QVERIFY(!inifile::FirstUnencodable(text, k1252));
    QCOMPARE(inifile::Encode(text, k1252), all);
}

// Text of one character set's own plain characters (ASCII; Latin-1 in Windows-1252) takes a
// shortcut; each character alone must convert as it does beside one that forces the full
// conversion (a boundary off by one at 0x7F, 0x9F, 0xFF or a surrogate would show here).
void TestTextCodec::shortcutsAgreeWithTheFullConversion()
{
    const QString euro = QStringLiteral("\u20AC");
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const QString alone{QChar(char16_t(u))};
        const auto found = inifile::FirstUnencodable(alone, k1252);
        QCOMPARE(inifile::FirstUnencodable(alone + euro, k1252), found);
        if (!found)
            QCOMPARE(inifile::Encode(alone, k1252) + '\x80', inifile::Encode(alone + euro, k1252));
        // EncodeInto against the two it stands for; a high surrogate pairs with U+DC00 after it.
        for (const QString& text : {alone, u'a' + alone, alone + euro, alone + QChar(0xDC00)})
            for (const TextEncoding encoding : {k1252, kUtf8}) {
                std::string out = "stale";
                const bool encoded = inifile::EncodeInto(text, encoding, out);
                QCOMPARE(encoded, !inifile::FirstUnencodable(text, encoding));
                if (encoded)
                    QCOMPARE(QByteArray::fromStdString(out), inifile::Encode(text, encoding));
            }
    }
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        QCOMPARE(inifile::Decode({&byte, 1}, k1252),
                 inifile::Decode(std::string{byte, '\xE9'}, k1252).chopped(1));
        if (b < 0x80)
            QCOMPARE(inifile::Decode({&byte, 1}, kUtf8),
                     inifile::Decode(std::string{byte, '\xC3', '\xA9'}, kUtf8).chopped(1));
    }
}

void TestTextCodec::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");

    const QString word = QStringLiteral("\u00C4rger \u20AC \u0153uvre");
    QTest::newRow("Windows-1252") << word << k1252 << raw("\xC4rger \x80 \x9Cuvre");
    QTest::newRow("UTF-8") << word << kUtf8 << raw("\xC3\x84rger \xE2\x82\xAC \xC5\x93uvre");
    QTest::newRow("UTF-8 emoji") << QStringLiteral("\U0001F600") << kUtf8
                                 << raw("\xF0\x9F\x98\x80");
    // Decode must hand U+FEFF back as a character, so skipping a byte-order mark is not its job.
    // The "a" is a literal of its own because \xBFa would be read as a single hexadecimal escape.
    QTest::newRow("UTF-8 U+FEFF first") << QStringLiteral("\uFEFFa") << kUtf8
                                        << raw("\xEF\xBB\xBF"
                                               "a");
}

void TestTextCodec::encode()
{
    QFETCH(QString, text);
    QFETCH(TextEncoding, encoding);
    QFETCH(QByteArray, bytes);

    QCOMPARE(inifile::Encode(text, encoding), bytes);
    QCOMPARE(inifile::Decode(view(bytes), encoding), text);
}

void TestTextCodec::firstUnencodable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<int>("expected"); // -1: the whole text can be stored

    QTest::newRow("accents in 1252")
        << QStringLiteral("Caf\u00E9 \u00C4 \u0160 \u20AC") << k1252 << -1;
    QTest::newRow("undefined byte's character in 1252") << QStringLiteral("\u0081") << k1252 << -1;
    QTest::newRow("star in 1252") << QStringLiteral("Vierte \u2605 \u2606") << k1252 << 0x2605;
    QTest::newRow("A macron in 1252") << QStringLiteral("\u0100") << k1252 << 0x100;
    // U+0080 has no byte to go to, as 0x80 means the euro sign, whereas U+0081 above keeps byte
    // 81.
    QTest::newRow("C1 character 80 in 1252") << QStringLiteral("\u0080") << k1252 << 0x80;
    // The whole code point is reported, 0x1F600, and not 0xD83D, the first half of its surrogate
    // pair.
    QTest::newRow("emoji in 1252, whole") << QStringLiteral("ok\U0001F600") << k1252 << 0x1F600;
    QTest::newRow("star in UTF-8") << QStringLiteral("\u2605 \U0001F600") << kUtf8 << -1;
    QTest::newRow("unpaired high surrogate in UTF-8")
        << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b")) << kUtf8 << 0xD800;
    QTest::newRow("unpaired low surrogate in UTF-8") << QString(QChar(0xDC00)) << kUtf8 << 0xDC00;
    QTest::newRow("unpaired surrogate in 1252") << QString(QChar(0xD800)) << k1252 << 0xD800;
}

void TestTextCodec::firstUnencodable()
{
    QFETCH(QString, text);
    QFETCH(TextEncoding, encoding);
    QFETCH(int, expected);

    const auto found = inifile::FirstUnencodable(text, encoding);
    QCOMPARE(found ? int(*found) : -1, expected);
}

void TestTextCodec::foldCase_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");

    QTest::newRow("ASCII") << "Default"
                           << "dEFAULT" << true;
    QTest::newRow("A diaeresis") << QStringLiteral("\u00C4rger") << QStringLiteral("\u00E4rger")
                                 << true;
    QTest::newRow("e acute") << QStringLiteral("CAF\u00C9") << QStringLiteral("caf\u00E9") << true;
    QTest::newRow("thorn") << QStringLiteral("\u00DE") << QStringLiteral("\u00FE") << true;
    // These pairs do not lie 0x20 apart in the code page as the Latin-1 letters do: 8A and 9A, 8C
    // and 9C, 8E and 9E differ by 0x10, and 9F and FF by 0x60. Folding needs entries of its own
    // for them.
    QTest::newRow("s caron") << QStringLiteral("\u0160") << QStringLiteral("\u0161") << true;
    QTest::newRow("oe") << QStringLiteral("\u0152uvre") << QStringLiteral("\u0153UVRE") << true;
    QTest::newRow("z caron") << QStringLiteral("\u017D") << QStringLiteral("\u017E") << true;
    QTest::newRow("y diaeresis") << QStringLiteral("\u0178") << QStringLiteral("\u00FF") << true;
    // Neighbours in the code page that a shift by 0x20 would wrongly pair.
    QTest::newRow("division and multiplication")
        << QStringLiteral("\u00F7") << QStringLiteral("\u00D7") << false;
    QTest::newRow("y diaeresis and sharp s")
        << QStringLiteral("\u00FF") << QStringLiteral("\u00DF") << false;
    // Folding keeps the length: sharp s is not spread out to two letters.
    QTest::newRow("sharp s is no SS") << QStringLiteral("Stra\u00DFe") << "STRASSE" << false;
    QTest::newRow("accent matters") << QStringLiteral("\u00E9") << "e" << false;
    QTest::newRow("Cyrillic, UTF-8 only")
        << QStringLiteral("\u0414\u043E\u043C") << QStringLiteral("\u0434\u041E\u041C") << true;
    QTest::newRow("no-break space is no space") << QStringLiteral("a\u00A0b") << "a b" << false;
}

void TestTextCodec::foldCase()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);

    for (const TextEncoding encoding : {k1252, kUtf8}) {
        if (inifile::FirstUnencodable(a + b, encoding))
            continue; // only a UTF-8 file can hold the name
        QCOMPARE(inifile::FoldCase(a, encoding) == inifile::FoldCase(b, encoding), same);
    }
}

// A typo in the code page's own table shows up as a pair of its characters that Unicode matches
// differently.
void TestTextCodec::windows1252FoldAgreesWithUnicodeOnItsOwnCharacters()
{
    QList<QString> decoded;
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        decoded.append(inifile::Decode({&byte, 1}, k1252));
    }
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const bool byCodePage =
                inifile::FoldCase(decoded[a], k1252) == inifile::FoldCase(decoded[b], k1252);
            const bool byUnicode =
                inifile::FoldCase(decoded[a], kUtf8) == inifile::FoldCase(decoded[b], kUtf8);
            if (byCodePage != byUnicode)
                QFAIL(qPrintable(QStringLiteral("bytes %1 and %2 match differently")
                                     .arg(a, 2, 16, QChar(u'0'))
                                     .arg(b, 2, 16, QChar(u'0'))));
        }
}

void TestTextCodec::wholeCharacterLength_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<int>("expected");

    QTest::newRow("empty") << QByteArray() << kUtf8 << 0;
    QTest::newRow("ASCII") << raw("abc") << kUtf8 << 3;
    QTest::newRow("1252, every byte a character") << raw("a\xE9\xC3") << k1252 << 3;
    QTest::newRow("two bytes whole") << raw("a\xC3\xA9") << kUtf8 << 3;
    // A lead byte without its followers is left out of the count: "a" and C3 give 1. Under
    // Windows-1252 the same C3 is a full character, as the row above with E9 C3 shows.
    QTest::newRow("two bytes cut") << raw("a\xC3") << kUtf8 << 1;
    QTest::newRow("three bytes whole") << raw("\xE2\x98\x85") << kUtf8 << 3;
    QTest::newRow("three bytes cut after two") << raw("a\xE2\x98") << kUtf8 << 1;
    QTest::newRow("four bytes whole") << raw("\xF0\x9F\x98\x80") << kUtf8 << 4;
    QTest::newRow("four bytes cut after three") << raw("z\xF0\x9F\x98") << kUtf8 << 1;
    // Only the unfinished character at the end is dropped; the three-byte star before it still
    // counts, so four bytes give 3.
    QTest::newRow("cut after a whole one") << raw("\xE2\x98\x85\xE2") << kUtf8 << 3;
}

void TestTextCodec::wholeCharacterLength()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(int, expected);

    QCOMPARE(int(inifile::WholeCharacterLength(view(bytes), encoding)), expected);
}

// The codec needs neither an event loop nor a window, so this main creates no application object.
QTEST_APPLESS_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
