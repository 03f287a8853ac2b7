// inifile::IniFile against the private-profile rules: integers, reading, section listing,
// writing (checked against the exact bytes of the file), round trips, failed saves, and the
// checks that decide what can be stored.
#include "inifile/filelock.h"
#include "inifile/inifile.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <sys/stat.h>

using inifile::IniFile;
using inifile::TextEncoding;

Q_DECLARE_METATYPE(inifile::TextEncoding)

namespace {

// A file that is missing or cannot be opened gives the same empty array as an empty file. The
// callers expect bytes, so such a failure shows up as a mismatch in their comparison.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Opened without QIODevice::Text, so CR, LF and NUL reach the disk exactly as given. Truncate
// drops what the path held before, which loadsOnFirstCallOnly needs when it writes the same file
// twice.
bool putFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Bytes and text from a literal that may hold NUL.
template <qsizetype N> QByteArray raw(const char (&bytes)[N])
{
    // N counts the NUL that closes the literal, so N - 1 leaves just that one out. raw("a\0b") has
    // N = 4 and gives three bytes, where a plain conversion from const char* would stop after "a".
    return QByteArray(bytes, N - 1);
}
template <qsizetype N> QString text(const char (&bytes)[N])
{
    // The length is passed for the same reason as in raw, but the bytes are decoded as UTF-8:
    // text("a\0b") is three characters with U+0000 in the middle.
    return QString::fromUtf8(bytes, N - 1);
}

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

  private slots:
    void parseInteger_data();
    void parseInteger();
    void reading_data();
    void reading();
    void sections_data();
    void sections();
    void missingFile();
    void loadsOnFirstCallOnly();
    void writing_data();
    void writing();
    void updateFileOnlyWithPendingWrites();
    void roundTrip_data();
    void roundTrip();
    void failedUpdate_data();
    void failedUpdate();
    void textOutsideTheCharacterSet_data();
    void textOutsideTheCharacterSet();
    void sectionNameProblem_data();
    void sectionNameProblem();
    void valueProblem_data();
    void valueProblem();
    void damagedFile();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void saveJudgesTheFolderAtTheLinksEnd_data();
    void saveJudgesTheFolderAtTheLinksEnd();

  private:
    // Stores `value` under `section` in a new file in `encoding` and reads it back through a
    // fresh object.
    void checkRoundTrip(const QString& section, const QString& value, TextEncoding encoding);
};

// A failed QVERIFY or QCOMPARE in here returns from this helper only, and the calling test goes
// on. The callers make this their last statement, so nothing runs on after a failure.
void TestIniFile::checkRoundTrip(const QString& section, const QString& value,
                                 TextEncoding encoding)
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("case.ini"));
    if (encoding == TextEncoding::Windows1252)
        QVERIFY(putFile(path, "; caf\xE9\r\n")); // a file does not exist yet: UTF-8
    {
        // The writing object lives in a block of its own and is gone before the reading starts, so
        // what is read below can only come from the file. Cells is written after the value under
        // test: if that value spilled over its line, Cells would be lost or changed.
        IniFile ini(path);
        ini.WriteString(section, QStringLiteral("Title"), value);
        ini.WriteString(section, QStringLiteral("Cells"), QStringLiteral("x"));
        ini.UpdateFile();
    }
    IniFile ini(path);
    // In the Windows-1252 case the seeded comment keeps its \xE9 byte, which is no valid UTF-8
    // before a CR. The file is therefore still recognised as Windows-1252 when section and value
    // are plain ASCII.
    QCOMPARE(ini.Encoding(), encoding);
    QCOMPARE(ini.ReadString(section, QStringLiteral("Title"), QStringLiteral("<none>")), value);
    QCOMPARE(ini.ReadString(section, QStringLiteral("Cells"), QStringLiteral("<none>")),
             QStringLiteral("x"));
    QStringList names;
    ini.ReadSections(names);
    // Exactly one section may be listed. A name such as "[a[b" or a value such as "[not a
    // section]" that was taken for a header of its own would add a second entry or change this
    // one.
    QCOMPARE(names, QStringList{section});
}

// ParseInteger, and ReadInteger of the same text stored as a value.
void TestIniFile::parseInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    const auto ok = [](const char* tag, const QString& t, int v) {
        QTest::newRow(tag) << t << true << v;
    };
    // The 0 only fills the column. With valid false, parseInteger expects no value at all, which
    // keeps a refused text apart from a text that really means 0.
    const auto bad = [](const char* tag, const QString& t) {
        QTest::newRow(tag) << t << false << 0;
    };
    ok("8", "8", 8);
    ok("+8", "+8", 8);
    ok("08", "08", 8);
    ok("$8", "$8", 8);
    ok("x8", "x8", 8);
    ok("X8", "X8", 8);
    ok("0x8", "0x8", 8);
    ok("0X8", "0X8", 8);
    ok("-3", "-3", -3);
    ok("leading space", " 8", 8);
    ok("spaces then sign", "   -8", -8);
    ok("0", "0", 0);
    ok("-0", "-0", 0);
    ok("largest", "2147483647", 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the literal with a minus
    // sign in front would have a wider type.
    ok("smallest", "-2147483648", -2147483647 - 1);
    ok("leading zeros decimal", "0000000000002147483647", 2147483647);
    ok("hex letters", "$aBcD", 0xabcd);
    // Hex digits give a 32-bit pattern, not a magnitude: $FFFFFFFF is -1 and $80000000 is the
    // smallest int. Decimal text has no such second half, and 2147483648 is refused further down.
    ok("$FFFFFFFF", "$FFFFFFFF", -1);
    ok("$7FFFFFFF", "$7FFFFFFF", 2147483647);
    ok("$80000000", "$80000000", -2147483647 - 1);
    ok("-$8", "-$8", -8);
    ok("-0x10", "-0x10", -16);
    // The sign applies after the pattern has become an int: $FFFFFFFF is -1, and negated it is 1.
    // In the next row the smallest int has no positive counterpart, so its negation wraps round to
    // itself.
    ok("-$FFFFFFFF", "-$FFFFFFFF", 1);
    ok("-$80000000", "-$80000000", -2147483647 - 1);
    // Nine digits, yet only eight of them count: leading zeros do not use up the 32 bits.
    // $100000000 also has nine digits but needs a 33rd bit, so it is among the refused rows.
    ok("$000000008", "$000000008", 8);
    ok("hex zeros", "0x00000000000", 0);
    bad("8a", "8a");
    bad("eight", "eight");
    bad("empty", "");
    bad("only spaces", "   ");
    bad("0x", "0x");
    bad("$", "$");
    bad("-", "-");
    bad("-$", "-$");
    // Blanks are skipped in front but not behind. The stored half of the test sees the blank too,
    // because WriteString puts quotes round a value with a blank at its edge and reading keeps
    // what stands inside them.
    bad("trailing space", "8 ");
    // Only spaces may lead. A tab is refused, although the file format itself trims tabs round
    // names and values.
    bad("leading tab", "\t8");
    bad("two signs", "+-8");
    bad("sign after prefix", "$-8");
    bad("space after sign", "- 8");
    bad("2147483648", "2147483648");
    bad("-2147483649", "-2147483649");
    bad("huge", "99999999999999999999999");
    bad("$100000000", "$100000000");
    bad("hex digit g", "$1g");
    // The prefix is a single 0 followed by x. After two zeros the text is already a decimal
    // number, and x is no decimal digit.
    bad("00x8", "00x8");
    bad("exponent", "1e3");
    bad("decimal point", "1.0");
    // This is a digit by Unicode's rules, and QChar::isDigit would accept it, but only the ASCII
    // digits count here.
    bad("fullwidth digit", QStringLiteral("\uFF18"));
    // ReadInteger reads the stored bytes: no byte of another character may pass for ASCII.
    bad("no-break space first", QStringLiteral("\u00A08"));
    bad("digit then e acute", QStringLiteral("8\u00E9"));
    bad("superscript two", QStringLiteral("\u00B2"));
    bad("Arabic-Indic eight", QStringLiteral("\u0668"));
}

