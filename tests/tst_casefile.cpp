// The case file as the main window uses it: the start-up load, reading a case with its
// defaults, saving (bytes, labels, list), the save question before a load, failed saves that
// must leave everything as it was, and damaged files that must still load.
#include "tests/support/fakedialogs.h"
#include "tests/support/readonlyfolder.h"
#include "tests/support/testmain.h"
#include "testsupport/casefolder.h"
#include "testsupport/probe.h"

#include "app/u_morvane.h"
#include "inifile/filelock.h"
#include "inifile/inifile.h"
#include "toolkit/button.h"
#include "toolkit/combobox.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/spinedit.h"
#include "toolkit/stringgrid.h"

#include <cerrno>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

namespace {

using toolkit::BoxKind;
using toolkit::ModalResult;
using toolkit::MsgDlgBtn;

// Three cases, the first not "Default", of two sizes; no board reads the same by rows.
QStringList baseLines()
{
    // Cells are stored column by column, so the letter at index k belongs to column k / N and row
    // k % N. AABABBCCC has the columns AAB, ABB and CCC, and its top row reads AAC. Tests also
    // patch this list by position (1 and 3 are the title and cells of First, 7 the cells of
    // Default), so a line added or moved here shifts those indexes.
    return {QStringLiteral("[First]"),     QStringLiteral("Title=First case"),
            QStringLiteral("Starcount=3"), QStringLiteral("Cells=AABABBCCC"),
            QStringLiteral("[Default]"),   QStringLiteral("Title=Default board"),
            QStringLiteral("Starcount=3"), QStringLiteral("Cells=CBBCABAAA"),
            QStringLiteral("[Big]"),       QStringLiteral("Title=Four by four"),
            QStringLiteral("Starcount=4"), QStringLiteral("Cells=AAABBBCCCDDDABCD")};
}
// The section names of baseLines() in file order, which is the order the case box must show. Keep
// the two lists in step.
const QStringList kBaseNames = {QStringLiteral("First"), QStringLiteral("Default"),
                                QStringLiteral("Big")};

QByteArray baseFile()
{
    return IniLines(baseLines());
}

// Bytes from a literal that may hold NUL.
template <std::size_t N> QByteArray raw(const char (&bytes)[N])
{
    // N counts the NUL that the compiler puts after the literal, hence N - 1. Passing the length
    // keeps any NUL inside the literal, where a constructor given only a pointer would stop at the
    // first one.
    return QByteArray(bytes, N - 1);
}

// Letters without a pattern that lines up with N, so a value read with the wrong N shows.
QString sequence(int length)
{
    // The letter moves on by one each step and skips one after every seventh: k = 0 to 6 give A to
    // G, k = 7 gives (7 + 1) % 10 = 8, an I, and k = 9 wraps round to A. All letters stay within A
    // to J.
    QString s;
    for (int k = 0; k < length; ++k)
        s += QChar('A' + (k + k / 7) % 10);
    return s;
}

QStringList comboItems(const Tflist& form)
{
    // Reads the texts in display order, so a comparison with this list checks the order of the
    // cases as well as their names.
    QStringList items;
    for (int i = 0; i < form.CaseInBox->count(); ++i)
        items << form.CaseInBox->itemText(i);
    return items;
}

QStringList listLines(const Tflist& form)
{
    QStringList lines;
    for (int i = 0; i < form.ListBox1->Items().Count(); ++i)
        lines << form.ListBox1->Items().Strings(i);
    return lines;
}

// Asked of the palette at each call instead of being kept in a constant, because the palette
// belongs to the QApplication, which must exist first.
QColor neutralColor()
{
    return QApplication::palette().color(QPalette::WindowText);
}

// A tone other than the neutral one, so that a save or load that resets it shows.
void paintBarMaroonBold(Tflist& form)
{
    // Caption, colour and weight all differ from what a load or save leaves behind, so a test can
    // tell a bar that was rewritten from one that was not touched.
    form.MsgBar->SetCaption(QStringLiteral("Row 2 has two stars"));
    form.MsgBar->SetFontColor(QColor(128, 0, 0));
    form.MsgBar->SetFontBold(true);
}

// Everything a failed save or a cancelled load must leave alone.
struct Snapshot
{
    // Of() fills these fields by position. The first three are all strings, so exchanging two of
    // them would still compile and would only show as a misleading failure. The cells are kept
    // with their stars, so a star that is lost or gained counts as a change.
    QString caseLbl, titleLbl, bar;
    QColor barColor;
    bool barBold;
    bool modified;
    QStringList caseItems;
    int caseIndex;
    QStringList cells;
    QStringList solutions;
    int starCount;

    static Snapshot Of(Tflist& form)
    {
        // The form gives its widgets directly; the modified mark, the cells and the size are
        // reached through the probe. Every value is copied, so the snapshot does not follow later
        // changes of the form.
        TflistProbe p(form);
        return {form.CaseLbl->Caption(),
                form.TitleLbl->Caption(),
                form.MsgBar->Caption(),
                form.MsgBar->FontColor(),
                form.MsgBar->FontBold(),
                p.Modified(),
                comboItems(form),
                form.CaseInBox->currentIndex(),
                p.Cells(),
                listLines(form),
                p.StarCount()};
    }
};

// Compared field by field so that a failure names the part that changed. A QCOMPARE that fails
// returns from this helper only; the calling test runs on, already marked as failed.
void compareSnapshots(const Snapshot& now, const Snapshot& before)
{
    QCOMPARE(now.caseLbl, before.caseLbl);
    QCOMPARE(now.titleLbl, before.titleLbl);
    QCOMPARE(now.bar, before.bar);
    QCOMPARE(now.barColor, before.barColor);
    QCOMPARE(now.barBold, before.barBold);
    QCOMPARE(now.modified, before.modified);
    QCOMPARE(now.caseItems, before.caseItems);
    QCOMPARE(now.caseIndex, before.caseIndex);
    QCOMPARE(now.cells, before.cells);
    QCOMPARE(now.solutions, before.solutions);
    QCOMPARE(now.starCount, before.starCount);
}

// Callers check the number of boxes shown before they pass one in, since indexing an empty list
// would fail on its own. The set of buttons is part of the check: without Cancel the user could
// not back out of a load.
void checkSaveQuestion(const toolkit::BoxRequest& box)
{
    QCOMPARE(box.kind, BoxKind::Confirmation);
    QCOMPARE(box.caption, QStringLiteral("Confirm"));
    QCOMPARE(box.text, QStringLiteral("Save current case first?"));
    QCOMPARE(box.buttons,
             toolkit::MsgDlgButtons({MsgDlgBtn::mbYes, MsgDlgBtn::mbNo, MsgDlgBtn::mbCancel}));
}

// The ways a case file can be out of reach for writing.
enum Unwritable
{
    // This case and the next can still be read, so the window starts with the three cases of the
    // file. With all the others it starts as if the file could not be read.
    ReadOnlyFolder,
    ReadOnlyFile,
    FolderInPlace,
    // Not read at all: a FIFO would hang the start-up, a link to a device would be read
    // without end, a file of many megabytes would cost many times its size.
    FifoInPlace,
    // A link to /dev/zero, which delivers bytes for as long as it is read, so a reader that waits
    // for the end never returns.
    LinkToDevice,
    // One byte above IniFile::kMaxFileBytes, the smallest size that must be refused.
    TooLarge,
    // No case file: read in either character set it showed nothing, and a save damaged it.
    Utf16File
};

} // namespace

class TestCaseFile : public QObject
{
    Q_OBJECT

  private slots:
    void startUpLoadsDefaultAndListsFileOrder();
    void startUpWithoutCaseFileShowsBlankBoard();
    void startUpWithOneCellDefaultKeepsDesignGrids();

    void loadUsesReadingDefaults_data();
    void loadUsesReadingDefaults();
    void loadReadsCellsColumnByColumn();
    void loadOfSameSizeLeavesGridsAlone();

