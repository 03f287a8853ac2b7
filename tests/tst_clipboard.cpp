// Ctrl+C and Ctrl+V in the window: the board onto the clipboard as a link and a picture, and a
// link or pzprv3 text from it as a new unsaved case after the usual save offer; a refused text
// shows its reason in a box and changes nothing.
#include "tests/support/fakedialogs.h"
#include "tests/support/showwindow.h"
#include "tests/support/testmain.h"
#include "testsupport/casefolder.h"
#include "testsupport/probe.h"

#include "sharing/boardpicture.h"
#include "sharing/sectioncolors.h"
#include "sharing/sharedboards.h"
#include "toolkit/clipboardtext.h"
#include "toolkit/label.h"
#include "toolkit/random.h"
#include "toolkit/spinedit.h"

#include "engine/formats.h"

#include <QClipboard>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

using sharing::PictureGeometry;
using sharing::PictureGeometryFor;
using sharing::SectionColor;

namespace {

const QString kLink = QStringLiteral("https://puzz.link/p?starbattle/6/6/1/4ilbhgdnmhou");
const QString kKnownCells = QStringLiteral("AAAFFFABDFECABDDECBBEDECBCEEECBCCCCC");
// A 5 x 5 case: another size than the link's, and a section (A) in five pieces.
const QString kPieces = QStringLiteral("ABCDECDEABEABCDBCDEADEABC");

QByteArray cases()
{
    return IniLines({QStringLiteral("[Default]"), QStringLiteral("Title=Pieces"),
                     QStringLiteral("Starcount=5"), QStringLiteral("Cells=") + kPieces,
                     QStringLiteral("[Known]"), QStringLiteral("Title=Known"),
                     QStringLiteral("Starcount=6"), QStringLiteral("Cells=") + kKnownCells});
}

struct Seeds
{
    Seeds()
    {
        toolkit::SetSeedsForTesting([] { return std::uint64_t(4242); });
    }
    ~Seeds() { toolkit::SetSeedsForTesting(nullptr); }
};

void press(Tflist& form, Qt::Key key)
{
    QTest::keyClick(form.StringGrid2, key, Qt::ControlModifier);
}

// What a paste may change.
struct Window
{
    QString letters, name, title, caseLabel, bar;
    int n = 0;
    bool modified = false;
    QStringList stars, crosses;
    bool operator==(const Window&) const = default;
};

Window seen(Tflist& form)
{
    TflistProbe p(form);
    return {p.Letters(),
            p.CaseName(),
            p.CaseTitle(),
            form.CaseLbl->Caption(),
            form.MsgBar->Caption(),
            p.StarCount(),
            p.Modified(),
            p.Stars(),
            p.Crosses()};
}

} // namespace

class TestClipboard : public QObject
{
    Q_OBJECT

  private slots:
    void copyGivesLinkAndPicture();
    void copyOfSectionsInPiecesGivesThePictureOnly();
    void pasteOpensALinkAsANewUnsavedCase();
    void pastedPzprv3BringsItsStarsAndCrosses();
    void pasteReadsWhatImportReads_data();
    void pasteReadsWhatImportReads();
    void pasteOffersToSaveFirst();
    void pasteOpensATwoStarLink();
    void refusedPasteShowsWhyAndChangesNothing_data();
    void refusedPasteShowsWhyAndChangesNothing();
    void silentHolderIsGivenUpOnAndChangesNothing();
};