void TestIniFile::parseInteger()
{
    // Inside this function the column hides the helper template of the same name.
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const std::optional<int> expected = valid ? std::optional<int>(value) : std::nullopt;
    QCOMPARE(IniFile::ParseInteger(text), expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("case.ini"));
    {
        IniFile ini(path);
        ini.WriteString(QStringLiteral("Case"), QStringLiteral("Starcount"), text);
        ini.UpdateFile();
    }
    IniFile ini(path);
    // Section and key are asked for in another case than they were written in, so the lookup
    // without case is tested along the way. No row has -77 as its value, so getting -77 can only
    // mean that the default was used.
    QCOMPARE(ini.ReadInteger(QStringLiteral("case"), QStringLiteral("starcount"), -77),
             expected.value_or(-77));
}

// ReadString: what a line means, and the default when nothing matches.
void TestIniFile::reading_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // Rows that must find nothing expect this text. It has to stay the same as the default that
    // reading() passes to ReadString, or these rows fail.
    const QString def = QStringLiteral("<default>");
    const auto row = [](const char* tag, const QByteArray& file, const QString& section,
                        const QString& key, const QString& expected) {
        QTest::newRow(tag) << file << section << key << expected;
    };
    row("names without ASCII case", "[Case One]\r\nTiTlE=x\r\n", "case ONE", "title", "x");
    row("UTF-8 accents without case", "[\xC3\x84rger]\r\nK=x\r\n", "\u00E4RGER", "k", "x");
    // \xC4 before "r" is no valid UTF-8, so the whole file is read as Windows-1252, where \x8C is
    // U+0152. The name asked for has U+0153, the small form of the same letter.
    row("1252 accents without case", "[\xC4rger \x8C]\r\nk=x\r\n", "\u00E4rger \u0153", "k", "x");
    // The capital of \xFF is U+0178, which Windows-1252 keeps at \x9F. The two are not 0x20 apart
    // as \xC4 and \xE4 are, so folding by a fixed distance would miss this pair.
    row("1252 y diaeresis", "[\xFF]\r\nk=x\r\n", "\u0178", "k", "x");
    // Letters of other case before the first accent (the fuzzer found such names not found).
    row("1252 ASCII case before an accent", "[Caf\xE9 x]\r\nk=x\r\n", "cAF\u00C9 X", "k", "x");
    row("UTF-8 ASCII case before an accent", "[Caf\xC3\xA9 x]\r\nk=x\r\n", "cAF\u00C9 X", "k", "x");
    // A long s folds to "s": the key's first letter differs in its bytes but not folded.
    row("UTF-8 key with a long s", "[s]\r\n\xC5\xBFtarcount=5\r\n", "s", "starcount", "5");
    // \xDF and \xFF do lie 0x20 apart, like a capital and its small letter, but they are two
    // unrelated letters and must not match.
    row("1252 sharp s is no y diaeresis", "[\xDF]\r\nk=x\r\n", "\u00FF", "k", def);
    // The name asked for has no byte in the file's character set, so no section can match it, and
    // the answer is the default, not an error.
    row("1252 name outside the code page", "[\xC4]\r\nk=x\r\n", "\u2605", "k", def);
    row("blanks trimmed", "  [ \tCase\t ]  \r\n \t Title \t=\t  a b  \t\r\n", "Case", "Title",
        "a b");
    // The order matters: blanks outside the quotes go first, then one pair of quotes, and the
    // blanks that stood inside stay. That is how a value with blanks at its edges survives being
    // stored.
    row("double quotes removed", "[s]\r\nk= \" a \" \r\n", "s", "k", " a ");
    row("single quotes removed", "[s]\r\nk=' a '\r\n", "s", "k", " a ");
    row("one pair only", "[s]\r\nk=\"\"x\"\"\r\n", "s", "k", "\"x\"");
    row("mismatched quotes kept", "[s]\r\nk=\"x'\r\n", "s", "k", "\"x'");
    // One quote is both the first and the last character of the value, but it is no pair, so it
    // stays. The writing side relies on this and stores a lone quote without quoting it.
    row("lone quote kept", "[s]\r\nk=\"\r\n", "s", "k", "\"");
    row("inner quotes kept", "[s]\r\nk=a\"b\"\r\n", "s", "k", "a\"b\"");
    row("value after first =", "[s]\r\nk = a=b\r\n", "s", "k", "a=b");
    row("empty value", "[s]\r\nk=\r\n", "s", "k", "");
    row("blank value", "[s]\r\nk=  \t\r\n", "s", "k", "");
    row("comment skipped", "[s]\r\n;k=1\r\nk=2\r\n", "s", "k", "2");
    row("comment after blanks", "[s]\r\n \t;k=1\r\n", "s", "k", def);
    row("comment mark inside value", "[s]\r\nk=1 ;2\r\n", "s", "k", "1 ;2");
    row("line without =", "[s]\r\nk\r\n", "s", "k", def);
    row("key before first section", "k=1\r\n[s]\r\n", "s", "k", def);
    row("first duplicate section", "[s]\r\nk=1\r\n[S]\r\nk=2\r\nj=3\r\n", "s", "k", "1");
    // A second section of the same name is hidden as a whole. Its keys are not merged into the
    // first one, so j is not found even though the first section has no j.
    row("later duplicate ignored", "[s]\r\nk=1\r\n[S]\r\nk=2\r\nj=3\r\n", "s", "j", def);
    row("first duplicate key", "[s]\r\nk=1\r\nK=2\r\n", "s", "k", "1");
    // Without a closing bracket the name runs to the end of the line, here "s x", blank included.
    row("header without ]", "[s x\r\nk=1", "s x", "k", "1");
    row("text after ]", "[s] junk\r\nk=1", "s", "k", "1");
    row("name up to first ]", "[a]b]\r\nk=1", "a", "k", "1");
    row("CR", "[s]\rk=1\rj=2", "s", "j", "2");
    row("LF", "[s]\nk=1\nj=2", "s", "j", "2");
    row("CRLF", "[s]\r\nk=1\r\nj=2\r\n", "s", "k", "1");
    row("mixed line ends", "[s]\r\n\rk=1\n\r\nj=2\r", "s", "j", "2");
    row("BOM before first section", "\xEF\xBB\xBF[s]\r\nk=1", "s", "k", "1");
    // Only the first three bytes of a file can be a byte order mark. Here the line does not begin
    // with "[", so it is no header, and k=1 still belongs to section t.
    row("BOM elsewhere is text", "[t]\r\n\xEF\xBB\xBF[s]\r\nk=1", "s", "k", def);
    row("NUL in value", raw("[s]\r\nk=a\0b\r\n"), "s", "k", text("a\0b"));
    row("NUL in name", raw("[s\0t]\r\nk\0=1\r\n"), text("s\0t"), text("k\0"), "1");
    row("UTF-8", "[Stra\u00DFe]\r\nTitel=Gr\u00FC\u00DFe \u661F\r\n", "Stra\u00DFe", "Titel",
        "Gr\u00FC\u00DFe \u661F");
    // \xFF never occurs in UTF-8, which makes this file Windows-1252. \x80 is then the euro sign,
    // and \x81, which that code page leaves undefined, becomes the control character U+0081.
    row("no UTF-8: Windows-1252", "[s]\r\nk=a\xFF\x80\x81\r\n", "s", "k", "a\u00FF\u20AC\u0081");
    // The character set is decided once for the whole file. On their own the bytes of k are a
    // valid UTF-8 e acute, but the lone \xE9 of j rules UTF-8 out, so k reads as two letters.
    row("one bad byte makes all 1252", "[s]\r\nk=\xC3\xA9\r\nj=\xE9", "s", "k", "\u00C3\u00A9");
    row("missing section", "[s]\r\nk=1\r\n", "t", "k", def);
    row("missing key", "[s]\r\nk=1\r\n", "s", "j", def);
    row("2047 bytes kept", "[s]\r\nk=" + QByteArray(2047, 'v'), "s", "k", QString(2047, u'v'));
    row("cut to 2047 bytes", "[s]\r\nk=" + QByteArray(2048, 'v') + 'w', "s", "k",
        QString(2047, u'v'));
    // The last character takes bytes 2047 and 2048. Cutting at 2047 would leave half of it, so the
    // cut moves back to 2046.
    row("UTF-8 cut before a character", "[s]\r\nk=" + QByteArray(2046, 'v') + "\xC3\xA9", "s", "k",
        QString(2046, u'v'));
    // With one byte for each character, the first accented letter is byte 2047 and stays, and the
    // second one is dropped.
    row("1252 cut at 2047 characters", "[s]\r\nk=" + QByteArray(2046, 'v') + "\xE9\xE9", "s", "k",
        QString(2046, u'v') + QChar(0xE9));
    // The quotes do not count towards the limit. The value holds 2048 characters inside them and
    // loses only the w. Cutting first would remove the closing quote, and the opening one would
    // then be left in the result.
    row("cut after unquoting", "[s]\r\nk=\"" + QByteArray(2047, 'v') + "w\"", "s", "k",
        QString(2047, u'v'));
}