    void saveWritesCase_data();
    void saveWritesCase();
    void saveAndLoadKeepEveryCharacter_data();
    void saveAndLoadKeepEveryCharacter();
    void saveKeepsTheCasesStarsPerUnit();

    void offerSaveYesSavesThenLoads();
    void offerSaveNoLoadsAndAsksAgain();
    void offerSaveNoBeforeOtherSizeAsksOnce();
    void offerSaveCancelChangesNothing();

    void failedSaveLeavesEverything_data();
    void failedSaveLeavesEverything();
    void failedSaveBeforeLoadStopsLoad();

    void damagedFileStillLoads_data();
    void damagedFileStillLoads();

    void encodedFileKeepsEveryByte_data();
    void encodedFileKeepsEveryByte();
    void accentedNamesMatchWithoutCase_data();
    void accentedNamesMatchWithoutCase();
    void saveOfTextTheFileCannotHoldStoresNothing_data();
    void saveOfTextTheFileCannotHoldStoresNothing();
    void cellsHoldWholeCharacters();
};

void TestCaseFile::startUpLoadsDefaultAndListsFileOrder()
{
    // The file must be in place before the form is constructed. No LoadCase call follows here: all
    // that is checked below comes from the constructor.
    CaseFolder folder(baseFile());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);

    QCOMPARE(p.AppDir(), folder.Path() + QLatin1Char('/'));
    // The list starts at the first case of the file, which is not the one loaded.
    QCOMPARE(comboItems(form), kBaseNames);
    QCOMPARE(form.CaseInBox->currentIndex(), 0);
    // Default is the second section of the file, so this shows that the start-up looks for the
    // case by name and does not take the first one.
    QCOMPARE(p.CaseName(), QStringLiteral("Default"));
    QCOMPARE(p.CaseTitle(), QStringLiteral("Default board"));
    QCOMPARE(p.StarCount(), 3);
    QCOMPARE(form.StarCountSpin->Value(), 3);
    QCOMPARE(p.Letters(), QStringLiteral("CBBCABAAA"));
    QCOMPARE(p.Stars(), QStringList());
    QCOMPARE(form.CaseLbl->Caption(), QStringLiteral("Case: Default"));
    QCOMPARE(form.TitleLbl->Caption(), QStringLiteral("Title: Default board"));
    QCOMPARE(form.MsgBar->Caption(), QStringLiteral("Case: Default     Title: Default board"));
    QCOMPARE(form.MsgBar->FontColor(), neutralColor());
    QCOMPARE(form.MsgBar->FontBold(), false);
    QCOMPARE(form.ListBox1->Items().Count(), 0);
    QCOMPARE(p.ManualMode(), false);
    QCOMPARE(p.Modified(), false);
    QCOMPARE(p.StartingUp(), false);
    // The size handler ran inside the load: both grids are fitted to N.
    QCOMPARE(form.StringGrid2->ColCount(), 3);
    QCOMPARE(form.StringGrid2->RowCount(), 3);
    // The column count alone would be right in a grid too small to show its columns. The visible
    // counts show that the widget was also given the size for three.
    QCOMPARE(form.StringGrid2->VisibleColCount(), 3);
    QCOMPARE(form.StringGrid2->VisibleRowCount(), 3);
    QCOMPARE(form.ColorGrid->RowCount(), 3);
    QCOMPARE(dialogs.shown.size(), 0);
    QCOMPARE(folder.Read(), baseFile()); // reading writes nothing
}

void TestCaseFile::startUpWithoutCaseFileShowsBlankBoard()
{
    // Created without content, the folder holds no case file, so every value below is a reading
    // default: size 6, 6 x 6 = 36 blank cells and the title Unnamed.
    CaseFolder folder;
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);

    QCOMPARE(p.StarCount(), 6);
    QCOMPARE(p.Letters(), QString(36, QLatin1Char(' ')));
    QCOMPARE(p.CaseTitle(), QStringLiteral("Unnamed"));
    QCOMPARE(form.CaseLbl->Caption(), QStringLiteral("Case: Default"));
    QCOMPARE(form.TitleLbl->Caption(), QStringLiteral("Title: Unnamed"));
    QCOMPARE(form.MsgBar->Caption(), QStringLiteral("Case: Default     Title: Unnamed"));
    QCOMPARE(form.CaseInBox->count(), 0);
    // The case box has no entry to select, although the current case is still called Default in
    // the labels.
    QCOMPARE(form.CaseInBox->currentIndex(), -1);
    QCOMPARE(form.ColorGrid->RowCount(), 6);
    QCOMPARE(p.StartingUp(), false);
    QCOMPARE(dialogs.shown.size(), 0);
    QVERIFY(!QFile::exists(folder.CaseFile())); // nothing is created before the first save
}

void TestCaseFile::startUpWithOneCellDefaultKeepsDesignGrids()
{
    // The smallest board there is. Its size equals what the spin edit shows before the load, so
    // setting the number changes nothing and the size handler is not called.
    CaseFolder folder(IniLines({QStringLiteral("[Default]"), QStringLiteral("Title=Solo"),
                                QStringLiteral("Starcount=1"), QStringLiteral("Cells=E")}));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);

    // The spin edit already shows 1, so no resize runs: the grids keep their design sizes.
    QCOMPARE(p.StarCount(), 1);
    QCOMPARE(p.Letters(), QStringLiteral("E"));
    QCOMPARE(form.StringGrid2->ColCount(), 1);
    // A grid fitted to one column would be about one cell wide. More than two cells of width shows
    // that the design size is still there, although the column count is already 1.
    QVERIFY(form.StringGrid2->width() > 2 * toolkit::StringGrid::kDefaultCellSize);
    QCOMPARE(form.ColorGrid->RowCount(), 10);
    QCOMPARE(form.TitleLbl->Caption(), QStringLiteral("Title: Solo"));
    QCOMPARE(p.StartingUp(), false);
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestCaseFile::loadUsesReadingDefaults_data()
{
    // The case loaded first decides which number the spin edit shows when the tested load begins:
    // Default gives 3, Ten gives 10 and One gives 1. That settles whether the load changes the
    // spin edit and so calls the size handler.
    QTest::addColumn<QString>("before"); // a case loaded first
    QTest::addColumn<QString>("name");
    // These lines end up in section [Case], whatever name the row then asks for. In the row
    // "unknown name" they must therefore have no effect.
    QTest::addColumn<QStringList>("keys"); // the lines of section [Case]
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("letters");

    const QString caseName = QStringLiteral("Case");
    const QString spaces36(36, QLatin1Char(' '));
    const auto cells = [](const QString& value) { return QStringLiteral("Cells=") + value; };

    QTest::newRow("no Title") << "Default" << caseName
                              << QStringList{"Starcount=3", cells("AABABBCCC")} << "Unnamed" << 3
                              << "AABABBCCC";
    // A key that is present but empty is not a missing key: the title becomes empty, not Unnamed.
    // The three letters given fill the first column and the other 9 - 3 = 6 cells become spaces.
    QTest::newRow("empty Title") << "Default" << caseName
                                 << QStringList{"Title=", "Starcount=3", cells("ABC")} << "" << 3
                                 << "ABC      ";
    // Without a size the default 6 applies, so 36 of the 40 letters are used and the last four are
    // dropped.
    QTest::newRow("no Starcount") << "Default" << caseName
                                  << QStringList{"Title=T", cells(sequence(40))} << "T" << 6
                                  << sequence(36);
    QTest::newRow("no Cells") << "Default" << caseName << QStringList{"Title=T", "Starcount=4"}
                              << "T" << 4 << QString(16, QLatin1Char(' '));
    // A section that does not exist gives no error, only the default for each value. The name
    // asked for still becomes the current case.
    QTest::newRow("unknown name") << "Default"
                                  << "Nowhere" << QStringList{"Title=T", "Starcount=3"} << "Unnamed"
                                  << 6 << spaces36;
    QTest::newRow("name in other letter case")
        << "Default"
        << "cASE" << QStringList{"Title=T", "Starcount=2", cells("ABBA")} << "T" << 2 << "ABBA";
    // Text that is not wholly a number counts as no number: the size is the default 6, not the
    // leading 8. The 64 letters would fill an 8 x 8 board, so expecting only the first 36 tells
    // the two apart.
    QTest::newRow("Starcount 8a") << "Default" << caseName
                                  << QStringList{"Starcount=8a", cells(sequence(64))} << "Unnamed"
                                  << 6 << sequence(36);
    // A number with the prefix 0x is accepted, so 0x4 gives 4 and not the default 6.
    QTest::newRow("Starcount hexadecimal")
        << "Default" << caseName << QStringList{"Starcount=0x4", cells(sequence(16))} << "Unnamed"
        << 4 << sequence(16);
    // Out of range sizes are brought into 1 to 10, and the cells read with that N.
    QTest::newRow("Starcount 0") << "Default" << caseName
                                 << QStringList{"Starcount=0", cells("JAB")} << "Unnamed" << 1
                                 << "J";
    QTest::newRow("Starcount -3") << "Default" << caseName
                                  << QStringList{"Starcount=-3", cells("DAB")} << "Unnamed" << 1
                                  << "D";
    // The second column must start at index 10 (B). If the cells were still cut by 11, it would
    // start at index 11 (C), which is why the letters must not repeat in step with the size.
    QTest::newRow("Starcount 11") << "Default" << caseName
                                  << QStringList{"Starcount=11", cells(sequence(121))} << "Unnamed"
                                  << 10 << sequence(100);
    // Clamped to 10 the board has 100 cells, of which 50 letters fill the first five columns; the
    // rest are spaces.
    QTest::newRow("Starcount 99") << "Default" << caseName
                                  << QStringList{"Starcount=99", cells(sequence(50))} << "Unnamed"
                                  << 10 << sequence(50) + QString(50, ' ');
    // When the spin edit already shows the clamped number, no resize corrects N for the load.
    QTest::newRow("Starcount 99 after a 10 x 10 case")
        << "Ten" << caseName << QStringList{"Starcount=99", cells(sequence(120))} << "Unnamed" << 10
        << sequence(100);
    // One cell is read, the F, and the two letters after it are ignored. The form already has size
    // 1 from the case before, so the clamping has to happen in the load itself.
    QTest::newRow("Starcount -3 after a 1 x 1 case")
        << "One" << caseName << QStringList{"Starcount=-3", cells("FAB")} << "Unnamed" << 1 << "F";
    QTest::newRow("short Cells") << "Default" << caseName
                                 << QStringList{"Starcount=3", cells("AAB")} << "Unnamed" << 3
                                 << "AAB      ";
    QTest::newRow("empty Cells") << "Default" << caseName << QStringList{"Starcount=2", cells("")}
                                 << "Unnamed" << 2 << "    ";
    // Nine characters for nine cells, taken over as they stand. The asterisk is the whole content
    // of its cell here and does not count as a star: a star is an asterisk after the cell's own
    // character.
    QTest::newRow("characters outside A to J")
        << "Default" << caseName
        << QStringList{"Starcount=3", cells(QStringLiteral("aK Z*9\u00e9B."))} << "Unnamed" << 3
        << QStringLiteral("aK Z*9\u00e9B.");
    QTest::newRow("Cells longer than N x N")
        << "Default" << caseName << QStringList{"Starcount=2", cells("ABCDEFGH")} << "Unnamed" << 2
        << "ABCD";
}

