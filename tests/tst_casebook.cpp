// The case book, the one way into the case file: names matched by the file's own folding in
// either character set, a free name past every case of the file, and a save that stores the
// whole file or nothing.
#include "casestore/casebook.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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

    // Where there is no file, the case as a UTF-8 section, keys in the save's order.
    void sectionText()
    {
        const StoredCase stored{QStringLiteral("\u00C9t\u00E9"), 1, {"A"}};
        QCOMPARE(
            CaseBook::SectionText(QStringLiteral("Generated"), stored),
            QByteArray("[Generated]\r\nTitle=\xC3\x89t\xC3\xA9\r\nStarcount=1\r\nCells=A\r\n"));
    }
};

QTEST_APPLESS_MAIN(TestCaseBook)
#include "tst_casebook.moc"