void TestIniFile::reading()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("case.ini"));
    QVERIFY(putFile(path, file));
    IniFile ini(path);
    QCOMPARE(ini.ReadString(section, key, QStringLiteral("<default>")), expected);
}

// ReadSections: file order, each name once, through a buffer of 16,384 bytes.
void TestIniFile::sections_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("file order") << QByteArray("[b]\r\n[a]\r\nk=1\r\n[c]")
                                << QStringList{"b", "a", "c"};
    // The second and third spelling of Case are the same name, so the list keeps one entry,
    // spelled as the file has it first.
    QTest::newRow("duplicates once, first spelling")
        << QByteArray("[Case]\r\n[x]\r\n[CASE]\r\n[case]\r\n") << QStringList{"Case", "x"};
    QTest::newRow("trimmed, up to ]") << QByteArray(" [ a ] x\r\n[\tb") << QStringList{"a", "b"};
    QTest::newRow("lines before first section")
        << QByteArray("k=1\r\n;c\r\n[a]\r\n") << QStringList{"a"};
    QTest::newRow("BOM") << QByteArray("\xEF\xBB\xBF[a]\r\n") << QStringList{"a"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("no header") << QByteArray("k=1\r\n") << QStringList{};
    // Each name takes its UTF-8 bytes and a terminator; 16,383 bytes are there for them.
    const QString wide = QStringLiteral("\u00FC").repeated(4095); // 8190 bytes
    // 8190 + 1 bytes for the first name and 8191 + 1 for the second make 16,383, the whole room.
    QTest::newRow("buffer exactly full")
        << ('[' + wide.toUtf8() + "]\r\n[" + QByteArray(8191, 'b') + ']')
        << QStringList{wide, QString(8191, u'b')};
    // One more byte in the second name makes 8191 + 8193 = 16,384. The name is left out whole, not
    // cut short.
    QTest::newRow("one byte over")
        << ('[' + wide.toUtf8() + "]\r\n[" + QByteArray(8192, 'b') + ']') << QStringList{wide};
    // The last name would need only two bytes and there is room for them, but the list ends at the
    // first name that does not fit.
    QTest::newRow("no name after one that does not fit")
        << ('[' + wide.toUtf8() + "]\r\n[" + QByteArray(8192, 'b') + "]\r\n[c]")
        << QStringList{wide};
    QTest::newRow("16382 bytes fit alone")
        << ('[' + QByteArray(16382, 'n') + ']') << QStringList{QString(16382, u'n')};
    // The name and its terminator need 16,384 bytes. As it comes first and the list ends there,
    // nothing is listed, not even the short name after it.
    QTest::newRow("16383 bytes do not")
        << ('[' + QByteArray(16383, 'n') + "]\r\n[c]") << QStringList{};
    // In Windows-1252 every character is one byte, accented or not.
    QTest::newRow("1252: 16382 accented characters fit alone")
        << ('[' + QByteArray(16382, '\xFC') + ']') << QStringList{QString(16382, QChar(0xFC))};
    QTest::newRow("1252: 16383 do not")
        << ('[' + QByteArray(16383, '\xFC') + "]\r\n[c]") << QStringList{};
    // The third and fourth header repeat the first two once case is folded, accents included, so
    // three names remain.
    QTest::newRow("1252 names in file order, without case")
        << QByteArray("[\xC4rger]\r\n[\xE9t\xE9]\r\n[\xE4RGER]\r\n[\xC9T\xC9]\r\n[\x9Cuvre]")
        << QStringList{QStringLiteral("\u00C4rger"), QStringLiteral("\u00E9t\u00E9"),
                       QStringLiteral("\u0153uvre")};
    QTest::newRow("UTF-8 names without case")
        << QByteArray("[\xC3\x84rger]\r\n[\xC3\xA4RGER]\r\n[\xC5\x93uvre]\r\n[\xC5\x92UVRE]")
        << QStringList{QStringLiteral("\u00C4rger"), QStringLiteral("\u0153uvre")};
}

void TestIniFile::sections()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("case.ini"));
    QVERIFY(putFile(path, file));
    IniFile ini(path);
    // The entry put in beforehand shows that ReadSections replaces the list and does not append to
    // it.
    QStringList names{QStringLiteral("stale")};
    ini.ReadSections(names);
    QCOMPARE(names, expected);
}

// A missing file is no error for reading: strings and integers give the caller's default and the
// section list is empty. Neither reading nor destroying an object with a write still waiting may
// create the file.
void TestIniFile::missingFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("case.ini"));
    {
        IniFile ini(path);
        QCOMPARE(ini.ReadString("Case", "Title", "Unnamed"), QStringLiteral("Unnamed"));
        QCOMPARE(ini.ReadInteger("Case", "Starcount", 6), 6);
        QStringList names{QStringLiteral("stale")};
        ini.ReadSections(names);
        QVERIFY(names.isEmpty());
        ini.WriteString("Case", "Title", "never stored"); // dropped with the object
    }
    QVERIFY(!QFileInfo::exists(path));
}

void TestIniFile::loadsOnFirstCallOnly()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("case.ini"));
    IniFile ini(path); // the file does not exist yet: constructing reads nothing
    QVERIFY(putFile(path, "[Case]\r\nTitle=first\r\n"));
    QCOMPARE(ini.ReadString("Case", "Title", ""), QStringLiteral("first"));
    // The file changes behind an object that has read it already. That object goes on answering
    // from what it loaded, and only a new one sees the new title.
    QVERIFY(putFile(path, "[Case]\r\nTitle=second\r\n"));
    QCOMPARE(ini.ReadString("Case", "Title", ""), QStringLiteral("first"));
    QCOMPARE(IniFile(path).ReadString("Case", "Title", ""), QStringLiteral("second"));
}