void TestCaseFile::loadUsesReadingDefaults()
{
    QFETCH(QString, before);
    QFETCH(QString, name);
    QFETCH(QStringList, keys);
    QFETCH(QString, title);
    QFETCH(int, n);
    QFETCH(QString, letters);

    // [Case] stands last so that the row's lines, added at the end, fall into it. [Ten] and [One]
    // give only a size, since they serve to bring the spin edit to 10 or 1.
    CaseFolder folder(
        IniLines(QStringList{"[Default]", "Title=D", "Starcount=3", "Cells=CBBCABAAA", "[Ten]",
                             "Starcount=10", "[One]", "Starcount=1", "[Case]"} +
                 keys));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    // Nothing is marked as modified yet, so neither this load nor the next one asks the save
    // question. The check for zero boxes at the end relies on that.
    p.LoadCase(before);
    // A star is an asterisk appended to the content of the cell. Added to what is there, it works
    // for any starting case, even for Ten, whose cells are blank.
    form.StringGrid2->SetCells(0, 0, form.StringGrid2->Cells(0, 0) + QLatin1Char('*'));
    QCOMPARE(p.CountStars(), 1); // a star that the load must remove
    // The probe hands out a reference, so the test can set the form's own flag. Set here, it must
    // be cleared by the load.
    p.ManualMode() = true;

    p.LoadCase(name);

    QCOMPARE(p.CaseName(), name);
    QCOMPARE(p.CaseTitle(), title);
    QCOMPARE(p.StarCount(), n);
    QCOMPARE(form.StarCountSpin->Value(), n);
    QCOMPARE(form.StringGrid2->ColCount(), n);
    QCOMPARE(form.StringGrid2->RowCount(), n);
    QCOMPARE(p.Letters(), letters);
    QCOMPARE(p.Cells().size(), n * n); // every cell holds exactly one character
    QCOMPARE(p.Letters().size(), n * n);
    QCOMPARE(p.Stars(), QStringList());
    QCOMPARE(p.ManualMode(), false);
    // The label shows the name as it was asked for. For the row that loads cASE it is not the
    // spelling of the file, [Case].
    QCOMPARE(form.CaseLbl->Caption(), QStringLiteral("Case: ") + name);
    QCOMPARE(form.TitleLbl->Caption(), QStringLiteral("Title: ") + title);
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestCaseFile::loadReadsCellsColumnByColumn()
{
    CaseFolder folder(baseFile());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);

    p.LoadCase(QStringLiteral("First")); // AABABBCCC
    const toolkit::StringGrid& g = *form.StringGrid2;
    // Cells() takes the column first, then the row, so column 0 is read by changing the second
    // argument. With N = 3, cell (c, r) holds letter 3 * c + r of the stored text: (1, 0) is
    // letter 3, an A, and (1, 2) is letter 5, a B.
    const QStringList column0 = {g.Cells(0, 0), g.Cells(0, 1), g.Cells(0, 2)};
    const QStringList column1 = {g.Cells(1, 0), g.Cells(1, 1), g.Cells(1, 2)};
    const QStringList row0 = {g.Cells(0, 0), g.Cells(1, 0), g.Cells(2, 0)};
    QCOMPARE(column0, QStringList({"A", "A", "B"}));
    QCOMPARE(column1, QStringList({"A", "B", "B"}));
    // The check that settles the direction: read by rows, the top row would be A, A, B.
    QCOMPARE(row0, QStringList({"A", "A", "C"}));
    QCOMPARE(g.Cells(2, 2), QStringLiteral("C"));
}

