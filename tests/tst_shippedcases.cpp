// Guards the case file shipped in resources/: every board must be well formed and
// have exactly one solution, or the first thing a new user opens is a broken puzzle.

#include "engine/logic.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QTest>

namespace {

// Loads the shipped case file once in initTestCase, then checks it both as raw bytes and as parsed
// cases. Some tests loop over the whole file, while the per-board tests get one row per case from
// addCaseRows, so a failure names the board. The parsing, connectivity and solution-counting
// helpers work on plain strings, and only the grade test goes through the engine. initTestCase has
// to fill m_bytes and m_cases before a data function reads them, which Qt Test ensures by running
// it first. A test that indexes into cells checks the length itself, because it runs even when
// cellsFillTheBoard has failed.
struct ShippedCase
{
    QString name;
    // Keys are stored as written, case included. A key repeated within one section keeps its last
    // value, and a missing key reads as an empty string.
    QHash<QString, QString> values;
};

// Deliberately independent of the program's own INI code, so a bug there cannot hide a bad file.
QList<ShippedCase> readCases(const QByteArray& text)
{
    QList<ShippedCase> cases;
    const QList<QByteArray> lines = text.split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            // Each header starts a new entry even when the name was seen before, which is what
            // lets the uniqueness test find duplicates.
            cases.append({QString::fromLatin1(line.mid(1, line.size() - 2)), {}});
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        // Drops lines with no '=' (-1), lines with an empty key (0), and pairs that come before
        // the first section. Only the first '=' separates, so a value may contain more of them.
        if (eq > 0 && !cases.isEmpty())
            cases.last().values.insert(QString::fromLatin1(line.left(eq)),
                                       QString::fromLatin1(line.mid(eq + 1)));
    }
    return cases;
}

QByteArray shippedFileBytes()
{
    QFile file(QStringLiteral(MORVANE_SOURCE_DIR "/resources/Morvane.ini"));
    // A file that cannot be opened looks the same as an empty one; initTestCase fails on both.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Cells are stored column by column: cell (column c, row r) is character c * n + r.
QChar cellAt(const QString& cells, int n, int column, int row)
{
    // With n = 5, column 2 and row 3 give index 13. The index must lie inside the string, so
    // callers first compare its length with n * n.
    return cells.at(column * n + row);
}

// Flood fill from the first cell of the letter: the section is connected when the fill reaches as
// many cells as the letter has on the board. A letter that does not occur counts as not connected.
bool sectionIsConnected(const QString& cells, int n, QChar letter)
{
    const qsizetype first = cells.indexOf(letter);
    if (first < 0)
        return false;
    QList<int> stack{int(first)};
    QSet<int> seen{int(first)};
    while (!stack.isEmpty()) {
        const int k = stack.takeLast();
        // The inverse of c * n + r: with n = 5, index 13 gives column 2 and row 3.
        const int column = k / n;
        const int row = k % n;
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) {
            const int c = column + step[0];
            const int r = row + step[1];
            // Must come before the index is formed. With n = 5, row 5 of column 0 would give index
            // 5, which is really row 0 of column 1, and the fill would leap across the board edge.
            if (c < 0 || c >= n || r < 0 || r >= n)
                continue;
            const int next = c * n + r;
            if (cellAt(cells, n, c, r) == letter && !seen.contains(next)) {
                // Marked when pushed, not when popped, so a cell with several filled neighbours is
                // stacked only once.
                seen.insert(next);
                stack.append(next);
            }
        }
    }
    return seen.size() == cells.count(letter);
}

// Places one star per column, left to right; stops once `limit` solutions are known.
int countSolutions(const QString& cells, int n, int column, int previousRow, unsigned usedRows,
                   unsigned usedSections, int limit)
{
    // n stars now stand in n different rows and n different sections, so each row and section has
    // exactly one and the placement is complete.
    if (column == n)
        return 1;
    int found = 0;
    for (int row = 0; row < n && found < limit; ++row) {
        if (usedRows & (1u << row))
            continue;
        // Only the previous column needs checking, since stars two or more columns apart cannot
        // touch and an equal row is already barred by usedRows. Without the previousRow >= 0 test,
        // the starting value -1 would bar row 0 of the first column.
        if (previousRow >= 0 && (row == previousRow - 1 || row == previousRow + 1))
            continue;
        // 'A' is bit 0 and 'C' is bit 2, value 4. The letter must already be known to lie in
        // range, or the shift could go outside the mask.
        const unsigned section = 1u << (cellAt(cells, n, column, row).unicode() - 'A');
        if (usedSections & section)
            continue;
        // Passing on what is left of the limit keeps the total from exceeding it at any depth.
        found += countSolutions(cells, n, column + 1, row, usedRows | (1u << row),
                                usedSections | section, limit - found);
    }
    return found;
}