// WriteString and UpdateFile, against the exact bytes of the file. Each write is
// {section, key, value}; `before` is absent when `exists` is false.
void TestIniFile::writing_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QList<QStringList>>("writes");
    QTest::addColumn<QByteArray>("after");
    using W = QList<QStringList>;
    QTest::newRow("new file")
        << false << QByteArray()
        << W{{"Case 1", "Title", "First"}, {"Case 1", "Starcount", "6"}, {"Case 1", "Cells", "ab"}}
        << QByteArray("[Case 1]\r\nTitle=First\r\nStarcount=6\r\nCells=ab\r\n");
    // Lines that are not written keep their bytes and their line ends; written lines end as
    // the file's first line does, so an LF file (edited on Linux, kept in git) stays LF.
    QTest::newRow("LF file, section appended after a last line without end")
        << true << QByteArray("[a]\nk=1") << W{{"b", "k", "2"}}
        << QByteArray("[a]\nk=1\n[b]\nk=2\n");
    QTest::newRow("LF file, key replaced and key added")
        << true << QByteArray("; mine\n[a]\nk=1\nz=0\n\n[b]\nk=1\n")
        << W{{"a", "k", "2"}, {"a", "j", "3"}}
        << QByteArray("; mine\n[a]\nk=2\nz=0\nj=3\n\n[b]\nk=1\n");
    QTest::newRow("CRLF file without a last line end, key added to the last section")
        << true << QByteArray("[a]\r\nk=1") << W{{"a", "j", "2"}}
        << QByteArray("[a]\r\nk=1\r\nj=2\r\n");
    QTest::newRow("untouched last line keeps having no end")
        << true << QByteArray("[a]\nk=1\n; end") << W{{"a", "k", "2"}}
        << QByteArray("[a]\nk=2\n; end");
    QTest::newRow("section appended after trailing lines")
        << true << QByteArray("[a]\r\nk=1\r\n\r\n; end\r\n") << W{{"b", "k", "2"}}
        << QByteArray("[a]\r\nk=1\r\n\r\n; end\r\n[b]\r\nk=2\r\n");
    QTest::newRow("key after last key line")
        << true << QByteArray("[a]\r\nk=1\r\n; note\r\nno key\r\n\r\n[b]\r\nk=1\r\n")
        << W{{"A", "j", "2"}}
        << QByteArray("[a]\r\nk=1\r\nj=2\r\n; note\r\nno key\r\n\r\n[b]\r\nk=1\r\n");
    QTest::newRow("key right after header")
        << true << QByteArray("[a]\r\n; note\r\n[b]\r\n") << W{{"a", "k", "v"}}
        << QByteArray("[a]\r\nk=v\r\n; note\r\n[b]\r\n");
    QTest::newRow("new keys in written order")
        << true << QByteArray("[a]\r\nx=0\r\n\r\n") << W{{"a", "k1", "1"}, {"a", "k2", "2"}}
        << QByteArray("[a]\r\nx=0\r\nk1=1\r\nk2=2\r\n\r\n");
    QTest::newRow("replaced in place, stored case kept")
        << true << QByteArray("[Case]\r\n  TITLE = \"old\" \r\nz=1\r\n")
        << W{{"case", "Title", "new"}} << QByteArray("[Case]\r\nTITLE=new\r\nz=1\r\n");
    QTest::newRow("same key twice on one object")
        << false << QByteArray() << W{{"a", "k", "1"}, {"A", "K", "2"}}
        << QByteArray("[a]\r\nk=2\r\n");
    QTest::newRow("first duplicates written")
        << true << QByteArray("[a]\r\nk=1\r\nK=2\r\n[A]\r\nk=3\r\n") << W{{"a", "k", "4"}}
        << QByteArray("[a]\r\nk=4\r\nK=2\r\n[A]\r\nk=3\r\n");
    QTest::newRow("unknown lines kept")
        << true << raw("junk=1\r\n\xFF\xFE\0 raw \r\n[a]\r\n;c\r\n\tweird \xC3\r\n")
        << W{{"a", "k", "v"}}
        << raw("junk=1\r\n\xFF\xFE\0 raw \r\n[a]\r\nk=v\r\n;c\r\n\tweird \xC3\r\n");
    QTest::newRow("mixed line ends kept, the written line ends as the first")
        << true << QByteArray("x\r[a]\nk=1\r\n\r") << W{{"a", "k", "2"}}
        << QByteArray("x\r[a]\nk=2\r\r");
    QTest::newRow("mixed line ends, CRLF first")
        << true << QByteArray("[a]\r\nk=1\nz=1\n") << W{{"a", "k", "2"}, {"b", "k", "3"}}
        << QByteArray("[a]\r\nk=2\r\nz=1\n[b]\r\nk=3\r\n");
    // Lines longer than the eight bytes that are looked for a line end at once, with the end
    // at every place in the last eight.
    QTest::newRow("long lines, each line end")
        << true
        << QByteArray("; comment 1\r[section]\n; note 12345\r\nkey of the case=1\n"
                      "; no end after this line")
        << W{{"section", "key of the case", "2"}}
        << QByteArray("; comment 1\r[section]\n; note 12345\r\nkey of the case=2\r"
                      "; no end after this line");
    QTest::newRow("BOM kept") << true << QByteArray("\xEF\xBB\xBF[a]\r\nk=1") << W{{"a", "k", "2"}}
                              << QByteArray("\xEF\xBB\xBF[a]\r\nk=2\r\n");
    QTest::newRow("header without ] kept")
        << true << QByteArray("[a\r\n") << W{{"a", "k", "1"}} << QByteArray("[a\r\nk=1\r\n");
    QTest::newRow("quoted only when needed")
        << false << QByteArray()
        << W{{"a", "k1", " x"},
             {"a", "k2", "'q'"},
             {"a", "k3", "\""},
             {"a", "k4", "a\"b\""},
             {"a", "k5", ""}}
        << QByteArray("[a]\r\nk1=\" x\"\r\nk2=\"'q'\"\r\nk3=\"\r\nk4=a\"b\"\r\nk5=\r\n");
    QTest::newRow("UTF-8") << false << QByteArray()
                           << W{{"Stra\u00DFe", "Titel", "Gr\u00FC\u00DFe"}}
                           << QByteArray("[Stra\u00DFe]\r\nTitel=Gr\u00FC\u00DFe\r\n");
    // The file's own character set, decided from its bytes, for everything written into it.
    QTest::newRow("Windows-1252 file")
        << true << raw("; F\xE4lle\r\n[\xC4rger]\r\nTitle=alt\r\n")
        << W{{"\u00C4RGER", "Title", "\u0152uvre \u00E0 deux \u20AC"},
             {"\u00C9p\u00E9e", "Title", "\u00DC"}}
        << raw("; F\xE4lle\r\n[\xC4rger]\r\nTitle=\x8Cuvre \xE0 deux \x80\r\n[\xC9p\xE9"
               "e]\r\nTitle=\xDC\r\n");
    QTest::newRow("UTF-8 file") << true << QByteArray("[\xC3\x84rger]\r\nTitle=alt\r\n")
                                << W{{"\u00E4RGER", "Title", "\u0152uvre"}}
                                << QByteArray("[\xC3\x84rger]\r\nTitle=\xC5\x92uvre\r\n");
    QTest::newRow("ASCII file is UTF-8")
        << true << QByteArray("[a]\r\nk=1\r\n") << W{{"a", "k", "\u00E9"}}
        << QByteArray("[a]\r\nk=\xC3\xA9\r\n");
    QTest::newRow("Windows-1252 file left with ASCII only")
        << true << raw("[a]\r\nk=\xE9\r\n") << W{{"a", "k", "e"}} << QByteArray("[a]\r\nk=e\r\n");
    QTest::newRow("Windows-1252 file that stays so")
        << true << raw("[a]\r\nk=\xE9\r\nj=\xE9\r\n") << W{{"a", "k", "\u00C3\u00A9"}}
        << raw("[a]\r\nk=\xC3\xA9\r\nj=\xE9\r\n");
    // A write of two words deletes the key: its line goes, every other byte stays.
    QTest::newRow("key deleted, the lines around it kept")
        << true << QByteArray("; c\n[a]\nk=1\nz=0\n\n[b]\nk=1\n") << W{{"A", "K"}}
        << QByteArray("; c\n[a]\nz=0\n\n[b]\nk=1\n");
    QTest::newRow("last line without end deleted")
        << true << QByteArray("[a]\r\nk=1\r\nz=0") << W{{"a", "z"}} << QByteArray("[a]\r\nk=1\r\n");
    QTest::newRow("deleted with its duplicates, in the first section only")
        << true << QByteArray("[a]\r\nk=1\r\nK=2\r\n[A]\r\nk=3\r\n") << W{{"a", "k"}}
        << QByteArray("[a]\r\n[A]\r\nk=3\r\n");
    QTest::newRow("missing key deleted: nothing changes")
        << true << QByteArray("[a]\nk=1") << W{{"a", "q"}, {"b", "k"}} << QByteArray("[a]\nk=1");
    QTest::newRow("key added after a deleted one")
        << true << QByteArray("[a]\r\nx=0\r\nk=1\r\n[b]\r\n") << W{{"a", "k"}, {"a", "j", "2"}}
        << QByteArray("[a]\r\nx=0\r\nj=2\r\n[b]\r\n");
    QTest::newRow("deleted after a key added behind it")
        << true << QByteArray("[a]\r\nk=1\r\n[b]\r\n") << W{{"a", "j", "2"}, {"a", "k"}}
        << QByteArray("[a]\r\nj=2\r\n[b]\r\n");
    QTest::newRow("added, then deleted: the file as it was")
        << true << QByteArray("[a]\r\nk=1") << W{{"a", "j", "2"}, {"a", "j"}}
        << QByteArray("[a]\r\nk=1");
    QTest::newRow("replaced, then deleted")
        << true << QByteArray("[a]\nk=1\nz=0\n") << W{{"a", "k", "5"}, {"a", "k"}}
        << QByteArray("[a]\nz=0\n");
    QTest::newRow("deleted, then written again: added anew")
        << true << QByteArray("[a]\nk=1\nz=0\n") << W{{"a", "k"}, {"a", "k", "2"}}
        << QByteArray("[a]\nz=0\nk=2\n");
    // The CR that stays before an empty LF line would join it into one CRLF: a blank line
    // stands between, and the first line, whose end later writes follow, keeps its CR.
    QTest::newRow("mixed line ends, the line between a CR and an empty LF line deleted")
        << true << QByteArray("[a]\r\nx\rk=1\n\nz=0") << W{{"a", "k"}}
        << QByteArray("[a]\r\nx\r \n\nz=0");
    QTest::newRow("first line ends in CR, the line after it deleted")
        << true << QByteArray("[a]\rk=1\n\nz=0\r") << W{{"a", "k"}, {"a", "z", "1"}}
        << QByteArray("[a]\r \n\nz=1\r");
}