void TestCaseFile::loadOfSameSizeLeavesGridsAlone()
{
    CaseFolder folder(baseFile());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    // Sizes the size handler would undo, so a resize during the load shows.
    const QSize board = form.StringGrid2->size() + QSize(37, 23);
    // Both grids are enlarged by uneven amounts, so that fitting either of them again would give
    // another size than the one compared below.
    const QSize palette = form.ColorGrid->size() + QSize(11, 29);
    form.StringGrid2->resize(board);
    form.ColorGrid->resize(palette);
    form.ListBox1->Items().Add(QStringLiteral("123"));
    // An asterisk in the text given to SetBoard belongs to the letter before it: these ten
    // characters fill nine cells, with a star on the third.
    p.SetBoard(QStringLiteral("CBB*CABAAA"));

    p.LoadCase(QStringLiteral("First"));

    QCOMPARE(form.StringGrid2->size(), board);
    QCOMPARE(form.ColorGrid->size(), palette);
    QCOMPARE(p.Letters(), QStringLiteral("AABABBCCC"));
    QCOMPARE(p.Stars(), QStringList());
    // The solutions in the list belong to the board that was replaced, so a load empties the list
    // even when the size stays the same.
    QCOMPARE(form.ListBox1->Items().Count(), 0);

    // A load of another N does resize, and fits both grids to it.
    p.LoadCase(QStringLiteral("Big"));
    // The grids were enlarged by hand above, so exactly four visible columns and rows mean that
    // the size handler has run this time.
    QCOMPARE(form.StringGrid2->VisibleColCount(), 4);
    QCOMPARE(form.StringGrid2->VisibleRowCount(), 4);
    QCOMPARE(form.ColorGrid->RowCount(), 4);
    QCOMPARE(form.ColorGrid->VisibleRowCount(), 4);
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestCaseFile::saveWritesCase_data()
{
    // An empty text in this column or the next means that the step is skipped, not that an empty
    // name or board is used.
    QTest::addColumn<QString>("loadFirst"); // empty: stay on Default
    QTest::addColumn<QString>("board");     // empty: keep the loaded board
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("names");

    // Replacing only the title and cells of First states the rule for an existing case: it keeps
    // its place and its header, and the other sections stay as they are.
    QStringList rewritten = baseLines();
    rewritten[1] = QStringLiteral("Title=Renamed title");
    rewritten[3] = QStringLiteral("Cells=CCCAAABBB");

    QTest::newRow("new case appended at the end")
        << ""
        << "B*BACC*ABAA"
        << "Fresh"
        << "A new case"
        << IniLines(baseLines() +
                    QStringList{"[Fresh]", "Title=A new case", "Starcount=3", "Cells=BBACCABAA"})
        << kBaseNames + QStringList{"Fresh"};
    // The star after the fourth letter is not stored: CCCA*AABBB is written as CCCAAABBB. The list
    // of names stays the same, since no section is added.
    QTest::newRow("existing case rewritten in place")
        << "First"
        << "CCCA*AABBB"
        << "First"
        << "Renamed title" << IniLines(rewritten) << kBaseNames;
    // The name is matched without regard to case; the file keeps its own spelling.
    QTest::newRow("existing case under other letter case")
        << "First"
        << "CCCAAAB*BB"
        << "fIRST"
        << "Renamed title" << IniLines(rewritten) << kBaseNames;
    // The board comes from the loaded case and is not set by hand, so this shows that the section
    // is written with the size of the current board, 4, and all 16 letters.
    QTest::newRow("4 x 4 case saved under a new name")
        << "Big"
        << ""
        << "Copy"
        << "Four by four"
        << IniLines(baseLines() + QStringList{"[Copy]", "Title=Four by four", "Starcount=4",
                                              "Cells=AAABBBCCCDDDABCD"})
        << kBaseNames + QStringList{"Copy"};
}

void TestCaseFile::saveWritesCase()
{
    QFETCH(QString, loadFirst);
    QFETCH(QString, board);
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, names);

    CaseFolder folder(baseFile());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    if (!loadFirst.isEmpty())
        p.LoadCase(loadFirst);
    if (!board.isEmpty())
        p.SetBoard(board);
    // Mark, name and title are set straight in the form, so SaveCase is tested without the boxes
    // in which the user would type a name and title.
    p.Modified() = true;
    p.CaseName() = name;
    p.CaseTitle() = title;
    form.ListBox1->Items().Add(QStringLiteral("312"));
    // Makes the later checks for the neutral colour and normal weight mean something: the save
    // itself has to reset them.
    paintBarMaroonBold(form);
    const QStringList cells = p.Cells();
    const QString letters = p.Letters();

    p.SaveCase();

    QCOMPARE(folder.Read(), file);
    // After a save the labels and the bar show the bare name and title. The prefixes "Case: " and
    // "Title: " come back only with a load, as the second half of this test checks.
    QCOMPARE(form.CaseLbl->Caption(), name);
    QCOMPARE(form.TitleLbl->Caption(), title);
    QCOMPARE(form.MsgBar->Caption(), name + QStringLiteral("     ") + title);
    QCOMPARE(form.MsgBar->FontColor(), neutralColor());
    QCOMPARE(form.MsgBar->FontBold(), false);
    QCOMPARE(p.Modified(), false);
    QCOMPARE(comboItems(form), names);
    // The save fills the box again and selects the last entry, even if the case saved was First.
    // The load further down leaves that selection alone.
    QCOMPARE(form.CaseInBox->currentIndex(), names.size() - 1);
    // The save stores the board; it does not change it.
    QCOMPARE(p.Cells(), cells);
    QCOMPARE(listLines(form), QStringList{"312"});

    // The save has cleared the modified mark, so this load asks nothing. It reads back from the
    // file what was just written.
    p.LoadCase(name);

    QCOMPARE(p.Letters(), letters);
    QCOMPARE(p.Stars(), QStringList());
    QCOMPARE(p.CaseTitle(), title);
    QCOMPARE(form.CaseLbl->Caption(), QStringLiteral("Case: ") + name);
    QCOMPARE(form.TitleLbl->Caption(), QStringLiteral("Title: ") + title);
    QCOMPARE(form.MsgBar->Caption(),
             QStringLiteral("Case: ") + name + QStringLiteral("     Title: ") + title);
    QCOMPARE(form.CaseInBox->currentIndex(), names.size() - 1);
    QCOMPARE(form.ListBox1->Items().Count(), 0);
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestCaseFile::saveAndLoadKeepEveryCharacter_data()
{
    QTest::addColumn<QString>("board");
    QTest::addColumn<QString>("title");

    // Blanks next to the equals sign or at the end of a line are easily trimmed when an INI value
    // is read. They are cells here, and losing one would move all letters after it to other cells.
    QTest::newRow("spaces at both ends") << "  AB C D "
                                         << "  spaced title  ";
    // Quotes round a value are commonly taken off on reading. These belong to the text, so the
    // stored form must let the reader tell them from quotes that only protect it.
    QTest::newRow("double quotes at both ends") << "\"ABCDEFG\""
                                                << "\"quoted\"";
    QTest::newRow("single quotes at both ends") << "'ABCDEFG'"
                                                << "'quoted'";
    // Characters that begin a comment or a section, or that separate key and value, must be plain
    // text inside a value.
    QTest::newRow("INI punctuation") << ";[A]=B=C"
                                     << "[x]=;y";
    QTest::newRow("NUL") << QString::fromLatin1(raw("AB\0CDEFG\0")) << "";
    QTest::newRow("all spaces") << QString(16, QLatin1Char(' ')) << " ";
}

void TestCaseFile::saveAndLoadKeepEveryCharacter()
{
    QFETCH(QString, board);
    QFETCH(QString, title);

    // The inner block below ends the first window before the second one starts, so the two share
    // nothing but the file on disk.
    CaseFolder folder; // the first save creates the file
    FakeDialogs dialogs;
    QString letters;
    {
        Tflist form;
        TflistProbe p(form);
        p.SetBoard(board);
        // The letters are read back from the form and serve as the expected value, so the
        // comparison is between what the first window held and what the second one shows.
        letters = p.Letters();
        p.CaseTitle() = title;
        p.SaveCase();
    }
    QVERIFY(QFile::exists(folder.CaseFile()));

    Tflist form; // a fresh start-up reads what the first window wrote
    TflistProbe p(form);
    QCOMPARE(p.CaseTitle(), title);
    QCOMPARE(p.Letters(), letters);
    // No name was given before the save, so the board was stored under the name the start-up uses,
    // Default. That is also why the second window loads it by itself.
    QCOMPARE(comboItems(form), QStringList{"Default"});
    QCOMPARE(dialogs.shown.size(), 0);
}

// The window plays one star, but a case of two keeps its key through a save of its board: a
// save that wrote one star would take the key out and change the case. At a side that holds no
// two-star board, the save writes one star.
void TestCaseFile::saveKeepsTheCasesStarsPerUnit()
{
    QString cells;
    for (int c = 0; c < 8; ++c)
        cells += QString(8, QChar(u'A' + c));
    const QByteArray before =
        IniLines(baseLines() + QStringList{"[Two]", "Title=Two stars", "Starcount=8",
                                           "StarsPerUnit=2", "Cells=" + cells});
    CaseFolder folder(before);
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    p.LoadCase(QStringLiteral("Two"));
    p.Modified() = true;
    p.SaveCase();
    QCOMPARE(folder.Read(), before);

    form.StarCountSpin->SetValue(5);
    p.SaveCase();
    QVERIFY(!folder.Read().contains("StarsPerUnit"));
    p.LoadCase(QStringLiteral("First"));
    p.SaveCase();
    QVERIFY(folder.Read().startsWith(IniLines(baseLines().mid(0, 4))));
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestCaseFile::offerSaveYesSavesThenLoads()
{
    CaseFolder folder(baseFile());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    p.SetBoard(QStringLiteral("BBBCCCA*AA"));
    p.Modified() = true;
    // Answers are queued before the call, because the box opens inside LoadCase and needs its
    // reply before that returns.
    dialogs.Answer(ModalResult::mrYes);

    p.LoadCase(QStringLiteral("First"));

    QCOMPARE(dialogs.shown.size(), 1);
    checkSaveQuestion(dialogs.shown[0]);
    // The outgoing board is stored under its own name, then the chosen case is read.
    QStringList saved = baseLines();
    // Index 7 is the Cells line of Default. The board BBBCCCA*AA is stored without its star.
    saved[7] = QStringLiteral("Cells=BBBCCCAAA");
    QCOMPARE(folder.Read(), IniLines(saved));
    QCOMPARE(p.CaseName(), QStringLiteral("First"));
    QCOMPARE(p.Letters(), QStringLiteral("AABABBCCC"));
    QCOMPARE(p.Modified(), false);
    QCOMPARE(form.CaseLbl->Caption(), QStringLiteral("Case: First"));
    // The save refilled the list and selected its last entry; the load leaves it there.
    QCOMPARE(comboItems(form), kBaseNames);
    // Index 2 is Big, although First is the case loaded. The selection comes from the save that
    // ran before the load.
    QCOMPARE(form.CaseInBox->currentIndex(), 2);
    QCOMPARE(dialogs.Pending(), 0);
}

void TestCaseFile::offerSaveNoLoadsAndAsksAgain()
{
    CaseFolder folder(baseFile());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    // Nine letters, the same size as First, so that the load below does not go through the size
    // handler.
    p.SetBoard(QStringLiteral("BBBCCCAAA"));
    p.Modified() = true;
    dialogs.Answer(ModalResult::mrNo);

    p.LoadCase(QStringLiteral("First")); // the same N: no resize clears the mark

    QCOMPARE(p.Letters(), QStringLiteral("AABABBCCC"));
    QCOMPARE(p.CaseName(), QStringLiteral("First"));
    // Answering No does not clear the mark, and neither does the load that follows. The next load
    // therefore asks again, which is why a second answer is queued below.
    QCOMPARE(p.Modified(), true);
    QCOMPARE(folder.Read(), baseFile());

    dialogs.Answer(ModalResult::mrNo);
    p.LoadCase(QStringLiteral("Default"));

    QCOMPARE(dialogs.shown.size(), 2);
    checkSaveQuestion(dialogs.shown[1]);
    QCOMPARE(p.Letters(), QStringLiteral("CBBCABAAA"));
    QCOMPARE(folder.Read(), baseFile());
    QCOMPARE(dialogs.Pending(), 0);
}

void TestCaseFile::offerSaveNoBeforeOtherSizeAsksOnce()
{
    CaseFolder folder(baseFile());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    p.SetBoard(QStringLiteral("BBBCCCAAA"));
    p.Modified() = true;
    dialogs.Answer(ModalResult::mrNo);

    // Going from 3 to 4 changes the spin edit during the load, and its handler runs while the new
    // name is already set but the old board is still showing. A question asked at that moment
    // could store the old letters under Big.
    p.LoadCase(QStringLiteral("Big"));

    // No second question with the incoming name in place, so no case can be overwritten by
    // the outgoing board; the incoming case arrives whole, at its size.
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(folder.Read(), baseFile());
    QCOMPARE(p.StarCount(), 4);
    QCOMPARE(form.StarCountSpin->Value(), 4);
    QCOMPARE(p.Letters(), QStringLiteral("AAABBBCCCDDDABCD"));
    QCOMPARE(form.StringGrid2->VisibleColCount(), 4);
    QCOMPARE(form.StringGrid2->VisibleRowCount(), 4);
    QCOMPARE(form.ColorGrid->RowCount(), 4);
    QCOMPARE(form.TitleLbl->Caption(), QStringLiteral("Title: Four by four"));
    QCOMPARE(dialogs.Pending(), 0);
}

void TestCaseFile::offerSaveCancelChangesNothing()
{
    CaseFolder folder(baseFile());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    p.SetBoard(QStringLiteral("BBBC*CCAAA"));
    p.Modified() = true;
    form.ListBox1->Items().Add(QStringLiteral("213"));
    // Selecting an entry from code does not load it. It moves the selection away from its start
    // value, so that a cancelled load that touched the box would show.
    form.CaseInBox->setCurrentIndex(2);
    const QSize board = form.StringGrid2->size();
    const Snapshot before = Snapshot::Of(form);
    dialogs.Answer(ModalResult::mrCancel);

    p.LoadCase(QStringLiteral("Big"));

    QCOMPARE(dialogs.shown.size(), 1);
    checkSaveQuestion(dialogs.shown[0]);
    compareSnapshots(Snapshot::Of(form), before);
    // The snapshot holds the captions but not the name and title the form works with. These are
    // compared separately, since the next save would use them.
    QCOMPARE(p.CaseName(), QStringLiteral("Default"));
    QCOMPARE(p.CaseTitle(), QStringLiteral("Default board"));
    QCOMPARE(form.StarCountSpin->Value(), 3);
    QCOMPARE(form.StringGrid2->size(), board);
    QCOMPARE(form.ColorGrid->RowCount(), 3);
    QCOMPARE(folder.Read(), baseFile());
}

void TestCaseFile::failedSaveLeavesEverything_data()
{
    // The enumerator travels as an int, a type QFETCH knows without a meta-type declaration.
    QTest::addColumn<int>("unwritable");
    QTest::newRow("read-only folder") << int(ReadOnlyFolder);
    QTest::newRow("read-only case file") << int(ReadOnlyFile);
    QTest::newRow("folder in place of the case file") << int(FolderInPlace);
    QTest::newRow("FIFO in place of the case file") << int(FifoInPlace);
    QTest::newRow("link to /dev/zero in place of the case file") << int(LinkToDevice);
    QTest::newRow("case file one byte over 16 MB") << int(TooLarge);
    QTest::newRow("UTF-16 case file") << int(Utf16File);
}

void TestCaseFile::failedSaveLeavesEverything()
{
    QFETCH(int, unwritable);

    const QByteArray old = baseFile();
    CaseFolder folder;
    ReadOnlyFolderGuard guard;
    switch (unwritable) {
    case ReadOnlyFolder:
        if (const QString why = guard.Make(folder, old); !why.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no read-only folder: ") + why));
        break;
    case ReadOnlyFile:
        folder.Write(old);
        QVERIFY(QFile::setPermissions(folder.CaseFile(), QFileDevice::ReadOwner |
                                                             QFileDevice::ReadGroup |
                                                             QFileDevice::ReadOther));
        break;
    case FolderInPlace:
        QVERIFY(QDir().mkdir(folder.CaseFile()));
        break;
    case FifoInPlace:
        QCOMPARE(::mkfifo(QFile::encodeName(folder.CaseFile()).constData(), 0600), 0);
        break;
    case LinkToDevice:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), folder.CaseFile()));
        break;
    case TooLarge:
        folder.Write(old + QByteArray(inifile::IniFile::kMaxFileBytes + 1 - old.size(), ';'));
        break;
    case Utf16File:
        folder.Write(QByteArray("\xFF\xFE") +
                     QByteArray(reinterpret_cast<const char*>(QString::fromUtf8(old).utf16()),
                                QString::fromUtf8(old).size() * 2));
        break;
    }
    const bool read = unwritable == ReadOnlyFolder || unwritable == ReadOnlyFile;
    const QByteArray stored =
        read || unwritable == TooLarge || unwritable == Utf16File ? folder.Read() : QByteArray();
    FakeDialogs dialogs;
    // A folder that is read-only at start-up sends the case file to the user's data folder;
    // one named for the run (--cases) stays where it is, so its save fails.
    Tflist form(nullptr, unwritable == ReadOnlyFolder ? folder.CaseFile() : QString());
    TflistProbe p(form);
    if (!read) {
        // Treated as a file that cannot be read: the reading defaults and an empty list.
        QCOMPARE(p.CaseTitle(), QStringLiteral("Unnamed"));
        QCOMPARE(p.StarCount(), 6);
        QCOMPARE(comboItems(form), QStringList());
    }
    p.SetBoard(QStringLiteral("BBBCCCA*AA"));
    p.Modified() = true;
    paintBarMaroonBold(form);
    if (form.CaseInBox->count() > 1)
        form.CaseInBox->setCurrentIndex(1);
    const Snapshot before = Snapshot::Of(form);
    dialogs.AnswerText(QStringLiteral("Other")).AnswerText(QStringLiteral("Other title")).Ok();

    form.SaveBtn->click(); // as the user does: the failure goes to the default handler

    QCOMPARE(dialogs.Pending(), 0);
    QCOMPARE(dialogs.shown.size(), 3);
    QCOMPARE(dialogs.shown[2].kind, BoxKind::Error);
    QCOMPARE(dialogs.shown[2].caption, QStringLiteral("Morvane"));
    QString message =
        QStringLiteral("Unable to write to ") + QFileInfo(folder.CaseFile()).absoluteFilePath();
    // The system's reason on a second line.
    if (unwritable == TooLarge)
        message += QStringLiteral("\nThe file is larger than 16 MB, the most a case file may "
                                  "hold, so it was not read.");
    else if (unwritable == ReadOnlyFolder)
        message += u'\n' + guard.SaveReason(folder);
    else if (unwritable == ReadOnlyFile)
        message +=
            u'\n' + inifile::SystemReason(EACCES) + QStringLiteral(" The file is read-only.");
    else if (unwritable == FolderInPlace)
        message += u'\n' + inifile::SystemReason(EISDIR);
    else if (unwritable == Utf16File)
        message += QStringLiteral("\nThe file is UTF-16LE text, which Morvane does not read: a "
                                  "case file is UTF-8 or Windows-1252.");
    else
        message += QStringLiteral("\nIt is not a regular file.");
    QCOMPARE(dialogs.shown[2].text, message);
    compareSnapshots(Snapshot::Of(form), before);
    // Nothing of the save reached the disk, not even a temporary file.
    const QFileInfo after(folder.CaseFile());
    if (unwritable == FolderInPlace) {
        QVERIFY(after.isDir());
        QCOMPARE(
            QDir(folder.CaseFile())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            QStringList());
    } else if (unwritable == FifoInPlace) {
        QVERIFY(!after.isFile() && !after.isDir() && !after.isSymLink());
    } else if (unwritable == LinkToDevice) {
        QCOMPARE(after.symLinkTarget(), QStringLiteral("/dev/zero"));
    } else {
        QCOMPARE(folder.Read(), stored);
    }
    QCOMPARE(QDir(folder.Path())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             QStringList{"Morvane.ini"});
}