void TestClipboard::copyGivesLinkAndPicture()
{
    CaseFolder folder(cases());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    p.LoadCase(QStringLiteral("Known"));
    const Window before = seen(form);
    press(form, Qt::Key_C);

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QCOMPARE(data->text(), kLink);
    QVERIFY(data->hasImage());
    const QImage image = qvariant_cast<QImage>(data->imageData());
    QCOMPARE(image.size(), QSize(48 * 6 + 12, 48 * 6 + 12));
    // In the window's colours: the cell in column 0, row 3 is section F, column 3, row 0 B.
    const PictureGeometry g = PictureGeometryFor(image.width(), 6);
    const auto fill = [&](int c, int r) {
        return QColor(
            image.pixel(g.origin + c * g.cell + g.cell / 2, g.origin + (r + 1) * g.cell - 4));
    };
    QCOMPARE(fill(0, 3), SectionColor(QLatin1Char('F')));
    QCOMPARE(fill(3, 0), SectionColor(QLatin1Char('B')));
    QCOMPARE(form.MsgBar->Caption(),
             QStringLiteral("The board is on the clipboard as a link and a picture."));
    // Nothing else changes.
    Window after = seen(form);
    after.bar = before.bar;
    QCOMPARE(after, before);
}

void TestClipboard::copyOfSectionsInPiecesGivesThePictureOnly()
{
    CaseFolder folder(cases());
    FakeDialogs dialogs;
    Tflist form;
    QVERIFY(ShowAndActivate(form));
    QGuiApplication::clipboard()->setText(QStringLiteral("old text"));
    press(form, Qt::Key_C);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data->hasImage());
    QVERIFY(!data->hasText());
    QCOMPARE(form.MsgBar->Caption(),
             QStringLiteral("The board is on the clipboard as a picture only: Section A is in "
                            "five pieces; a link can only hold connected sections."));
    QVERIFY(dialogs.shown.isEmpty());
}

void TestClipboard::pasteOpensALinkAsANewUnsavedCase()
{
    CaseFolder folder(cases());
    const QByteArray stored = folder.Read();
    FakeDialogs dialogs;
    Seeds seeds;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    QGuiApplication::clipboard()->setText(QStringLiteral("  ") + kLink + QStringLiteral("\n"));
    press(form, Qt::Key_V);

    QVERIFY(dialogs.shown.isEmpty()); // nothing to save: no question
    QCOMPARE(p.StarCount(), 6);
    QCOMPARE(form.StarCountSpin->Value(), 6);
    QCOMPARE(p.Letters(), kKnownCells);
    QCOMPARE(p.CaseName(), QStringLiteral("Imported6-4242"));
    QCOMPARE(p.CaseTitle(), QStringLiteral("Imported from puzz.link"));
    QCOMPARE(form.MsgBar->Caption(),
             QStringLiteral("Case: Imported6-4242     Title: Imported from puzz.link"));
    QVERIFY(p.Modified());
    QVERIFY(p.Stars().isEmpty());
    QCOMPARE(folder.Read(), stored); // stored only when saved
    // Copied out again, it is the same link.
    press(form, Qt::Key_C);
    QCOMPARE(QGuiApplication::clipboard()->text(), kLink);
}

void TestClipboard::pasteReadsWhatImportReads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QStringList>("stars");
    QTest::addColumn<QStringList>("crosses");
    // The first link in a message, without the full stop after it.
    QTest::newRow("a link in a sentence")
        << "Try this one: " + kLink + ". Or https://puzz.link/p?starbattle/1/1/1//" << kKnownCells
        << QStringList() << QStringList();
    // The editor's copy of a file as a link, stars and crosses with it.
    QTest::newRow("the editor's copy")
        << "http://pzv.jp/p.html?type=editor&pzprv3/starbattle/4/4/1/4/0%200%201%201%20/"
           "2%200%201%201%20/2%202%203%203%20/2%203%203%203%20/.%20%23%20%2B%20.%20/"
           ".%20.%20.%20.%20/.%20.%20.%20.%20/.%20.%20.%20.%20//"
        << "ACCCAACDBBDDBBDD" << QStringList{QStringLiteral("1,0")}
        << QStringList{QStringLiteral("2,0")};
}

// Ctrl+V reads what morvane-cases import reads.
void TestClipboard::pasteReadsWhatImportReads()
{
    QFETCH(QString, text);
    QFETCH(QString, letters);
    QFETCH(QStringList, stars);
    QFETCH(QStringList, crosses);
    CaseFolder folder(cases());
    FakeDialogs dialogs;
    Seeds seeds;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    QGuiApplication::clipboard()->setText(text);
    press(form, Qt::Key_V);
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(p.Letters(), letters);
    QCOMPARE(p.CaseTitle(), QStringLiteral("Imported from puzz.link"));
    QCOMPARE(p.Stars(), stars);
    QCOMPARE(p.Crosses(), crosses);
}