void TestIniFile::writing()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(QList<QStringList>, writes);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("case.ini"));
    if (exists)
        QVERIFY(putFile(path, before));
    IniFile ini(path);
    for (const QStringList& w : writes) {
        if (w.size() == 2)
            ini.DeleteKey(w.at(0), w.at(1));
        else
            ini.WriteString(w.at(0), w.at(1), w.at(2));
    }
    ini.UpdateFile();
    QCOMPARE(fileBytes(path), after);
}

void TestIniFile::updateFileOnlyWithPendingWrites()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("case.ini"));
    IniFile(path).UpdateFile(); // nothing pending: no file made
    QVERIFY(!QFileInfo::exists(path));

    IniFile ini(path);
    ini.WriteInteger("Case", "Starcount", -42);
    ini.WriteInteger("Case", "Largest", 2147483647);
    ini.UpdateFile();
    QCOMPARE(fileBytes(path), QByteArray("[Case]\r\nStarcount=-42\r\nLargest=2147483647\r\n"));
    // Read-only now: another UpdateFile with nothing pending must not try to write.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    // The writes were used up by the first UpdateFile, so this one has nothing to store. If it
    // tried all the same, the read-only file would make it throw.
    ini.UpdateFile();
    IniFile reader(path);
    QCOMPARE(reader.ReadInteger("Case", "Starcount", 0), -42);
    // Having loaded the file to answer a read does not count as a pending write.
    reader.UpdateFile();
    QCOMPARE(fileBytes(path), QByteArray("[Case]\r\nStarcount=-42\r\nLargest=2147483647\r\n"));
}

// Awkward sections and values come back exactly as they were written.
void TestIniFile::roundTrip_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("value");
    QTest::addColumn<TextEncoding>("encoding");
    constexpr auto utf8 = TextEncoding::Utf8;
    constexpr auto cp1252 = TextEncoding::Windows1252;
    const QString c = QStringLiteral("Case");
    QTest::newRow("empty") << c << "" << utf8;
    QTest::newRow("leading blank") << c << " lead" << utf8;
    QTest::newRow("trailing blank") << c << "trail " << utf8;
    QTest::newRow("tabs around") << c << "\t tabs \t" << utf8;
    QTest::newRow("tab inside") << c << "a\tb" << utf8;
    QTest::newRow("double-quoted") << c << "\"dq\"" << utf8;
    QTest::newRow("single-quoted") << c << "'sq'" << utf8;
    QTest::newRow("two quotes") << c << "\"\"" << utf8;
    QTest::newRow("quoted blanks") << c << "\" x \"" << utf8;
    QTest::newRow("lone quote") << c << "'" << utf8;
    QTest::newRow("mixed quotes") << c << "\"mixed'" << utf8;
    QTest::newRow("= inside") << c << "a=b=c" << utf8;
    QTest::newRow("= first") << c << "=lead" << utf8;
    QTest::newRow("; first") << c << "; not a comment" << utf8;
    QTest::newRow("brackets") << c << "[not a section]" << utf8;
    QTest::newRow("non-ASCII") << c << QStringLiteral("Gr\u00FC\u00DFe \u661F \U0001F600") << utf8;
    // Here the mark stands after "Title=", not at the start of the file, so it is an ordinary
    // character of the value and must not be dropped.
    QTest::newRow("U+FEFF first") << c << QStringLiteral("\uFEFFbom") << utf8;
    QTest::newRow("controls") << c << "\x01\x1f\x7f" << utf8;
    QTest::newRow("2047 bytes") << c << QString(2047, u'v') << utf8;
    // The limit counts the stored form: 2043 letters and two blanks make 2045, and the pair of
    // quotes that the blanks call for makes 2047.
    QTest::newRow("2047 bytes quoted") << c << (' ' + QString(2043, u'v') + ' ') << utf8;
    QTest::newRow("name non-ASCII") << QStringLiteral("Stra\u00DFe \u661F") << "v" << utf8;
    QTest::newRow("name ; inside") << QStringLiteral("a;b") << "v" << utf8;
    QTest::newRow("name ; first") << QStringLiteral(";a") << "v" << utf8;
    QTest::newRow("name = inside") << QStringLiteral("k=v") << "v" << utf8;
    QTest::newRow("name [ first") << QStringLiteral("[a[b") << "v" << utf8;
    QTest::newRow("name tab inside") << QStringLiteral("a\tb") << "v" << utf8;
    QTest::newRow("name controls") << QStringLiteral("a\x01\x1f\x7f") << "v" << utf8;
    // Quotes are removed from values only; in a section name they are part of the name.
    QTest::newRow("name quoted") << QStringLiteral("\"q\"") << "v" << utf8;
    // Only ASCII blanks are trimmed from names. QString::trimmed would also remove the no-break
    // space, and the section would then come back under another name.
    QTest::newRow("name no-break space") << QStringLiteral("x\u00A0") << "v" << utf8;
    QTest::newRow("name U+FEFF first") << QStringLiteral("\uFEFFname") << "v" << utf8;
    QTest::newRow("name 16382 bytes") << QString(16382, u'n') << "v" << utf8;
    QTest::newRow("1252 accents") << QStringLiteral("\u00C4rger")
                                  << QStringLiteral("\u0152uvre \u00E0 deux \u20AC") << cp1252;
    // Windows-1252 assigns no character to these five bytes. Each one is paired with the control
    // character of the same number in both directions, so nothing is lost.
    QTest::newRow("1252 undefined bytes")
        << c << QStringLiteral("\u0081\u008D\u008F\u0090\u009D") << cp1252;
    QTest::newRow("1252 2047 characters") << c << QString(2047, QChar(0xE9)) << cp1252;
    QTest::newRow("1252 name 16382 characters") << QString(16382, QChar(0xE9)) << "v" << cp1252;
}