void TestCaseFile::failedSaveBeforeLoadStopsLoad()
{
    CaseFolder folder(baseFile());
    // The file can still be read, so the start-up loads Default as usual and only the save fails.
    QVERIFY(QFile::setPermissions(folder.CaseFile(), QFileDevice::ReadOwner));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    p.SetBoard(QStringLiteral("BBBCCCA*AA"));
    p.Modified() = true;
    form.ListBox1->Items().Add(QStringLiteral("123"));
    const Snapshot before = Snapshot::Of(form);
    // Yes answers the save question, and OK closes the error box that the failed save brings up.
    dialogs.Answer(ModalResult::mrYes).Ok();

    form.ResettBtn->click(); // reloads the current case, asking first

    QCOMPARE(dialogs.shown.size(), 2);
    checkSaveQuestion(dialogs.shown[0]);
    QCOMPARE(dialogs.shown[1].kind, BoxKind::Error);
    // Nothing was stored, so nothing is loaded either: the unsaved board stays.
    compareSnapshots(Snapshot::Of(form), before);
    // The star stands after the seventh letter, index 6. With three rows to a column that is
    // column 6 / 3 = 2 and row 6 % 3 = 0, written "2,0".
    QCOMPARE(p.Stars(), QStringList{"2,0"});
    QCOMPARE(folder.Read(), baseFile());
}

