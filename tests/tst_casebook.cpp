// The case book, the one way into the case file: names matched by the file's own folding in
// either character set, a free name past every case of the file, and a save that stores the
// whole file or nothing.
#include "casestore/casebook.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using casestore::CaseBook;
using casestore::StoredCase;

namespace {

QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("Morvane.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return path;
}

// The cells of an 8 x 8 board in columns of sections.
QByteArray cells8()
{
    QByteArray cells;
    for (int c = 0; c < 8; ++c)
        cells += QByteArray(8, char('A' + c));
    return cells;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestCaseBook : public QObject
{
    Q_OBJECT

  private slots:
    // Each row: the file's bytes, a wanted name, the case the file holds under it (empty for
    // none). A comparison by Qt's own case rules, or in the wrong set, fails a row.
    void findsByTheFilesFolding_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("found");
        QTest::newRow("ASCII, other case") << QByteArray("[Default]\r\n[Mine]\r\n")
                                           << QStringLiteral("MINE") << QStringLiteral("Mine");
        QTest::newRow("UTF-8 umlaut")
            << QByteArray("[\xC3\x84rger]\r\n") << QStringLiteral("\u00E4rger")
            << QStringLiteral("\u00C4rger");
        // U+017F folds to "s" by Unicode folding.
        QTest::newRow("UTF-8 long s")
            << QByteArray("[star]\r\n") << QStringLiteral("\u017Ftar") << QStringLiteral("star");
        QTest::newRow("Windows-1252 umlaut")
            << QByteArray("[\xC4rger]\r\n") << QStringLiteral("\u00E4rger")
            << QStringLiteral("\u00C4rger");
        QTest::newRow("first of two spellings") << QByteArray("[Twin]\r\n[TWIN]\r\n")
                                                << QStringLiteral("twin") << QStringLiteral("Twin");
        QTest::newRow("none") << QByteArray("[Default]\r\n") << QStringLiteral("Defaults")
                              << QString();
    }
    void findsByTheFilesFolding()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, wanted);
        QFETCH(QString, found);
        QTemporaryDir dir;
        CaseBook book(writeFile(dir, file));
        QCOMPARE(book.Find(wanted).value_or(QString()), found);
        QCOMPARE(book.Holds(wanted), !found.isEmpty());
        if (!found.isEmpty())
            QVERIFY(book.SameName(wanted, found));
    }

    // The free name skips every spelling of a taken one.
    void freeNameSkipsTakenNamesInAnyCase()
    {
        QTemporaryDir dir;
        CaseBook book(
            writeFile(dir, "[generated]\r\n[GENERATED 2]\r\n[Generated 4]\r\n[Other]\r\n"));
        QCOMPARE(book.FreeName(QStringLiteral("Generated")), QStringLiteral("Generated 3"));
        QCOMPARE(book.FreeName(QStringLiteral("Imported")), QStringLiteral("Imported"));
    }

    // A saved case is read back as saved, and the names asked about afterwards include it.
    void savedCaseIsHeld()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, "[Default]\r\nTitle=x\r\n");
        const StoredCase stored{QStringLiteral("Three"), 2, {"A", "B", "B", "A"}};
        {
            CaseBook book(path, inifile::IniFile::Access::Update);
            QVERIFY(!book.Holds(QStringLiteral("new")));
            book.Save(QStringLiteral("New"), stored);
            QVERIFY(book.Holds(QStringLiteral("new")));
        }
        CaseBook again(path);
        QCOMPARE(again.EveryCase(), QStringList({"Default", "New"}));
        QCOMPARE(again.Read(QStringLiteral("New")), stored);
    }

    // A title the file's set cannot hold is refused, and the file keeps every byte.
    void refusedSaveStoresNothing()
    {
        QTemporaryDir dir;
        const QByteArray bytes("[\xC4rger]\r\nTitle=alt\r\n");
        const QString path = writeFile(dir, bytes);
        CaseBook book(path, inifile::IniFile::Access::Update);
        const StoredCase stored{QStringLiteral("\u2605"), 1, {"A"}};
        QVERIFY_THROWS_EXCEPTION(inifile::EIniFileEncodingError,
                                 book.Save(QStringLiteral("\u00C4rger"), stored));
        QCOMPARE(readFile(path), bytes);
    }

    // Each row: a case's StarsPerUnit line (empty: none) and side, the k it reads as, and what
    // check names of it. Judging k against the stored side instead of the side read fails the
    // clamped row; a stale key kept in place of one star fails "no such board".
    void starsPerUnitIsRead_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("damage");
        QTest::newRow("none: one star") << QByteArray() << 6 << 1 << QString();
        QTest::newRow("two on 10 x 10") << QByteArray("StarsPerUnit=2") << 10 << 2 << QString();
        QTest::newRow("one, written out") << QByteArray("StarsPerUnit=1") << 4 << 1 << QString();
        QTest::newRow("by the integer rule")
            << QByteArray("StarsPerUnit= +02") << 8 << 2 << QString();
        QTest::newRow("no number") << QByteArray("StarsPerUnit=two") << 10 << 1
                                   << QStringLiteral("stored StarsPerUnit \"two\" is no number, "
                                                     "read as 1");
        QTest::newRow("empty") << QByteArray("StarsPerUnit=") << 10 << 1
                               << QStringLiteral(
                                      "stored StarsPerUnit \"\" is no number, read as 1");
        QTest::newRow("seven") << QByteArray("StarsPerUnit=7") << 10 << 1
                               << QStringLiteral("stored StarsPerUnit 7 read as 1, not 1 to 6");
        QTest::newRow("zero") << QByteArray("StarsPerUnit=0") << 10 << 1
                              << QStringLiteral("stored StarsPerUnit 0 read as 1, not 1 to 6");
        QTest::newRow("no such board")
            << QByteArray("StarsPerUnit=3") << 10 << 1
            << QStringLiteral("stored StarsPerUnit 3 read as 1: no 10 \u00D7 10 board holds 3 "
                              "stars per unit");
        QTest::newRow("two on 5 x 5")
            << QByteArray("StarsPerUnit=2") << 5 << 1
            << QStringLiteral("stored StarsPerUnit 2 read as 1: no 5 \u00D7 5 board holds 2 "
                              "stars per unit");
        QTest::newRow("side clamped first") << QByteArray("StarsPerUnit=2") << 42 << 2
                                            << QStringLiteral("stored size 42 read as 10");
    }
    void starsPerUnitIsRead()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, side);
        QFETCH(int, k);
        QFETCH(QString, damage);
        const int n = std::clamp(side, 1, 10);
        QTemporaryDir dir;
        const QByteArray cells(n * n, 'A');
        CaseBook book(writeFile(dir, "[Case]\r\nTitle=t\r\nStarcount=" + QByteArray::number(side) +
                                         "\r\n" + (line.isEmpty() ? QByteArray() : line + "\r\n") +
                                         "Cells=" + cells + "\r\n"));
        const StoredCase stored = book.Read(QStringLiteral("Case"));
        QCOMPARE(stored.StarsPerUnit, k);
        QCOMPARE(CaseBook::BoardOf(stored).StarsPerUnit(), k);
        QCOMPARE(book.Damage(QStringLiteral("Case"), stored).join(QStringLiteral("; ")), damage);
    }

    // Each row: the file, the case saved as "Case", the file afterwards. A one-star case keeps
    // the file byte for byte and loses a stale key; a k-star case carries its key.
    void saveWritesStarsPerUnitAboveOne_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("k");
        QTest::addColumn<QByteArray>("after");
        const QByteArray other("[Other]\r\nStarsPerUnit=2\r\n");
        QTest::newRow("one star, as today")
            << QByteArray("[Case]\r\nTitle=t\r\nStarcount=8\r\nCells=x\r\n") + other << 1
            << QByteArray("[Case]\r\nTitle=t\r\nStarcount=8\r\nCells=" + cells8() + "\r\n") + other;
        QTest::newRow("stale key removed")
            << QByteArray("[Case]\r\nTitle=t\r\nStarcount=8\r\nStarsPerUnit=2\r\nCells=x\r\n") +
                   other
            << 1
            << QByteArray("[Case]\r\nTitle=t\r\nStarcount=8\r\nCells=" + cells8() + "\r\n") + other;
        QTest::newRow("key replaced in place")
            << QByteArray("[Case]\r\nTitle=t\r\nStarsPerUnit=9\r\nStarcount=8\r\n") << 2
            << QByteArray("[Case]\r\nTitle=t\r\nStarsPerUnit=2\r\nStarcount=8\r\nCells=" +
                          cells8() + "\r\n");
        QTest::newRow("new case: after Starcount")
            << other << 2
            << other + "[Case]\r\nTitle=t\r\nStarcount=8\r\nStarsPerUnit=2\r\nCells=" + cells8() +
                   "\r\n";
    }
    void saveWritesStarsPerUnitAboveOne()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, k);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = writeFile(dir, before);
        StoredCase stored{QStringLiteral("t"), 8, {}};
        for (const char letter : cells8())
            stored.Cells << QString(QLatin1Char(letter));
        stored.StarsPerUnit = k;
        {
            CaseBook book(path, inifile::IniFile::Access::Update);
            book.Save(QStringLiteral("Case"), stored);
        }
        QCOMPARE(readFile(path), after);
        CaseBook again(path);
        QCOMPARE(again.Read(QStringLiteral("Case")), stored);
    }

    // Where there is no file, the case as a UTF-8 section, keys in the save's order.
    void sectionText()
    {
        const StoredCase stored{QStringLiteral("\u00C9t\u00E9"), 1, {"A"}};
        QCOMPARE(
            CaseBook::SectionText(QStringLiteral("Generated"), stored),
            QByteArray("[Generated]\r\nTitle=\xC3\x89t\xC3\xA9\r\nStarcount=1\r\nCells=A\r\n"));
        StoredCase twoStars{QStringLiteral("Two"), 8, {}};
        twoStars.StarsPerUnit = 2;
        QVERIFY(CaseBook::SectionText(QStringLiteral("G"), twoStars)
                    .startsWith("[G]\r\nTitle=Two\r\nStarcount=8\r\nStarsPerUnit=2\r\nCells="));
    }
};

QTEST_APPLESS_MAIN(TestCaseBook)
#include "tst_casebook.moc"