void TestIniFile::roundTrip()
{
    QFETCH(QString, section);
    QFETCH(QString, value);
    QFETCH(TextEncoding, encoding);
    // Both checks must pass the text before it is stored, so that they cannot refuse something the
    // file is able to hold.
    QCOMPARE(IniFile::SectionNameProblem(section, encoding), QString());
    QCOMPARE(IniFile::ValueProblem(value, encoding), QString());
    checkRoundTrip(section, value, encoding);
}

// A save that cannot be done throws and leaves everything as it was. Paths are relative to
// the temporary folder, to see the message give the full path.
void TestIniFile::failedUpdate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("why"); // the second line, the system's reason
    QTest::newRow("path is a folder") << "folder.ini" << inifile::SystemReason(EISDIR);
    QTest::newRow("folder missing")
        << "missing/case.ini" << QStringLiteral("The folder %1/missing does not exist.");
    QTest::newRow("read-only file")
        << "readonly.ini"
        << inifile::SystemReason(EACCES) + QStringLiteral(" The file is read-only.");
}

void TestIniFile::failedUpdate()
{
    QFETCH(QString, name);
    QFETCH(QString, why);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (why.contains(u'%'))
        why = why.arg(QFileInfo(dir.path()).canonicalFilePath());
    const QString oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const auto restore = qScopeGuard([&oldCurrent] { QDir::setCurrent(oldCurrent); });
    const QByteArray before("[Case]\r\nTitle=old\n; kept\r");
    QVERIFY(QDir().mkdir(QStringLiteral("folder.ini")));
    QVERIFY(putFile(QStringLiteral("readonly.ini"), before));
    QVERIFY(QFile::setPermissions(QStringLiteral("readonly.ini"),
                                  QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QStringList entries =
        QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    IniFile ini(name);
    ini.WriteString("Case", "Title", "new");
    try {
        ini.UpdateFile();
        QFAIL("UpdateFile did not throw");
    } catch (const inifile::EIniFileException& e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 "Unable to write to " + QDir::currentPath() + '/' + name + '\n' + why);
    }
    QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), entries);
    QCOMPARE(fileBytes(QStringLiteral("readonly.ini")), before);
    QVERIFY(QDir(QStringLiteral("folder.ini")).isEmpty());
    QVERIFY(!QFileInfo::exists(QStringLiteral("missing")));
}

void TestIniFile::textOutsideTheCharacterSet_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("atUpdate"); // the write is taken, and only UpdateFile refuses
    QTest::addColumn<bool>("encoding"); // the error is EIniFileEncodingError
    QTest::addColumn<QString>("why");

    const QByteArray cp1252 = raw("[a]\r\nk=\xE9\r\n");
    const QString star = QStringLiteral(
        "The case file is stored in the Windows-1252 character set, which cannot hold the "
        "character \"\u2605\" (U+2605).");
    // The first letter of the value does exist in Windows-1252. The message has to name the star,
    // the character that is actually in the way.
    QTest::newRow("value") << cp1252 << "a" << QStringLiteral("\u00C9toile \u2605") << false << true
                           << star;
    QTest::newRow("section name") << cp1252 << QStringLiteral("\u2605") << "v" << false << true
                                  << star;
    // The emoji is two UTF-16 units in a QString, but the message must show it as one character
    // with its full number, U+1F600.
    QTest::newRow("emoji") << cp1252 << "a" << QStringLiteral("\U0001F600") << false << true
                           << QStringLiteral("The case file is stored in the Windows-1252 "
                                             "character set, which cannot hold the character "
                                             "\"\U0001F600\" (U+1F600).");
    // An ASCII file counts as UTF-8, which can hold every real character. Half of a surrogate pair
    // is none, so it is refused as an encoding error even here.
    QTest::newRow("unpaired surrogate in UTF-8")
        << QByteArray("[a]\r\n") << "a" << QString(QChar(0xD800)) << false << true
        << QStringLiteral("The text contains a character that cannot be stored (U+D800).");
    // Its only high bytes would then form UTF-8, and the next read would see other letters.
    QTest::newRow("1252 file that would read as UTF-8")
        << cp1252 << "a" << QStringLiteral("\u00C3\u00A9") << true << true
        << QStringLiteral("The case file is stored in the Windows-1252 character set, and with "
                          "this text it would be read as UTF-8, which would change its accented "
                          "letters. Nothing was saved.");
    // Not the character set, but a refused write all the same: the others are not stored either.
    QTest::newRow("line break") << cp1252 << "a"
                                << "one\ntwo" << false << false
                                << "The text contains a line break.";
}

// Text the file's character set cannot hold is refused with a message that says so; the other
// writes of the same access are not stored either, so the file stays as it was.
void TestIniFile::textOutsideTheCharacterSet()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, value);
    QFETCH(bool, atUpdate);
    QFETCH(bool, encoding);
    QFETCH(QString, why);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("case.ini"));
    QVERIFY(putFile(path, before));
    {
        IniFile ini(path);
        QVERIFY(ini.WriteString("a", "first", "written before"));
        const QString old = ini.ReadString(section, "k", "<none>");
        QCOMPARE(ini.WriteString(section, "k", value), atUpdate);
        if (!atUpdate) // the refused write changed nothing, not even in memory
            QCOMPARE(ini.ReadString(section, "k", "<none>"), old);
        QVERIFY(ini.WriteString("a", "last", "written after"));
        try {
            ini.UpdateFile();
            QFAIL("UpdateFile stored the file");
        } catch (const inifile::EIniFileException& e) {
            QCOMPARE(dynamic_cast<const inifile::EIniFileEncodingError*>(&e) != nullptr, encoding);
            QCOMPARE(QString::fromUtf8(e.what()), "Unable to write to " + path + '\n' + why);
        }
    }
    QCOMPARE(fileBytes(path), before);
}

// A name without a problem is stored so that it reads back unchanged.
void TestIniFile::sectionNameProblem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("problem");
    QTest::addColumn<TextEncoding>("encoding");
    constexpr auto utf8 = TextEncoding::Utf8;
    constexpr auto cp1252 = TextEncoding::Windows1252;
    QTest::newRow("plain") << "Case 1" << false << utf8;
    QTest::newRow("; inside") << "a;b" << false << utf8;
    QTest::newRow("; first") << ";a" << false << utf8;
    QTest::newRow("[") << "a[b" << false << utf8;
    QTest::newRow("[ first") << "[a" << false << utf8;
    QTest::newRow("=") << "a=b" << false << utf8;
    QTest::newRow("tab inside") << "a\tb" << false << utf8;
    QTest::newRow("other control") << "a\x1f_b" << false << utf8;
    QTest::newRow("non-ASCII") << QStringLiteral("Stra\u00DFe") << false << utf8;
    QTest::newRow("16382 bytes") << QString(16382, u'n') << false << utf8;
    // The limit is in bytes, not characters: 8191 letters of two bytes each are 16,382. The row
    // with one "a" more is at 16,383 and is refused, since the terminator no longer fits into the
    // section list.
    QTest::newRow("16382 UTF-8 bytes") << QStringLiteral("\u00FC").repeated(8191) << false << utf8;
    QTest::newRow("empty") << "" << true << utf8;
    // Reading trims blanks round a name, so a name with one at its edge would come back without
    // it.
    QTest::newRow("leading blank") << " a" << true << utf8;
    QTest::newRow("trailing blank") << "a " << true << utf8;
    QTest::newRow("leading tab") << "\ta" << true << utf8;
    // Reading ends a name at its first closing bracket, so "a]b" would come back as "a". An
    // opening bracket does no such harm and is allowed anywhere.
    QTest::newRow("]") << "a]b" << true << utf8;
    QTest::newRow("] last") << "a]" << true << utf8;
    QTest::newRow("CR") << "a\rb" << true << utf8;
    QTest::newRow("LF") << "a\nb" << true << utf8;
    QTest::newRow("NUL") << text("a\0b") << true << utf8;
    QTest::newRow("unpaired surrogate") << (QString("a") + QChar(0xD800)) << true << utf8;
    QTest::newRow("16383 bytes") << QString(16383, u'n') << true << utf8;
    QTest::newRow("16383 UTF-8 bytes")
        << (QStringLiteral("\u00FC").repeated(8191) + 'a') << true << utf8;
    QTest::newRow("1252 accents") << QStringLiteral("\u00C4rger \u0152 \u20AC") << false << cp1252;
    QTest::newRow("1252 16382 characters") << QString(16382, QChar(0xFC)) << false << cp1252;
    QTest::newRow("1252 16383 characters") << QString(16383, QChar(0xFC)) << true << cp1252;
    QTest::newRow("1252 star") << QStringLiteral("Vierte \u2605") << true << cp1252;
    // Byte \x80 is the euro sign in Windows-1252, so the control character U+0080 has no byte left
    // to stand for it. U+0081 does have one.
    QTest::newRow("1252 C1 character 80") << QStringLiteral("a\u0080") << true << cp1252;
    QTest::newRow("UTF-8 star") << QStringLiteral("Vierte \u2605") << false << utf8;
}