void TestCaseFile::damagedFileStillLoads_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("letters");

    const QString spaces36(36, QLatin1Char(' '));

    QByteArray big;
    const QByteArray cells100 = sequence(100).toLatin1();
    // The loop is bounded by the size reached, not by a number of sections. With about 160 bytes
    // each, some 25,000 sections come before Default, so finding it means going through the whole
    // file.
    for (int i = 0; big.size() < 4'000'000; ++i)
        big += "[Case" + QByteArray::number(i) + "]\r\nTitle=Case number " + QByteArray::number(i) +
               "\r\nStarcount=10\r\nCells=" + cells100 + "\r\n";
    big += "[Default]\r\nTitle=Found at the end\r\nStarcount=3\r\nCells=AABABBCCC\r\n";
    QTest::newRow("4 MB of sections") << big << "Found at the end" << 3 << "AABABBCCC";

    // A NUL is an ordinary character: it stays in the title and fills two of the nine cells. It
    // also makes names differ, so the key with a NUL in it is not Title and its value "wrong" must
    // not appear.
    QTest::newRow("NUL in values and names")
        << raw("[Fir\0st]\r\nTitle=x\0y\r\n[Default]\r\nTi\0tle=wrong\r\nTitle=Ti\0tle\r\n"
               "Starcount=3\r\nCells=AB\0ABBCC\0\r\n")
        << QString::fromLatin1(raw("Ti\0tle")) << 3 << QString::fromLatin1(raw("AB\0ABBCC\0"));
    QTest::newRow("no line end after the last line")
        << QByteArray("[Default]\r\nTitle=End\r\nStarcount=3\r\nCells=AABABBCCC") << "End" << 3
        << "AABABBCCC";
    // The section exists but has no keys, which gives the same defaults as a missing section.
    QTest::newRow("no line end, header only")
        << QByteArray("[Default]") << "Unnamed" << 6 << spaces36;
    // A line without an equals sign is no key. It is passed over whatever its length, and the keys
    // after it are still found.
    QTest::newRow("100,000-character line")
        << "[Default]\r\n" + QByteArray(100'000, 'x') + "\r\nTitle=Long\r\nStarcount=2\r\n" +
               "Cells=ABBA\r\n"
        << "Long" << 2 << "ABBA";
    // Only the first 10 x 10 = 100 characters are used, however long the value is.
    QTest::newRow("100,000-character Cells")
        << "[Default]\r\nTitle=Wide\r\nStarcount=10\r\nCells=" + sequence(100'000).toLatin1() +
               "\r\n"
        << "Wide" << 10 << sequence(100);
    // A value is cut at 2047 characters, and the keys after it are read as usual. The last line
    // has no line end either.
    QTest::newRow("100,000-character Title")
        << "[Default]\r\nTitle=" + QByteArray(100'000, 't') + "\r\nStarcount=2\r\nCells=ABBA"
        << QString(2047, QLatin1Char('t')) << 2 << "ABBA";
    // Were the three bytes of the mark taken as part of the first line, the header would not be
    // recognised and the defaults would show instead of Bom.
    QTest::newRow("UTF-8 BOM before the first section")
        << QByteArray("\xEF\xBB\xBF[Default]\r\nTitle=Bom\r\nStarcount=2\r\nCells=ABBA\r\n")
        << "Bom" << 2 << "ABBA";
    QTest::newRow("CR line ends")
        << QByteArray("[Other]\rTitle=O\r[Default]\rTitle=Cr\rStarcount=2\rCells=ABAB\r") << "Cr"
        << 2 << "ABAB";
    QTest::newRow("LF line ends")
        << QByteArray("[Other]\nTitle=O\n[Default]\nTitle=Lf\nStarcount=2\nCells=AABB\n") << "Lf"
        << 2 << "AABB";
    // One file with LF, CR LF and CR in turn and no end after the last line: each line end is
    // recognised for itself, not chosen once for the whole file.
    QTest::newRow("mixed line ends")
        << QByteArray("[Default]\nTitle=Mix\r\nStarcount=2\rCells=BAAB") << "Mix" << 2 << "BAAB";
    QTest::newRow("empty file") << QByteArray("") << "Unnamed" << 6 << spaces36;
    // Contains brackets and equals signs but no usable [Default] section, so the start-up ends
    // with the defaults.
    QTest::newRow("binary junk") << raw("\x01\xff\xfe]]==\x80\r\r\n\n\0\0[\x9f") << "Unnamed" << 6
                                 << spaces36;
}

void TestCaseFile::damagedFileStillLoads()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, title);
    QFETCH(int, n);
    QFETCH(QString, letters);

    CaseFolder folder(file);
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);

    QCOMPARE(p.CaseTitle(), title);
    QCOMPARE(p.StarCount(), n);
    QCOMPARE(p.Letters(), letters);
    QCOMPARE(p.StartingUp(), false);
    QCOMPARE(dialogs.shown.size(), 0);
    // Loading must not repair or normalise a damaged file; only a save may write to it.
    QCOMPARE(folder.Read(), file);
}