// k stars per column, left to right, from row `from` of column `column` on: none in neighbouring
// rows of a column or touching one of the column before, at most k a row and a section, and at
// the end exactly k in each; stops once `limit` solutions are known.
struct KCount
{
    const QString& cells;
    int n;
    int k;
    QList<int> perRow = QList<int>(n, 0);
    QList<int> perSection = QList<int>(26, 0);

    int Columns(int column, unsigned previous, int limit)
    {
        if (column == n) {
            for (int i = 0; i < n; ++i)
                if (perRow[i] != k || perSection[i] != k)
                    return 0;
            return 1;
        }
        return Rows(column, 0, 0, previous, 0, limit);
    }
    int Rows(int column, int from, int placed, unsigned previous, unsigned mine, int limit)
    {
        if (placed == k)
            return Columns(column + 1, mine, limit);
        int found = 0;
        for (int row = from; row < n && found < limit; ++row) {
            const unsigned near = (1u << row) | (2u << row) | ((1u << row) >> 1);
            const int section = cellAt(cells, n, column, row).unicode() - 'A';
            if ((previous & near) || perRow[row] == k || perSection[section] == k)
                continue;
            ++perRow[row];
            ++perSection[section];
            found += Rows(column, row + 2, placed + 1, previous, mine | (1u << row), limit - found);
            --perRow[row];
            --perSection[section];
        }
        return found;
    }
};

} // namespace

class TestShippedCases : public QObject
{
    Q_OBJECT

  private:
    // Kept beside the parsed cases because readCases drops carriage returns and blank lines, which
    // the line-ending test must see.
    QByteArray m_bytes;
    QList<ShippedCase> m_cases;

    void addCaseRows();

  private slots:
    void initTestCase();

    void fileIsAsciiWithCrlfAndNoBlankLines();
    void caseNamesAreUniqueAndDefaultIsPresent();
    void boardSizesCoverFiveToTen();

    void starCountIsInRange_data() { addCaseRows(); }
    void starCountIsInRange();
    void titleIsPresent_data() { addCaseRows(); }
    void titleIsPresent();
    void cellsFillTheBoard_data() { addCaseRows(); }
    void cellsFillTheBoard();
    void sectionsUseExactlyTheFirstLetters_data() { addCaseRows(); }
    void sectionsUseExactlyTheFirstLetters();
    void everySectionIsConnected_data() { addCaseRows(); }
    void everySectionIsConnected();
    void boardHasExactlyOneSolution_data() { addCaseRows(); }
    void boardHasExactlyOneSolution();
    void gradesRunFromEasyToExpert();
};

void TestShippedCases::initTestCase()
{
    m_bytes = shippedFileBytes();
    QVERIFY2(!m_bytes.isEmpty(), "resources/Morvane.ini is missing or empty");
    m_cases = readCases(m_bytes);
    QVERIFY(!m_cases.isEmpty());
}

void TestShippedCases::addCaseRows()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("starcount");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("stars"); // StarsPerUnit, empty where the case has none
    for (const ShippedCase& c : std::as_const(m_cases))
        QTest::newRow(qPrintable(c.name)) << c.values.value(QStringLiteral("Title"))
                                          << c.values.value(QStringLiteral("Starcount"))
                                          << c.values.value(QStringLiteral("Cells"))
                                          << c.values.value(QStringLiteral("StarsPerUnit"));
}

void TestShippedCases::fileIsAsciiWithCrlfAndNoBlankLines()
{
    // char may be signed, and then a byte such as 0xE9 would be negative and pass the comparison
    // without the cast.
    for (const char ch : std::as_const(m_bytes))
        QVERIFY2(static_cast<unsigned char>(ch) < 0x80, "non-ASCII byte");
    QVERIFY(m_bytes.endsWith("\r\n"));
    QList<QByteArray> lines = m_bytes.split('\n');
    lines.removeLast(); // the empty piece after the final line end
    for (const QByteArray& line : std::as_const(lines)) {
        QVERIFY2(line.endsWith('\r'), line.constData());
        // A blank line is just the '\r' here, so its size is 1.
        QVERIFY2(line.size() > 1, "blank line");
    }
}