void TestIniFile::sectionNameProblem()
{
    QFETCH(QString, name);
    QFETCH(bool, problem);
    QFETCH(TextEncoding, encoding);
    const QString why = IniFile::SectionNameProblem(name, encoding);
    // Only whether a reason is given is compared, not its wording, so messages can be reworded
    // without touching the table.
    QCOMPARE(!why.isEmpty(), problem);
    if (!problem)
        checkRoundTrip(name, QStringLiteral("v"), encoding);
}

// A value without a problem is stored so that it reads back unchanged.
void TestIniFile::valueProblem_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("problem");
    QTest::addColumn<TextEncoding>("encoding");
    constexpr auto utf8 = TextEncoding::Utf8;
    constexpr auto cp1252 = TextEncoding::Windows1252;
    QTest::newRow("empty") << "" << false << utf8;
    QTest::newRow("2047 bytes") << QString(2047, u'v') << false << utf8;
    // 1023 letters of two bytes and one of one byte make exactly 2047.
    QTest::newRow("2047 UTF-8 bytes")
        << (QStringLiteral("\u00FC").repeated(1023) + 'v') << false << utf8;
    // 2045 bytes with the leading blank, and 2047 once the quotes it needs are added. The row with
    // 2046 bytes goes to 2048 and is refused.
    QTest::newRow("2045 bytes, quoted") << (' ' + QString(2044, u'v')) << false << utf8;
    QTest::newRow("2048 bytes") << QString(2048, u'v') << true << utf8;
    QTest::newRow("2048 UTF-8 bytes") << QStringLiteral("\u00FC").repeated(1024) << true << utf8;
    QTest::newRow("2046 bytes, quoted") << (' ' + QString(2045, u'v')) << true << utf8;
    // The value itself is 2047 bytes and would fit, but it begins and ends with a quote. It needs
    // a second pair to come back whole, which makes 2049.
    QTest::newRow("2047 bytes in quotes") << ('"' + QString(2045, u'v') + '"') << true << utf8;
    QTest::newRow("CR") << "a\rb" << true << utf8;
    QTest::newRow("LF") << "a\n" << true << utf8;
    QTest::newRow("NUL") << text("a\0b") << true << utf8;
    QTest::newRow("unpaired surrogate") << QString(QChar(0xDC00)) << true << utf8;
    QTest::newRow("1252 2047 characters") << QString(2047, QChar(0xFC)) << false << cp1252;
    QTest::newRow("1252 2048 characters") << QString(2048, QChar(0xFC)) << true << cp1252;
    // Both characters have a byte in Windows-1252: \x80 for the euro sign and \x81 for the control
    // character.
    QTest::newRow("1252 euro and undefined") << QStringLiteral("\u20AC\u0081") << false << cp1252;
    QTest::newRow("1252 star") << QStringLiteral("\u2605") << true << cp1252;
    QTest::newRow("UTF-8 star") << QStringLiteral("\u2605") << false << utf8;
}

// A value over the limit would be cut short when read, so the check has to report it beforehand.
// Whatever the check accepts goes through a real file and must come back whole.
void TestIniFile::valueProblem()
{
    QFETCH(QString, value);
    QFETCH(bool, problem);
    QFETCH(TextEncoding, encoding);
    const QString why = IniFile::ValueProblem(value, encoding);
    QCOMPARE(!why.isEmpty(), problem);
    if (!problem)
        checkRoundTrip(QStringLiteral("Case"), value, encoding);
}

// Several megabytes with NUL bytes, very long lines, a BOM and no final line end: read in
// linear time, and rewritten with only the written line changed.
void TestIniFile::damagedFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("case.ini"));
    constexpr int kSections = 200000;
    QList<QByteArray> lines{"\xEF\xBB\xBF[First]", "Title=one"};
    for (int i = 0; i < kSections; ++i) {
        lines << "[S" + QByteArray::number(i) + ']' << "k=" + QByteArray::number(i);
        // Every thousandth section also gets a line of 200 NUL bytes and one with bytes that are
        // never valid UTF-8. Neither holds a "[" or "=", so the sections around them must read as
        // if they were not there.
        if (i % 1000 == 0)
            lines << QByteArray(200, '\0') << "junk \xFF\xFE";
    }
    // The long run of "[" is a header without an end and so opens a section of its own, between
    // the long value and [Last].
    lines << QByteArray("[Long]") << "Title=" + QByteArray(1 << 20, 'x') << QByteArray(1 << 20, '[')
          << QByteArray("[Last]") << QByteArray("Title=end");
    const char* const ends[] = {"\r\n", "\n", "\r"};
    QByteArray file;
    // The line ends take turns: CRLF, LF, CR. The last line gets none, so the write below has to
    // end it before it can add a line.
    for (int i = 0; i < lines.size(); ++i)
        file += lines[i] + (i + 1 < lines.size() ? ends[i % 3] : "");
    // The shift binds before the comparison, so the file must be larger than 4 MB. This keeps the
    // test from losing its point if the number of sections is lowered.
    QVERIFY(file.size() > 4 << 20);
    QVERIFY(putFile(path, file));

    // A parser that is not linear would run into the test's time-out here.
    IniFile ini(path);
    QStringList names;
    ini.ReadSections(names);
    QCOMPARE(names.first(), QStringLiteral("First"));
    // The list stops at its limit of 16,383 bytes, after First and S0 to S2913, so this loop stays
    // short. The values do not matter here, only that the lookups end in time.
    for (const QString& name : std::as_const(names))
        ini.ReadString(name, QStringLiteral("k"), QString());
    // These lookups are spread over all 200,000 sections, most of them beyond the end of the list:
    // a section that is not listed can still be read by its name.
    for (int i = 0; i < kSections; i += 97)
        QCOMPARE(ini.ReadInteger("S" + QString::number(i), "K", -1), i);
    // The cut to 2047 bytes applies to the answer only. The comparison at the end shows that the
    // save writes the full megabyte back.
    QCOMPARE(ini.ReadString("Long", "Title", ""), QString(2047, u'x'));
    QCOMPARE(ini.ReadString("Last", "Title", ""), QStringLiteral("end"));
    ini.WriteString("Last", "Cells", "new");
    ini.UpdateFile();

    // Every line as it was, its line end with it; the new one ends as the first line does.
    QCOMPARE(fileBytes(path), file + "\r\nCells=new\r\n");
}