// A case file written in the Windows ANSI code page (Windows-1252), and the same text in UTF-8:
// accented names and titles, a comment, a key Morvane does not use, and bytes the code page
// leaves undefined.
const QStringList kAccentedLines = {
    QStringLiteral("; Cases of the first version \u2014 F\u00E4lle"),
    QStringLiteral("[Default]"),
    QStringLiteral("Title=Caf\u00E9 cr\u00E8me"),
    QStringLiteral("Starcount=3"),
    QStringLiteral("Cells=AABABBCCC"),
    QStringLiteral("[\u00C4rger]"),
    QStringLiteral("Title=\u0152uvre \u00E0 deux"),
    QStringLiteral("Starcount=4"),
    QStringLiteral("Cells=AAABBBCCCDDDABCD"),
    QStringLiteral("Note=\u20AC \u00FF\u0081\u009D"),
};
// The same text as kAccentedLines, one byte for each character: 0x97 is the dash, 0x8C the
// ligature and 0x80 the euro sign. 0x81 and 0x9D have no character in Windows-1252 and stand for
// U+0081 and U+009D. A change in one constant must be made in the other too, since the tests
// expect the same names and titles from both.
const QByteArray kAccented1252 = raw("; Cases of the first version \x97 F\xE4lle\r\n"
                                     "[Default]\r\nTitle=Caf\xE9 cr\xE8me\r\nStarcount=3\r\n"
                                     "Cells=AABABBCCC\r\n"
                                     "[\xC4rger]\r\nTitle=\x8Cuvre \xE0 deux\r\nStarcount=4\r\n"
                                     "Cells=AAABBBCCCDDDABCD\r\nNote=\x80 \xFF\x81\x9D\r\n");

void TestCaseFile::encodedFileKeepsEveryByte_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("defaultTitle");
    QTest::addColumn<QString>("secondTitle");
    QTest::addColumn<QByteArray>("newSection"); // "[Épée]" titled "Über alles", as stored

    // The literal is split because a hexadecimal escape takes in every hex digit that follows it:
    // without the break, the e after \xE9 and the b after \xDC would become part of the escapes.
    const QByteArray new1252 = raw("[\xC9p\xE9"
                                   "e]\r\nTitle=\xDC"
                                   "ber alles\r\n");
    QTest::newRow("Windows-1252") << kAccented1252
                                  << QStringList{"Default", QStringLiteral("\u00C4rger")}
                                  << QStringLiteral("Caf\u00E9 cr\u00E8me")
                                  << QStringLiteral("\u0152uvre \u00E0 deux") << new1252;
    QTest::newRow("UTF-8")
        << IniLines(kAccentedLines) << QStringList{"Default", QStringLiteral("\u00C4rger")}
        << QStringLiteral("Caf\u00E9 cr\u00E8me") << QStringLiteral("\u0152uvre \u00E0 deux")
        << QStringLiteral("[\u00C9p\u00E9e]\r\nTitle=\u00DCber alles\r\n").toUtf8();
    // One byte that is no UTF-8 makes the whole file Windows-1252: its UTF-8 letters show as
    // two characters each, and everything comes back byte for byte.
    QByteArray mixed = IniLines(kAccentedLines);
    // The a with diaeresis takes the two bytes C3 A4 in UTF-8. Left as the single byte E4 before a
    // plain letter it is not valid UTF-8, and this happens in a comment line, outside any case.
    mixed.replace("F\xC3\xA4lle", "F\xE4lle");
    QTest::newRow("mixed, read as Windows-1252")
        << mixed << QStringList{"Default", QStringLiteral("\u00C3\u201Erger")}
        << QStringLiteral("Caf\u00C3\u00A9 cr\u00C3\u00A8me")
        << QStringLiteral("\u00C5\u2019uvre \u00C3\u00A0 deux") << new1252;
}

// Loading, listing and saving under the case's own name or a new one change no byte outside
// the section saved, and the saved text is stored in the file's own character set.
void TestCaseFile::encodedFileKeepsEveryByte()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, names);
    QFETCH(QString, defaultTitle);
    QFETCH(QString, secondTitle);
    QFETCH(QByteArray, newSection);

    CaseFolder folder(file);
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QCOMPARE(form.TitleLbl->Caption(), "Title: " + defaultTitle);
    QCOMPARE(comboItems(form), names);

    // Index 1 is set without a load. Up then goes to entry 0 and Down back to entry 1, so the
    // second case is chosen by the keyboard, which does load it.
    form.CaseInBox->setCurrentIndex(1);
    QTest::keyClick(form.CaseInBox, Qt::Key_Up);
    QTest::keyClick(form.CaseInBox, Qt::Key_Down); // the user picks the second case
    QCOMPARE(form.CaseLbl->Caption(), "Case: " + names[1]);
    QCOMPARE(form.TitleLbl->Caption(), "Title: " + secondTitle);
    QCOMPARE(p.Letters(), QStringLiteral("AAABBBCCCDDDABCD"));
    QCOMPARE(folder.Read(), file);

    // Save under its own name, both boxes cancelled: only the cells change.
    p.SetBoard(QStringLiteral("DCBADCBADCBADCBA"));
    p.Modified() = true;
    // Cancel in the boxes for name and title keeps the current ones; it does not stop the save.
    dialogs.Answer(ModalResult::mrCancel).Answer(ModalResult::mrCancel);
    form.SaveBtn->click();
    QByteArray expected = file;
    // The expected bytes come from the input file with only the cells exchanged, so the comment,
    // the Note key and the undefined bytes must all come through the save unchanged.
    expected.replace("Cells=AAABBBCCCDDDABCD", "Cells=DCBADCBADCBADCBA");
    QCOMPARE(folder.Read(), expected);
    QCOMPARE(form.TitleLbl->Caption(), secondTitle);

    // Save under a new name and title, typed by the user: appended in the file's character set.
    dialogs.AnswerText(QStringLiteral("\u00C9p\u00E9e"))
        .AnswerText(QStringLiteral("\u00DCber alles"));
    form.SaveBtn->click();
    // Built on the result of the first save. The board was not touched in between, so the new
    // section repeats its size and cells.
    expected += newSection + "Starcount=4\r\nCells=DCBADCBADCBADCBA\r\n";
    QCOMPARE(folder.Read(), expected);
    QCOMPARE(comboItems(form), names + QStringList{QStringLiteral("\u00C9p\u00E9e")});

    // The save made the new name the current case and cleared the modified mark, so this reloads
    // it without a question. The count of four boxes below is two for each of the two saves.
    form.ResettBtn->click();
    QCOMPARE(form.CaseLbl->Caption(), QStringLiteral("Case: \u00C9p\u00E9e"));
    QCOMPARE(form.TitleLbl->Caption(), QStringLiteral("Title: \u00DCber alles"));
    QCOMPARE(folder.Read(), expected);
    QCOMPARE(dialogs.shown.size(), 4);
}