void TestShippedCases::caseNamesAreUniqueAndDefaultIsPresent()
{
    QSet<QString> names;
    for (const ShippedCase& c : std::as_const(m_cases)) {
        QVERIFY2(!names.contains(c.name), qPrintable(c.name));
        QVERIFY2(!c.name.isEmpty() && c.name.trimmed() == c.name, qPrintable(c.name));
        names.insert(c.name);
    }
    QVERIFY(names.contains(QStringLiteral("Default")));
}

void TestShippedCases::boardSizesCoverFiveToTen()
{
    QSet<int> sizes;
    for (const ShippedCase& c : std::as_const(m_cases))
        sizes.insert(c.values.value(QStringLiteral("Starcount")).toInt());
    // Comparing sets catches both a missing size and an extra one; a star count that is no number
    // becomes 0 and fails too.
    QCOMPARE(sizes, (QSet<int>{5, 6, 7, 8, 9, 10}));
}

void TestShippedCases::starCountIsInRange()
{
    QFETCH(QString, starcount);
    bool ok = false;
    const int n = starcount.toInt(&ok);
    QVERIFY2(ok, qPrintable(starcount));
    QVERIFY(n >= 5 && n <= 10);
}

void TestShippedCases::titleIsPresent()
{
    QFETCH(QString, title);
    QVERIFY(!title.trimmed().isEmpty());
}

void TestShippedCases::cellsFillTheBoard()
{
    QFETCH(QString, starcount);
    QFETCH(QString, cells);
    const int n = starcount.toInt();
    QCOMPARE(cells.size(), n * n);
}

void TestShippedCases::sectionsUseExactlyTheFirstLetters()
{
    QFETCH(QString, starcount);
    QFETCH(QString, cells);
    const int n = starcount.toInt();
    QSet<QChar> expected;
    for (int i = 0; i < n; ++i)
        expected.insert(QChar(u'A' + i));
    QSet<QChar> used;
    for (const QChar ch : std::as_const(cells))
        used.insert(ch);
    // For n = 5 the set must be exactly A to E, so an unused letter fails as well as a stray one.
    QCOMPARE(used, expected);
}

void TestShippedCases::everySectionIsConnected()
{
    QFETCH(QString, starcount);
    QFETCH(QString, cells);
    const int n = starcount.toInt();
    QCOMPARE(cells.size(), n * n);
    for (int i = 0; i < n; ++i) {
        const QChar letter(u'A' + i);
        QVERIFY2(sectionIsConnected(cells, n, letter), qPrintable(QString(letter)));
    }
}

void TestShippedCases::boardHasExactlyOneSolution()
{
    QFETCH(QString, starcount);
    QFETCH(QString, cells);
    QFETCH(QString, stars);
    const int n = starcount.toInt();
    QVERIFY(n >= 1 && n <= 10);
    QCOMPARE(cells.size(), n * n);
    for (const QChar ch : std::as_const(cells))
        QVERIFY2(ch >= u'A' && ch < QChar(u'A' + n), "letter outside the board's sections");
    // A case of one star stores no StarsPerUnit; one of more stores its number.
    QVERIFY2(stars.isEmpty() || stars == QLatin1String("2"), qPrintable(stars));
    if (stars.isEmpty())
        QCOMPARE(countSolutions(cells, n, 0, -1, 0, 0, 2), 1);
    else
        QCOMPARE((KCount{cells, n, stars.toInt()}.Columns(0, 0, 2)), 1);
}

void TestShippedCases::gradesRunFromEasyToExpert()
{
    // A new player should find a board of every grade, of one star per unit and of two, and
    // every board solvable by the deductions the window's hints explain.
    QHash<int, QSet<engine::Grade>> grades; // by stars per unit
    for (const ShippedCase& c : std::as_const(m_cases)) {
        const int n = c.values.value(QStringLiteral("Starcount")).toInt();
        const int k = c.values.value(QStringLiteral("StarsPerUnit"), QStringLiteral("1")).toInt();
        const engine::Grade grade = engine::GradeBoard(
            engine::ParseAnyBoard(n, c.values.value(QStringLiteral("Cells")).toStdString(), k)
                .board);
        QVERIFY2(grade <= engine::Grade::Expert, qPrintable(c.name));
        grades[k].insert(grade);
    }
    const QSet<engine::Grade> all{engine::Grade::Easy, engine::Grade::Medium, engine::Grade::Hard,
                                  engine::Grade::Expert};
    QCOMPARE(grades.value(1), all);
    QCOMPARE(grades.value(2), all);
}

QTEST_APPLESS_MAIN(TestShippedCases)
#include "tst_shippedcases.moc"