void TestClipboard::pastedPzprv3BringsItsStarsAndCrosses()
{
    CaseFolder folder(cases());
    FakeDialogs dialogs;
    Seeds seeds;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    // Rows AAB B, ... with a star in column 1 of row 0 and a cross beside it.
    QGuiApplication::clipboard()->setText(QStringLiteral("pzprv3\nstarbattle\n4\n4\n1\n4\n"
                                                         "0 0 1 1 \n2 0 1 1 \n2 2 3 3 \n"
                                                         "2 3 3 3 \n"
                                                         ". # + . \n. . . . \n. . . . \n"
                                                         ". . . . \n"));
    press(form, Qt::Key_V);
    QCOMPARE(p.StarCount(), 4);
    QCOMPARE(p.Letters(), QStringLiteral("ACCCAACDBBDDBBDD"));
    QCOMPARE(p.CaseName(), QStringLiteral("Imported4-4242"));
    QCOMPARE(p.CaseTitle(), QStringLiteral("Imported from a pzprv3 file"));
    QCOMPARE(p.Stars(), QStringList{QStringLiteral("1,0")});
    QCOMPARE(p.Crosses(), QStringList{QStringLiteral("2,0")});
    // The stars are the player's: the next star keeps them, and the bar checks them.
    QVERIFY(p.ManualMode());
    QVERIFY(form.MsgBar->Caption() != QStringLiteral("Case: Imported4-4242     Title: Imported "
                                                     "from a pzprv3 file"));
    p.ToggleStar(p.CellCentre(3, 2).x(), p.CellCentre(3, 2).y());
    QCOMPARE(p.Stars(), (QStringList{QStringLiteral("1,0"), QStringLiteral("3,2")}));
    // Clear Stars keeps the pasted board, which the file does not hold, and takes the marks.
    form.ResetBtnClick(nullptr);
    QVERIFY(p.Stars().isEmpty());
    QVERIFY(p.Crosses().isEmpty());
    QCOMPARE(p.Letters(), QStringLiteral("ACCCAACDBBDDBBDD"));
    QCOMPARE(p.CaseName(), QStringLiteral("Imported4-4242"));
}

void TestClipboard::pasteOffersToSaveFirst()
{
    CaseFolder folder(cases());
    FakeDialogs dialogs;
    Seeds seeds;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    p.Modified() = true;
    QGuiApplication::clipboard()->setText(kLink);
    const Window before = seen(form);
    dialogs.Answer(toolkit::ModalResult::mrCancel);
    press(form, Qt::Key_V);
    QCOMPARE(dialogs.Texts(), QStringList{QStringLiteral("Save current case first?")});
    QCOMPARE(seen(form), before);

    // No: the board opens at its own size, and no second question comes with the new size.
    dialogs.Answer(toolkit::ModalResult::mrNo);
    press(form, Qt::Key_V);
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(p.Letters(), kKnownCells);
    QCOMPARE(p.CaseName(), QStringLiteral("Imported6-4242"));
    QVERIFY(p.Modified());
}