void TestCaseFile::accentedNamesMatchWithoutCase_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("name");

    // Both character sets are tried, since matching without case has to work on the characters and
    // not on the stored bytes: the capital is C4 in one file and C3 84 in the other.
    for (const auto& [tag, file] :
         {std::pair{"Windows-1252", kAccented1252}, std::pair{"UTF-8", IniLines(kAccentedLines)}}) {
        QTest::addRow("%s, small letters", tag) << file << QStringLiteral("\u00E4rger");
        QTest::addRow("%s, capitals", tag) << file << QStringLiteral("\u00C4RGER");
    }
}

// "Ärger" and "ärger" are one case: a load finds it, a save rewrites it where it stands and the
// file keeps its own spelling of the name.
void TestCaseFile::accentedNamesMatchWithoutCase()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, name);

    CaseFolder folder(file);
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);

    p.LoadCase(name);
    QCOMPARE(p.CaseTitle(), QStringLiteral("\u0152uvre \u00E0 deux"));
    QCOMPARE(p.Letters(), QStringLiteral("AAABBBCCCDDDABCD"));

    p.SetBoard(QStringLiteral("DCBADCBADCBADCBA"));
    // The current name is now spelled as the row gives it. The expected bytes still hold the
    // header from the file, so the save must find that section and not write its own spelling.
    p.SaveCase();
    QByteArray expected = file;
    expected.replace("Cells=AAABBBCCCDDDABCD", "Cells=DCBADCBADCBADCBA");
    QCOMPARE(folder.Read(), expected);
    // Still two cases: a failed match would have appended a third section.
    QCOMPARE(comboItems(form).size(), 2);
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestCaseFile::saveOfTextTheFileCannotHoldStoresNothing_data()
{
    // What the form loads and then tries to store again. In the second row the title is the two
    // characters of the bytes C3 A9, which are valid UTF-8 for a single accented letter. Once the
    // E9 bytes in the cells are replaced, nothing in the file would mark it as Windows-1252 any
    // more.
    QTest::addColumn<QByteArray>("atStart");
    QTest::addColumn<QByteArray>("atSave"); // the file as it is when the save comes
    QTest::addColumn<QString>("why");

    // The case came from a UTF-8 file that was then replaced by one in Windows-1252.
    QTest::newRow("title outside the character set")
        << IniLines({"[Default]", QStringLiteral("Title=\u00C9toile \u2605"), "Starcount=3",
                     "Cells=AABABBCCC"})
        << raw("[Default]\r\nTitle=Caf\xE9\r\nStarcount=3\r\nCells=CBBCABAAA\r\n")
        << QStringLiteral("The case file is stored in the Windows-1252 character set, which "
                          "cannot hold the character \"\u2605\" (U+2605).");
    // The save replaces the only bytes that are no UTF-8 with ones that are.
    QTest::newRow("Windows-1252 file that would read as UTF-8")
        << IniLines({"[Default]", QStringLiteral("Title=\u00C3\u00A9"), "Starcount=3",
                     "Cells=AABABBCCC"})
        << raw("[Default]\r\nTitle=x\r\nStarcount=3\r\nCells=\xE9\xE9\xE9\r\n")
        << QStringLiteral("The case file is stored in the Windows-1252 character set, and with "
                          "this text it would be read as UTF-8, which would change its accented "
                          "letters. Nothing was saved.");
    // A title read whole through the value buffer that needs quotes to be stored.
    const QByteArray quoted = "[Default]\r\nTitle=\" " + QByteArray(2045, 't') +
                              " \"\r\nStarcount=3\r\nCells=AABABBCCC\r\n";
    // The title is 2045 letters with a space at each end, 2047 characters, which just fits when
    // read. The outer spaces need quotes to be stored, which makes 2049 bytes, two more than a
    // value may have. The file is the same at both moments.
    QTest::newRow("title that grows past the value buffer")
        << quoted << quoted << QStringLiteral("The text is longer than 2047 bytes as stored.");
}

// The save before a reload cannot store the title, so it stores nothing, says why, and
// nothing is loaded.
void TestCaseFile::saveOfTextTheFileCannotHoldStoresNothing()
{
    QFETCH(QByteArray, atStart);
    QFETCH(QByteArray, atSave);
    QFETCH(QString, why);

    CaseFolder folder(atStart);
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    // Replaced after the form has read the first file, so the title in memory comes from atStart
    // while the save meets the character set of atSave.
    folder.Write(atSave);
    p.SetBoard(QStringLiteral("BBBCCCA*AA"));
    p.Modified() = true;
    const Snapshot before = Snapshot::Of(form);
    // Yes to saving, then OK on the error message. The reload that was asked for must not follow.
    dialogs.Answer(ModalResult::mrYes).Ok();

    form.ResettBtn->click();

    QCOMPARE(dialogs.shown.size(), 2);
    checkSaveQuestion(dialogs.shown[0]);
    QCOMPARE(dialogs.shown[1].kind, BoxKind::Error);
    QCOMPARE(dialogs.shown[1].text,
             "Unable to write to " + QFileInfo(folder.CaseFile()).absoluteFilePath() + '\n' + why);
    compareSnapshots(Snapshot::Of(form), before);
    // The file is compared with atSave in full, so not even the cells, which could be stored, have
    // been written.
    QCOMPARE(folder.Read(), atSave);
}

// A letter outside the Basic Multilingual Plane is two UTF-16 units: split, it would fill two
// cells (the second half counted as a star), and a save would write "?" in its place.
void TestCaseFile::cellsHoldWholeCharacters()
{
    // Four characters for a 2 x 2 board but six UTF-16 units, since two of them take a pair each.
    // Cut by units, the first emoji would be spread over two cells and the last character would
    // not fit.
    const QString cells = QStringLiteral("A\U0001F600B\U0001D11E");
    const QByteArray file = IniLines({QStringLiteral("[Default]"), QStringLiteral("Title=Wide"),
                                      QStringLiteral("Starcount=2"), "Cells=" + cells});
    CaseFolder folder(file);
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);

    // The extra parentheses are needed because the preprocessor does not see braces as grouping
    // and would take the commas in the list for further macro arguments.
    QCOMPARE(p.Cells(), (QStringList{"A", "\U0001F600", "B", "\U0001D11E"}));
    QCOMPARE(p.CountStars(), 0);
    p.Modified() = true;
    p.SaveCase();
    // The title and cells were not changed, so the file must come out byte for byte the same, with
    // both wide characters whole.
    QCOMPARE(folder.Read(), file);

    // A star on such a cell comes and goes like one on any other.
    const QRect cell = form.StringGrid2->CellRect(0, 1);
    // ToggleStar takes a position in pixels, like a mouse click, so the centre of the cell is
    // passed. Column 0, row 1 is entry 1 of Cells(), the first emoji.
    p.ToggleStar(cell.center().x(), cell.center().y());
    QCOMPARE(p.Cells().at(1), QStringLiteral("\U0001F600*"));
    QCOMPARE(p.CountStars(), 1);
    // Taking the star off must remove only the asterisk. Half of the pair lost with it would show
    // in the comparison that follows.
    p.ToggleStar(cell.center().x(), cell.center().y());
    QCOMPARE(p.Cells().at(1), QStringLiteral("\U0001F600"));
    p.LoadCase(QStringLiteral("Default"));
    QCOMPARE(p.Letters(), cells);
}

// The test class is defined in this .cpp and uses Q_OBJECT, so the code moc generates for it is
// included at the very end, where the class is already known.
MORVANE_TEST_MAIN(TestCaseFile)

#include "tst_casefile.moc"