// The owner's write bit binds root too, and it binds the folder and the file that the save
// really writes, at the end of any links: a dangling link into a read-only folder was let
// through (the link's own folder was judged), and root then wrote into that folder.
void TestIniFile::saveJudgesTheFolderAtTheLinksEnd_data()
{
    // `path` is where the save is asked to write, `target` where a link there leads ("" for no
    // link; "a" for a link through the link "a"), `existing` whether the target is a file.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("why"); // "" for a save that stores
    const QString lockedFolder = QStringLiteral("The folder LOCKED is read-only.");
    QTest::newRow("a new file in the read-only folder") << "locked/case.ini"
                                                        << "" << false << lockedFolder;
    QTest::newRow("a link to a file in the read-only folder")
        << "open/case.ini"
        << "locked/case.ini" << true << lockedFolder;
    QTest::newRow("a dangling link into the read-only folder")
        << "open/case.ini"
        << "locked/case.ini" << false << lockedFolder;
    QTest::newRow("a dangling link, relative, into the read-only folder")
        << "open/case.ini"
        << "../locked/case.ini" << false << lockedFolder;
    QTest::newRow("a link to a dangling link into the read-only folder")
        << "open/case.ini"
        << "a" << false << lockedFolder;
    QTest::newRow("a link to a read-only file")
        << "open/case.ini"
        << "open/readonly.ini" << true << "The file is read-only.";
    QTest::newRow("a dangling link into a writable folder") << "open/case.ini"
                                                            << "other/case.ini" << false << "";
}

void TestIniFile::saveJudgesTheFolderAtTheLinksEnd()
{
    QFETCH(QString, path);
    QFETCH(QString, target);
    QFETCH(bool, existing);
    QFETCH(QString, why);
    QTemporaryDir top;
    QVERIFY(top.isValid());
    for (const char* folder : {"locked", "open", "other"})
        QVERIFY(QDir(top.path()).mkdir(QString::fromLatin1(folder)));
    const QString locked = top.filePath(QStringLiteral("locked"));
    const QByteArray content("[Case]\r\nTitle=stored\r\n");
    QVERIFY(putFile(top.filePath(QStringLiteral("open/readonly.ini")), content));
    QVERIFY(QFile::setPermissions(top.filePath(QStringLiteral("open/readonly.ini")),
                                  QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QString saved = top.filePath(path);
    QString end; // the file at the links' end
    if (target == QLatin1String("a")) {
        end = top.filePath(QStringLiteral("locked/case.ini"));
        QVERIFY(QFile::link(end, top.filePath(QStringLiteral("open/a"))));
        QVERIFY(QFile::link(top.filePath(QStringLiteral("open/a")), saved));
    } else if (!target.isEmpty()) {
        end = QDir::cleanPath(target.startsWith(QLatin1String("../"))
                                  ? QFileInfo(saved).absolutePath() + u'/' + target
                                  : top.filePath(target));
        QVERIFY(QFile::link(target.startsWith(QLatin1String("../")) ? target : end, saved));
    } else {
        end = saved;
    }
    if (existing && !QFileInfo::exists(end))
        QVERIFY(putFile(end, content));
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    const auto unlock = qScopeGuard([&] {
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    });
    const QStringList lockedBefore = QDir(locked).entryList(QDir::AllEntries | QDir::Hidden);
    const QByteArray endBefore = fileBytes(end);

    why.replace(QStringLiteral("LOCKED"), locked);
    const QString refusal = why.isEmpty() ? QString() : inifile::SystemReason(EACCES) + u' ' + why;
    QCOMPARE(inifile::SaveRefusal(saved), refusal);
    IniFile ini(saved, IniFile::Access::Update);
    QVERIFY(ini.WriteString("Case", "Title", "new"));
    if (why.isEmpty()) {
        ini.UpdateFile();
        QCOMPARE(IniFile(end).ReadString("Case", "Title", ""), QStringLiteral("new"));
        QVERIFY(QFileInfo(saved).isSymLink()); // written through, not replaced
        return;
    }
    try {
        ini.UpdateFile();
        QFAIL("UpdateFile did not throw");
    } catch (const inifile::EIniFileException& e) {
        QCOMPARE(QString::fromUtf8(e.what()), "Unable to write to " + saved + u'\n' + refusal);
    }
    QCOMPARE(QDir(locked).entryList(QDir::AllEntries | QDir::Hidden), lockedBefore);
    QCOMPARE(fileBytes(end), endBefore);
    QCOMPARE(QFileInfo(saved).isSymLink(), !target.isEmpty());
}

// Whatever stands at the path, reading neither blocks nor runs without end: only a regular file
// of at most kMaxFileBytes is read. Anything else reads as defaults and an empty list, and a
// save is refused without touching it (a FIFO read would hang the start-up, a link to
// /dev/zero would be read until memory ran out).
void TestIniFile::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("why");
    const QString tooLarge = QStringLiteral(
        "\nThe file is larger than 16 MB, the most a case file may hold, so it was not read.");
    QTest::newRow("regular file") << "regular" << true << "";
    QTest::newRow("link to a regular file") << "link" << true << "";
    QTest::newRow("largest file read") << "largest" << true << "";
    QTest::newRow("one byte too large") << "too large" << false << tooLarge;
    // Read, but the save would make it larger than the limit (a longer title): stored, it
    // could not be read again.
    QTest::newRow("save would be too large")
        << "grows" << false
        << "\nStored, the file would be larger than 16 MB, the most a case file may hold.";
    QTest::newRow("FIFO") << "fifo" << false << "\nIt is not a regular file.";
    QTest::newRow("link to /dev/zero") << "zero" << false << "\nIt is not a regular file.";
    QTest::newRow("folder") << "folder" << false << '\n' + inifile::SystemReason(EISDIR);
}

void TestIniFile::onlyRegularFilesAreRead()
{
    QFETCH(QString, kind);
    QFETCH(bool, read);
    QFETCH(QString, why);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("case.ini"));
    const QByteArray content("[Case]\r\nTitle=stored\r\n");
    const QString target = dir.filePath(QStringLiteral("target.ini"));
    if (kind == "regular") {
        QVERIFY(putFile(path, content));
    } else if (kind == "link") {
        QVERIFY(putFile(target, content));
        QVERIFY(QFile::link(target, path));
    } else if (kind == "largest" || kind == "too large") {
        const qint64 size = IniFile::kMaxFileBytes + (kind == "too large" ? 1 : 0);
        QVERIFY(putFile(path, content + QByteArray(size - content.size(), 'x')));
    } else if (kind == "grows") {
        QVERIFY(putFile(path, content + QByteArray(IniFile::kMaxFileBytes - content.size(), '\n')));
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "zero") {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else {
        QVERIFY(QDir().mkdir(path));
    }
    const QFileInfo before(path);
    const qint64 sizeBefore = before.size();
    const QDateTime changedBefore = before.lastModified();

    IniFile ini(path);
    const bool readable = read || kind == "grows";
    QCOMPARE(ini.ReadString("case", "title", "Unnamed"), readable ? "stored" : "Unnamed");
    QStringList names;
    ini.ReadSections(names);
    QCOMPARE(names, readable ? QStringList{"Case"} : QStringList{});
    QVERIFY(ini.WriteString("Case", "Title", kind == "grows" ? "a longer title" : "new"));
    if (read) {
        ini.UpdateFile();
        QCOMPARE(IniFile(path).ReadString("Case", "Title", ""), QStringLiteral("new"));
        return;
    }
    try {
        ini.UpdateFile();
        QFAIL("UpdateFile did not throw");
    } catch (const inifile::EIniFileException& e) {
        QCOMPARE(QString::fromUtf8(e.what()), "Unable to write to " + path + why);
    }
    const QFileInfo after(path);
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.isFile(), before.isFile());
    QCOMPARE(after.size(), sizeBefore);
    QCOMPARE(after.lastModified(), changedBefore);
}

// The test needs no window, so this main sets up a QCoreApplication and runs without a display.
// The include below it is there because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