// Catches a link of two stars per unit refused, opened as a board of one, or copied back out
// as one: the board keeps its count through the paste, the bar and the labels say it.
void TestClipboard::pasteOpensATwoStarLink()
{
    const QString link = QStringLiteral(
        "https://puzz.link/p?starbattle/10/10/2/2248mhj94a8sal2i64022g3cs38024d7ao20");
    CaseFolder folder(cases());
    FakeDialogs dialogs;
    Seeds seeds;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    QGuiApplication::clipboard()->setText(link);
    press(form, Qt::Key_V);

    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(p.StarCount(), 10);
    QCOMPARE(p.StarsPerUnit(), 2);
    QCOMPARE(p.Letters(),
             QStringLiteral("AAAAGGGGGGAAAAEGGIGGAAAAEEEIIIAABEEEHHIHBBBDDDDHHHBBDDDDDDHHBB"
                            "BDDDDDHHBBBFFFDJJJBCCCFFFJJJCCCCFFFJJJ"));
    const QString two = QStringLiteral("2 stars per row, column and section");
    QCOMPARE(form.MsgBar->Caption(),
             QStringLiteral("Case: Imported10-4242     Title: Imported from puzz.link     ") + two);
    QCOMPARE(form.CaseLbl->accessibleDescription(), two);
    QCOMPARE(form.TitleLbl->accessibleDescription(), two);
    press(form, Qt::Key_C);
    QCOMPARE(QGuiApplication::clipboard()->text(), link);
}

void TestClipboard::refusedPasteShowsWhyAndChangesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("two stars on 6 x 6")
        << "https://puzz.link/p?starbattle/6/6/2/4ilbhgdnmhou"
        << "No 6 x 6 board holds 2 stars per row, column and section without two touching.";
    QTest::newRow("seven stars") << "https://puzz.link/p?starbattle/6/6/7/4ilbhgdnmhou"
                                 << "Morvane places 1 to 6 stars per row, column and section; "
                                    "this board has 7 stars per row, column and section.";
    QTest::newRow("nothing") << ""
                             << "The clipboard holds no text to open: copy a puzz.link "
                                "link or the text of a pzprv3 file first.";
    QTest::newRow("prose") << "Dear Ann, here is the board"
                           << "This is neither a puzz.link link nor a pzprv3 file.";
    QTest::newRow("a book") << QString(1024 * 1024 + 1, QLatin1Char('x'))
                            << "The text on the clipboard is too long to be a board.";
}

void TestClipboard::refusedPasteShowsWhyAndChangesNothing()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    CaseFolder folder(cases());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    p.Modified() = true; // even so, nothing is asked before the text is read
    QGuiApplication::clipboard()->setText(text);
    const Window before = seen(form);
    dialogs.Ok();
    press(form, Qt::Key_V);
    QCOMPARE(dialogs.Texts(), QStringList{message});
    QCOMPARE(dialogs.shown.first().kind, toolkit::BoxKind::Message);
    QCOMPARE(seen(form), before);
}

// A program holding the clipboard that never answers: the wait is shown (a busy cursor, the
// bar says why) while the window keeps handling its events, then given up on with a box that
// says so; the board, the bar and the cursor are as before.
void TestClipboard::silentHolderIsGivenUpOnAndChangesNothing()
{
    CaseFolder folder(cases());
    FakeDialogs dialogs;
    Tflist form;
    QVERIFY(ShowAndActivate(form));
    const Window before = seen(form);
    std::chrono::milliseconds askedFor{0};
    QString barMeanwhile;
    bool busyMeanwhile = false;
    toolkit::SetClipboardReaderForTesting(
        [&](std::chrono::milliseconds timeout, qsizetype, const std::function<void()>& tick) {
            askedFor = timeout;
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 300) {
                tick();
                QThread::msleep(20);
            }
            barMeanwhile = form.MsgBar->Caption();
            const QCursor* cursor = QGuiApplication::overrideCursor();
            busyMeanwhile = cursor && cursor->shape() == Qt::WaitCursor;
            return toolkit::ClipboardText{toolkit::ClipboardText::Answer::NoAnswer, {}};
        });
    dialogs.Ok();
    press(form, Qt::Key_V);
    toolkit::SetClipboardReaderForTesting(nullptr);
    QCOMPARE(askedFor, std::chrono::milliseconds(2000));
    QCOMPARE(barMeanwhile,
             QStringLiteral("Waiting for the program holding the clipboard to answer."));
    QVERIFY(busyMeanwhile);
    QCOMPARE(dialogs.Texts(), QStringList{"The program holding the clipboard did not answer."});
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(seen(form), before);
}

MORVANE_TEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
