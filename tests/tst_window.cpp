// The main window as built: layout at the running density, stacking, fonts, colours, focus order,
// memo texts, hints, centring, and the texts that the start-up load puts in place.
#include "tests/support/fakedialogs.h"
#include "tests/support/showwindow.h"
#include "tests/support/testmain.h"
#include "testsupport/casefolder.h"
#include "testsupport/probe.h"

#include "app/u_morvane.h"
#include "sharing/sectioncolors.h"
#include "toolkit/button.h"
#include "toolkit/canvas.h"
#include "toolkit/combobox.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/scaling.h"
#include "toolkit/shape.h"
#include "toolkit/spinedit.h"
#include "toolkit/stringgrid.h"

#include <QFrame>
#include <QHelpEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QToolTip>

#include <memory>
#include <utility>

using sharing::SectionColor;

namespace {

// "Default" is deliberately not the first case, and its board is not symmetric.
const QByteArray kIni = IniLines({
    QStringLiteral("[Other]"),
    QStringLiteral("Title=Another board"),
    QStringLiteral("Starcount=2"),
    QStringLiteral("Cells=ABAB"),
    QStringLiteral("[Default]"),
    QStringLiteral("Title=Small board"),
    QStringLiteral("Starcount=5"),
    QStringLiteral("Cells=AABBBAABBBCABBBCEDDDCEEDD"),
});

// The window with its case folder and scripted boxes, built in the order the program needs.
struct Window
{
    explicit Window(const QByteArray& ini = kIni) : folder(ini) {}
    CaseFolder folder;
    FakeDialogs dialogs;
    Tflist form;
};

toolkit::Scaling scale()
{
    return toolkit::Scaling(toolkit::DisplayDpi());
}

// Every control with its name, in creation order.
QList<std::pair<QString, QWidget*>> controls(const Tflist& f)
{
    return {
        {QStringLiteral("Panel1"), f.Panel1},
        {QStringLiteral("Label2"), f.Label2},
        {QStringLiteral("CaseLbl"), f.CaseLbl},
        {QStringLiteral("CurrentColor"), f.CurrentColor},
        {QStringLiteral("TitleLbl"), f.TitleLbl},
        {QStringLiteral("Label1"), f.Label1},
        {QStringLiteral("StarImage"), f.StarImage},
        {QStringLiteral("Label3"), f.Label3},
        {QStringLiteral("WirthBtn"), f.WirthBtn},
        {QStringLiteral("ListBox1"), f.ListBox1},
        {QStringLiteral("StringGrid2"), f.StringGrid2},
        {QStringLiteral("Memo1"), f.Memo1},
        {QStringLiteral("StarCountSpin"), f.StarCountSpin},
        {QStringLiteral("SaveBtn"), f.SaveBtn},
        {QStringLiteral("ColorGrid"), f.ColorGrid},
        {QStringLiteral("Memo2"), f.Memo2},
        {QStringLiteral("CaseInBox"), f.CaseInBox},
        {QStringLiteral("Memo3"), f.Memo3},
        {QStringLiteral("Memo4"), f.Memo4},
        {QStringLiteral("MsgBar"), f.MsgBar},
        {QStringLiteral("ResettBtn"), f.ResettBtn},
        {QStringLiteral("StaticText2"), f.StaticText2},
    };
}

QWidget* control(const Tflist& f, const QString& name)
{
    for (const auto& [controlName, widget] : controls(f))
        if (controlName == name)
            return widget;
    return nullptr;
}

// The name of the control that is or holds `w` (the spin edit's field counts as the spin edit).
QString nameOf(const Tflist& f, const QWidget* w)
{
    for (; w; w = w->parentWidget())
        for (const auto& [name, widget] : controls(f))
            if (widget == w && name != QLatin1String("Panel1"))
                return name;
    return QStringLiteral("(none)");
}

QStringList lines(const QPlainTextEdit* memo)
{
    return memo->toPlainText().split(QLatin1Char('\n'));
}

// Palette changes as they are sent, so the colours a control had before start-up finished
// can still be seen afterwards.
class PaletteLog : public QObject
{
  public:
    PaletteLog() { qApp->installEventFilter(this); }
    ~PaletteLog() override { qApp->removeEventFilter(this); }

    QList<QColor> TextColoursOf(const QObject* o) const
    {
        QList<QColor> colours;
        for (const auto& [object, colour] : m_log)
            if (object == o)
                colours << colour;
        return colours;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange && watched->isWidgetType())
            m_log.append(
                {watched, static_cast<QWidget*>(watched)->palette().color(QPalette::WindowText)});
        return false;
    }

  private:
    QList<std::pair<const QObject*, QColor>> m_log;
};

} // namespace

class TestWindow : public QObject
{
    Q_OBJECT

  private slots:
    void controlGeometry_data();
    void controlGeometry();
    void clientAreaAndCaption_data();
    void clientAreaAndCaption();
    void stackingFollowsCreationOrder();
    void controlFonts_data();
    void controlFonts();
    void memoBackgrounds_data();
    void memoBackgrounds();
    void textColoursAndPointers();
    void tabWalksTheControlsInOrder();
    void closingAsksAndWritesNothingWhateverHasFocus_data();
    void closingAsksAndWritesNothingWhateverHasFocus();
    void onlyTabControlsTakeFocus();
    void startUpFocusIsSearchButtonAndReturnPressesIt();
    void memoTexts_data();
    void memoTexts();
    void introductionHasThreeParagraphs();
    void typingIntoMemos_data();
    void typingIntoMemos();
    void onlySolutionListHasHint();
    void centredWhenFirstShown();
    void gridCellsScaleWithLayout_data();
    void gridCellsScaleWithLayout();
    void layoutHoldsAtEveryBoardSize_data();
    void layoutHoldsAtEveryBoardSize();
    void startUpReplacesDesignTexts_data();
    void startUpReplacesDesignTexts();
    void caseListSelectsFirstCaseOfFile();
    void startUpWithOneStarKeepsDesignGrids();
    void oneLineCaptionKeepsToOneLine();
    void listRowsHaveTheirItemHeight();
    void memoTextFitsAsAtTheDesignDensity();

    void cleanup();
};

// Qt measures "Number of stars to place" a few pixels wider than its design width; the
// word-wrapped label must widen rather than push "place" onto a line of its own.
void TestWindow::oneLineCaptionKeepsToOneLine()
{
    Window w;
    const toolkit::Label* label = w.form.Label2;
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->Caption()));
    QCOMPARE(label->height(), label->heightForWidth(label->width()));
    QVERIFY(label->height() < 2 * label->fontMetrics().lineSpacing());
}

// Both lists give every row the design's item height, scaled like the rest of the layout.
void TestWindow::listRowsHaveTheirItemHeight()
{
    Window w;
    QVERIFY(w.form.CaseInBox->count() > 0);
    QCOMPARE(w.form.CaseInBox->view()->sizeHintForRow(0), scale()(23));
    w.form.ListBox1->Items().Add(QStringLiteral("2413"));
    QCOMPARE(w.form.ListBox1->sizeHintForRow(0), scale()(23));
}

// At each density, a memo's text fits as at 144 pixels per inch: every line on one line of the
// memo, and in the memos that cannot scroll, every line wholly in view with the page's margin
// below it. Catches the last line of Memo3 cut in half at 96 pixels per inch, where a 15-pixel
// font's lines are relatively taller than the design's.
void TestWindow::memoTextFitsAsAtTheDesignDensity()
{
    Window w;
    QVERIFY(ShowAndActivate(w.form));
    for (QPlainTextEdit* memo : {w.form.Memo1, w.form.Memo2, w.form.Memo3, w.form.Memo4}) {
        const QString name = nameOf(w.form, memo);
        const QTextDocument* doc = memo->document();
        QCOMPARE(doc->blockCount(), memo->toPlainText().count(QLatin1Char('\n')) + 1);
        for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next())
            QVERIFY2(block.layout()->lineCount() == 1,
                     qPrintable(name + QStringLiteral(": \"") + block.text() +
                                QStringLiteral("\" wraps")));
        if (memo == w.form.Memo1)
            continue; // it scrolls
        QTextCursor end(memo->document());
        end.movePosition(QTextCursor::End);
        const int top = memo->cursorRect(end).top();
        const QFontMetrics metrics(memo->font());
        const int viewport = memo->viewport()->height();
        // The letters, descenders included, and the line with its leading and the margin.
        QVERIFY2(top + metrics.height() <= viewport,
                 qPrintable(QStringLiteral("%1: letters to %2 of %3")
                                .arg(name)
                                .arg(top + metrics.height())
                                .arg(viewport)));
        const QTextLine last = doc->lastBlock().layout()->lineAt(0);
        QVERIFY2(top + last.height() + doc->documentMargin() <= viewport,
                 qPrintable(QStringLiteral("%1: line to %2 of %3")
                                .arg(name)
                                .arg(top + last.height() + doc->documentMargin())
                                .arg(viewport)));
    }
}

void TestWindow::cleanup()
{
    QToolTip::hideText();
    // No window of one test may stay up into the next.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible() || w->inherits("QTipLabel"), qPrintable(w->objectName()));
}

void TestWindow::controlGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("design");
    // Auto-size labels take the width (or, word-wrapped, the height) of their text, and the
    // two grids are refitted to their cells when the start-up load sets N; only their position
    // keeps the design figures.
    QTest::addColumn<bool>("positionOnly");

    const QString panel = QStringLiteral("Panel1");
    const QString window = QStringLiteral("window");
    struct Row
    {
        const char* name;
        const QString& parent;
        QRect design;
        bool positionOnly;
    };
    const Row rows[] = {
        {"Panel1", window, {0, 0, 1274, 859}, false},
        {"Label2", panel, {892, 343, 237, 25}, true},
        {"CaseLbl", panel, {49, 1, 52, 26}, true},
        {"CurrentColor", panel, {1043, 388, 39, 38}, false},
        {"TitleLbl", panel, {49, 38, 350, 51}, false},
        {"Label1", panel, {51, 636, 330, 76}, false},
        {"StarImage", panel, {780, 397, 39, 39}, false},
        {"Label3", panel, {876, 399, 154, 23}, true},
        {"WirthBtn", panel, {54, 91, 343, 37}, false},
        {"ListBox1", panel, {51, 366, 299, 207}, false},
        {"StringGrid2", panel, {390, 477, 403, 339}, true},
        {"Memo1", panel, {426, 44, 827, 289}, false},
        {"StarCountSpin", panel, {1146, 335, 59, 38}, false},
        {"SaveBtn", panel, {51, 773, 291, 31}, false},
        {"ColorGrid", panel, {1165, 439, 49, 342}, true},
        {"Memo2", panel, {875, 444, 273, 364}, false},
        {"CaseInBox", panel, {51, 722, 282, 31}, false},
        {"Memo3", panel, {57, 135, 350, 214}, false},
        {"Memo4", panel, {387, 353, 450, 112}, false},
        {"MsgBar", panel, {16, 811, 1153, 29}, true},
        {"ResettBtn", panel, {51, 588, 301, 30}, false},
        {"StaticText2", window, {0, 859, 1274, 30}, false},
    };
    for (const Row& row : rows)
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.parent << row.design
                                << row.positionOnly;
}

void TestWindow::controlGeometry()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, design);
    QFETCH(bool, positionOnly);

    Window w;
    const QWidget* c = control(w.form, name);
    QVERIFY(c);
    const QWidget* expectedParent =
        parent == QLatin1String("window") ? static_cast<QWidget*>(&w.form) : w.form.Panel1;
    QCOMPARE(c->parentWidget(), expectedParent);

    const QRect expected = scale().Rect(design.x(), design.y(), design.width(), design.height());
    if (positionOnly)
        QCOMPARE(c->pos(), expected.topLeft());
    else
        QCOMPARE(c->geometry(), expected);
}

void TestWindow::clientAreaAndCaption_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("client");
    QTest::newRow("design density") << 144 << QSize(1274, 889);
    QTest::newRow("96 ppi") << 96 << QSize(849, 593);
    QTest::newRow("120 ppi") << 120 << QSize(1062, 741);
    QTest::newRow("192 ppi") << 192 << QSize(1699, 1185);
}

void TestWindow::clientAreaAndCaption()
{
    QFETCH(int, dpi);
    QFETCH(QSize, client);
    if (qRound(toolkit::DisplayDpi()) != dpi)
        QSKIP("runs at another density");

    Window w;
    QCOMPARE(w.form.windowTitle(), QStringLiteral("Morvane, Version 2.0"));
    QCOMPARE(w.form.size(), client);
    // The client area is exactly the panel with the credit line below it.
    QCOMPARE(w.form.Panel1->geometry().united(w.form.StaticText2->geometry()), w.form.rect());
    QCOMPARE(w.form.StaticText2->geometry().top(), w.form.Panel1->geometry().bottom() + 1);
}

void TestWindow::stackingFollowsCreationOrder()
{
    Window w;
    QList<QWidget*> expected;
    for (const auto& [name, widget] : controls(w.form))
        if (widget->parentWidget() == w.form.Panel1)
            expected << widget;
    QList<QWidget*> stacked; // bottom first
    for (QObject* child : w.form.Panel1->children())
        if (child->isWidgetType())
            stacked << static_cast<QWidget*>(child);
    QCOMPARE(stacked, expected);

    // The star picture is a hidden source: Memo4 lies over it wherever it is.
    QVERIFY(ShowAndActivate(w.form));
    QVERIFY(w.form.Memo4->geometry().contains(w.form.StarImage->geometry()));
    for (const QPoint& corner :
         {w.form.StarImage->geometry().topLeft(), w.form.StarImage->geometry().center(),
          w.form.StarImage->geometry().bottomRight()}) {
        const QWidget* top = w.form.Panel1->childAt(corner);
        QVERIFY(top);
        QCOMPARE(nameOf(w.form, top), QStringLiteral("Memo4"));
    }
}

void TestWindow::controlFonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("height"); // design pixels
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("underline");

    const struct
    {
        const char* name;
        int height;
        bool bold;
        bool underline;
    } rows[] = {
        // Panel1, Label3, ListBox1, ColorGrid and CaseInBox use the window's font.
        {"Panel1", 20, false, false},        {"Label2", 22, false, false},
        {"CaseLbl", 22, true, false},        {"TitleLbl", 22, true, false},
        {"Label1", 22, true, false},         {"Label3", 20, false, false},
        {"WirthBtn", 22, true, false},       {"ListBox1", 20, false, false},
        {"StringGrid2", 22, true, false},    {"Memo1", 20, false, false},
        {"StarCountSpin", 24, false, false}, {"SaveBtn", 22, true, false},
        {"ColorGrid", 20, false, false},     {"Memo2", 20, true, false},
        {"CaseInBox", 20, false, false},     {"Memo3", 22, false, false},
        {"Memo4", 22, false, false},         {"MsgBar", 22, false, false},
        {"ResettBtn", 22, true, false},      {"StaticText2", 22, true, true},
    };
    for (const auto& row : rows)
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.height << row.bold
                                << row.underline;
    QTest::newRow("window") << QString() << 20 << false << false;
}

void TestWindow::controlFonts()
{
    QFETCH(QString, name);
    QFETCH(int, height);
    QFETCH(bool, bold);
    QFETCH(bool, underline);

    Window w;
    const QWidget* c = name.isEmpty() ? &w.form : control(w.form, name);
    QVERIFY(c);
    const QFont font = c->font();
    QCOMPARE(font.family(), QStringLiteral("Arial"));
    // Heights are em heights in pixels; a point size would scale a second time with the density.
    // A memo's text may take a pixel or two less, where its lines would not fit at the scaled
    // size (memoTextFitsAsAtTheDesignDensity); at the design density it takes the design's.
    if (qobject_cast<const QPlainTextEdit*>(c) && qRound(toolkit::DisplayDpi()) != 144)
        QVERIFY2(font.pixelSize() <= scale()(height) && font.pixelSize() >= scale()(height) - 2,
                 qPrintable(QString::number(font.pixelSize())));
    else
        QCOMPARE(font.pixelSize(), scale()(height));
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.underline(), underline);
    QVERIFY(!font.italic());
}

void TestWindow::memoBackgrounds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("background");
    QTest::newRow("Memo1") << QStringLiteral("Memo1") << QColor(255, 255, 234);
    QTest::newRow("Memo2") << QStringLiteral("Memo2") << QColor(192, 220, 192);
    QTest::newRow("Memo3") << QStringLiteral("Memo3") << QColor(166, 202, 240);
    QTest::newRow("Memo4") << QStringLiteral("Memo4") << QColor(255, 128, 64);
}

void TestWindow::memoBackgrounds()
{
    QFETCH(QString, name);
    QFETCH(QColor, background);

    Window w;
    auto* memo = qobject_cast<QPlainTextEdit*>(control(w.form, name));
    QVERIFY(memo);
    // A pixel of the page's top margin, above the first line: what is painted, not just set.
    const QImage shot = memo->viewport()->grab().toImage();
    QCOMPARE(QColor(shot.pixel(shot.width() / 2, 1)), background);
}

void TestWindow::textColoursAndPointers()
{
    PaletteLog log;
    Window w;
    QCOMPARE(w.form.Memo2->palette().color(QPalette::Text), QColor(Qt::black));

    // The message bar is maroon at design, before the start-up load sets its neutral tone.
    const QList<QColor> msgBar = log.TextColoursOf(w.form.MsgBar);
    QVERIFY(!msgBar.isEmpty());
    QCOMPARE(msgBar.first(), QColor(128, 0, 0));
    QCOMPARE(w.form.MsgBar->FontColor(), w.form.palette().color(QPalette::WindowText));

    QCOMPARE(w.form.StaticText2->FontColor(), QColor(0, 0, 255));
    QVERIFY(w.form.StaticText2->alignment() & Qt::AlignHCenter);
    QVERIFY(!w.form.StaticText2->Caption().isEmpty());

    // The colour-choice square is white with a black outline until a palette row is chosen.
    QCOMPARE(w.form.CurrentColor->BrushColor(), QColor(Qt::white));
    QCOMPARE(w.form.CurrentColor->PenColor(), QColor(Qt::black));
    QCOMPARE(w.form.CurrentColor->Tag, -1);

    for (const toolkit::Label* staticText : {w.form.MsgBar, w.form.StaticText2})
        QCOMPARE(staticText->cursor().shape(), Qt::PointingHandCursor);
}

void TestWindow::closingAsksAndWritesNothingWhateverHasFocus_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("typed"); // into the open case list
    // A number typed into the spin edit: tst_boardsize's closingDropsUncommittedText.
    for (const char* name :
         {"WirthBtn", "ListBox1", "StringGrid2", "Memo1", "StarCountSpin", "SaveBtn", "ColorGrid",
          "Memo2", "CaseInBox", "Memo3", "Memo4", "ResettBtn"})
        QTest::newRow(name) << QString::fromLatin1(name) << QString();
    QTest::newRow("CaseInBox, its list open") << QStringLiteral("CaseInBox") << QStringLiteral("D");
}

// On a painted board, with any control focused and whatever it holds, closing the window
// shows no box, runs no command, and leaves the case file byte for byte.
void TestWindow::closingAsksAndWritesNothingWhateverHasFocus()
{
    QFETCH(QString, focused);
    QFETCH(QString, typed);

    CaseFolder folder(kIni);
    FakeDialogs dialogs;
    auto form = std::make_unique<Tflist>();
    TflistProbe p(*form);
    QVERIFY(ShowAndActivate(*form));
    const QByteArray file = folder.Read();
    p.Modified() = true;
    const QString letters = p.Letters();
    QWidget* c = control(*form, focused);
    c->setFocus(Qt::TabFocusReason);
    QVERIFY(c->hasFocus());
    if (!typed.isEmpty()) {
        form->CaseInBox->showPopup();
        QVERIFY(QTest::qWaitForWindowExposed(form->CaseInBox->view()->window()));
        QTest::keyClicks(form->CaseInBox->view(), typed); // a start of "Default", no whole name
    }

    QVERIFY(form->close());
    QCoreApplication::processEvents();
    QCOMPARE(p.Letters(), letters);
    QCOMPARE(p.StarCount(), 5);
    form.reset();
    QCoreApplication::processEvents();
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(folder.Read(), file);
}

void TestWindow::tabWalksTheControlsInOrder()
{
    Window w;
    QVERIFY(ShowAndActivate(w.form));
    const QStringList order = {
        "WirthBtn",  "ListBox1", "StringGrid2", "Memo1", "StarCountSpin", "SaveBtn",
        "ColorGrid", "Memo2",    "CaseInBox",   "Memo3", "Memo4",         "ResettBtn",
    };
    w.form.WirthBtn->setFocus(Qt::TabFocusReason);
    QCOMPARE(nameOf(w.form, QApplication::focusWidget()), order.first());
    // Twice round, so the wrap from the last control back to the first is walked too.
    for (int step = 1; step <= 2 * order.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(nameOf(w.form, QApplication::focusWidget()), order.at(step % order.size()));
    }
    // Nothing typed or opened on the way.
    QVERIFY(w.dialogs.shown.isEmpty());
}

// The first control of the tab order has the focus when the window opens, and a user's first
// Return there searches, once.
void TestWindow::startUpFocusIsSearchButtonAndReturnPressesIt()
{
    Window w;
    QVERIFY(ShowAndActivate(w.form));
    QCOMPARE(nameOf(w.form, QApplication::focusWidget()), QStringLiteral("WirthBtn"));
    int searches = 0;
    connect(w.form.WirthBtn, &QPushButton::clicked, [&] { ++searches; });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(searches, 1);
    QVERIFY(w.form.ListBox1->Items().Count() >= 1); // at least the summary line
    QVERIFY(w.dialogs.shown.isEmpty());
}

void TestWindow::onlyTabControlsTakeFocus()
{
    Window w;
    // Neither Tab nor a click gives these the focus.
    for (const char* name : {"Panel1", "Label2", "CaseLbl", "CurrentColor", "TitleLbl", "Label1",
                             "StarImage", "Label3", "MsgBar", "StaticText2"}) {
        const QWidget* c = control(w.form, QString::fromLatin1(name));
        QVERIFY2(c->focusPolicy() == Qt::NoFocus, name);
    }
}

void TestWindow::memoTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");

    // One memo line per source line.
    // clang-format off
    QTest::newRow("Memo2") << QStringLiteral("Memo2") << QStringList{
        "CREATE.MODIFY CASES",
        "Select a color from the ",
        "column at right, then ",
        "click cells on the board to ",
        "apply that color. ",
        "",
        "Change grid size for a ",
        "new case by using the ",
        "\"Number of stars\" spin ",
        "edit above.  Valid range ",
        "is 2 to 10. (No solutions ",
        "smaller than 5x5?) .",
    };
    QTest::newRow("Memo3") << QStringLiteral("Memo3") << QStringList{
        "Click button above for solutions:",
        "",
        "Each entry below shows row ",
        "number of the Star for each ",
        "column. (0 means row 10).",
        "",
        "Click a solution to view it on the ",
        "board.",
    };
    QTest::newRow("Memo4") << QStringLiteral("Memo4") << QStringList{
        "RIGHT CLICK or SHIFT CLICK to ",
        "Add/Remove Stars.  Program will check ",
        "your \"solution\" when N stars have been ",
        "entered.",
    };
    // clang-format on
}

void TestWindow::memoTexts()
{
    QFETCH(QString, name);
    QFETCH(QStringList, expected);

    Window w;
    auto* memo = qobject_cast<QPlainTextEdit*>(control(w.form, name));
    QVERIFY(memo);
    QCOMPARE(lines(memo), expected);
}

void TestWindow::introductionHasThreeParagraphs()
{
    Window w;
    QString shape; // one character a line: x for text, . for an empty line
    for (const QString& line : lines(w.form.Memo1))
        shape += line.isEmpty() ? QLatin1Char('.') : QLatin1Char('x');
    QCOMPARE(shape, QStringLiteral("xxx.xxxxx.xxxxxx.."));
    // A line of blanks would read as a paragraph break on screen.
    for (const QString& line : lines(w.form.Memo1))
        QVERIFY(line.isEmpty() || !line.trimmed().isEmpty());
    const QString text = w.form.Memo1->toPlainText();
    QVERIFY(text.contains(QStringLiteral("Eight Queens")));
    QVERIFY(text.contains(QStringLiteral("\"Find all solutions\"")));
}

void TestWindow::typingIntoMemos_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("editable");
    QTest::newRow("Memo1 is read-only") << QStringLiteral("Memo1") << false;
    QTest::newRow("Memo2") << QStringLiteral("Memo2") << true;
    QTest::newRow("Memo3") << QStringLiteral("Memo3") << true;
    QTest::newRow("Memo4") << QStringLiteral("Memo4") << true;
}

void TestWindow::typingIntoMemos()
{
    QFETCH(QString, name);
    QFETCH(bool, editable);

    Window w;
    TflistProbe p(w.form);
    auto* memo = qobject_cast<QPlainTextEdit*>(control(w.form, name));
    QVERIFY(memo);
    // Everything the user could see change, but the memo typed into.
    const auto rest = [&] {
        QStringList state = p.Cells();
        state << w.form.MsgBar->Caption() << w.form.CaseLbl->Caption() << w.form.TitleLbl->Caption()
              << w.form.CaseInBox->currentText()
              << QString::number(w.form.ListBox1->Items().Count())
              << QString::number(w.form.StarCountSpin->Value()) << QString::number(p.StarCount())
              << QString::number(p.Modified()) << p.CaseName() << p.CaseTitle();
        for (const QPlainTextEdit* other : {w.form.Memo1, w.form.Memo2, w.form.Memo3, w.form.Memo4})
            if (other != memo)
                state << other->toPlainText();
        return state;
    };
    const QStringList before = rest();
    const QString text = memo->toPlainText();

    QVERIFY(ShowAndActivate(w.form));
    memo->setFocus(Qt::MouseFocusReason);
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, QStringLiteral("typed 7*"));
    QTest::keyClick(memo, Qt::Key_Backspace);

    QCOMPARE(memo->toPlainText(), editable ? text + QStringLiteral("typed 7") : text);
    QCOMPARE(rest(), before);
    QVERIFY(w.dialogs.shown.isEmpty());
}

void TestWindow::onlySolutionListHasHint()
{
    Window w;
    for (const QWidget* c : w.form.findChildren<QWidget*>()) {
        if (c == w.form.ListBox1)
            QCOMPARE(c->toolTip(), QStringLiteral("Click a solution to view it"));
        else
            QVERIFY2(c->toolTip().isEmpty(), qPrintable(nameOf(w.form, c)));
    }
    QVERIFY(w.form.toolTip().isEmpty());

    // Resting the pointer on the list, whose rows have no hints of their own, shows it.
    QVERIFY(ShowAndActivate(w.form));
    QWidget* viewport = w.form.ListBox1->viewport();
    const QPoint at(10, 10);
    QHelpEvent rest(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &rest);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Click a solution to view it"));
    QToolTip::hideText();
}

void TestWindow::centredWhenFirstShown()
{
    Window w;
    w.form.move(0, 0); // the design position is not used
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    // The offscreen screen may be smaller than the window: centres are compared, not corners.
    const QPoint offset = w.form.frameGeometry().center() -
                          QGuiApplication::primaryScreen()->availableGeometry().center();
    QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
             qPrintable(QStringLiteral("off by %1, %2").arg(offset.x()).arg(offset.y())));
}

void TestWindow::gridCellsScaleWithLayout_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QList<int>>("cells"); // the first three cells' sides
    QTest::addColumn<QSize>("board");      // fitted to N = 5
    QTest::addColumn<QSize>("palette");
    QTest::newRow("design density")
        << 144 << QList<int>{32, 32, 32} << QSize(164, 164) << QSize(33, 168);
    QTest::newRow("96 ppi") << 96 << QList<int>{21, 21, 21} << QSize(109, 109) << QSize(22, 113);
    // Cells start at 0, 28, 55, 83: the pitch of 27.5 rounds to whole pixels either way.
    QTest::newRow("120 ppi") << 120 << QList<int>{27, 26, 27} << QSize(137, 137) << QSize(28, 141);
    QTest::newRow("192 ppi") << 192 << QList<int>{43, 43, 43} << QSize(219, 219) << QSize(44, 223);
}

// The cells scale with the rest of the layout; at 96 ppi cells of 32 pixels ran the board under
// the message bar and out of the panel.
void TestWindow::gridCellsScaleWithLayout()
{
    QFETCH(int, dpi);
    QFETCH(QList<int>, cells);
    QFETCH(QSize, board);
    QFETCH(QSize, palette);
    if (qRound(toolkit::DisplayDpi()) != dpi)
        QSKIP("runs at another density");

    Window w;
    // Qt's scaling is off, so one widget pixel is one device pixel at every density.
    QCOMPARE(w.form.devicePixelRatioF(), 1.0);
    for (const toolkit::StringGrid* grid : {w.form.StringGrid2, w.form.ColorGrid}) {
        QCOMPARE(grid->GridLineWidth(), 1);
        for (int k = 0; k < cells.size(); ++k) {
            QCOMPARE(grid->ColWidths(k), cells.at(k));
            QCOMPARE(grid->RowHeights(k), cells.at(k));
        }
    }
    // Fitted to five cells by the start-up load.
    QCOMPARE(w.form.StringGrid2->size(), board);
    QCOMPARE(w.form.ColorGrid->size(), palette);
}

void TestWindow::layoutHoldsAtEveryBoardSize_data()
{
    QTest::addColumn<int>("n");
    for (const int n : {1, 8, 10})
        QTest::newRow(qPrintable(QStringLiteral("N = %1").arg(n))) << n;
}

// At 96 ppi the board once ran under the message bar and out of the panel, and at N = 10 the
// board and the palette left the window and the board slid under Memo2.
void TestWindow::layoutHoldsAtEveryBoardSize()
{
    QFETCH(int, n);

    Window w;
    w.form.StarCountSpin->SetValue(n);
    QCOMPARE(w.form.StringGrid2->ColCount(), n);
    ProgramStar(w.form, n - 1, n - 1); // in the corner that went out of sight
    QVERIFY(ShowAndActivate(w.form));
    QWidget* panel = w.form.Panel1;

    // Every control within the panel; the design lets only Memo4 cover the star picture.
    const QList<std::pair<QString, QWidget*>> all = controls(w.form);
    for (const auto& [name, c] : all) {
        if (c->parentWidget() != panel)
            continue;
        QVERIFY2(panel->rect().contains(c->geometry()), qPrintable(name));
        for (const auto& [other, d] : all) {
            if (d->parentWidget() != panel || name >= other ||
                (name == QLatin1String("Memo4") && other == QLatin1String("StarImage")))
                continue;
            QVERIFY2(!c->geometry().intersects(d->geometry()),
                     qPrintable(name + QStringLiteral(" overlaps ") + other));
        }
    }

    // Every cell of the board in view, and found by the mouse; every palette row in view as far
    // as the design shows it (its client area cuts the cells' right edge, and with N = 1 the
    // bottom too).
    const auto inView = [&](const toolkit::StringGrid* grid, int col, int row, bool whole) {
        const QRect cell = grid->CellRect(col, row);
        const QRect client(0, 0, grid->ClientWidth(), grid->ClientHeight());
        const QRect shown = cell.intersected(client);
        // Client pixels to the panel's: the client area starts inside the grid's border.
        const QPoint origin =
            grid->mapTo(panel, -grid->ScreenToClient(grid->mapToGlobal(QPoint())));
        int c = -1;
        int r = -1;
        grid->MouseToCell(shown.center().x(), shown.center().y(), c, r);
        return !shown.isEmpty() && (!whole || shown == cell) &&
               panel->childAt(origin + shown.topLeft()) == grid &&
               panel->childAt(origin + shown.bottomRight()) == grid && c == col && r == row;
    };
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            QVERIFY2(inView(w.form.StringGrid2, c, r, true),
                     qPrintable(QStringLiteral("board cell %1, %2").arg(c).arg(r)));
    for (int r = 0; r < n; ++r)
        QVERIFY2(inView(w.form.ColorGrid, 0, r, false),
                 qPrintable(QStringLiteral("palette row %1").arg(r)));

    // The star is the picture scaled once, smoothly, to the cell: nothing blurs it again.
    const QRect cell = w.form.StringGrid2->CellRect(n - 1, n - 1);
    QImage expected(cell.size(), QImage::Format_RGB32);
    {
        QPainter painter(&expected);
        toolkit::Canvas canvas(painter);
        canvas.SetBrushColor(SectionColor(w.form.StringGrid2->Cells(n - 1, n - 1).at(0)));
        canvas.SetPenColor(QColor(128, 128, 128));
        canvas.Rectangle(expected.rect());
        painter.drawImage(0, 0,
                          w.form.StarImage->TransparentPicture().scaled(
                              cell.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    const QImage shown =
        w.form.StringGrid2->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(cell);
    QCOMPARE(shown, expected);
}

void TestWindow::startUpReplacesDesignTexts_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("title");
    QTest::newRow("case file") << kIni << QStringLiteral("Small board");
    QTest::newRow("no case file") << QByteArray() << QStringLiteral("Unnamed");
}

void TestWindow::startUpReplacesDesignTexts()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, title);

    Window w(ini);
    QVERIFY(w.form.MsgBar->Caption() != QLatin1String("Message Area"));
    QVERIFY(w.form.CaseLbl->Caption() != QLatin1String("Case"));
    QVERIFY(w.form.TitleLbl->Caption() != QLatin1String("Title:"));

    QCOMPARE(w.form.CaseLbl->Caption(), QStringLiteral("Case: Default"));
    QCOMPARE(w.form.TitleLbl->Caption(), QStringLiteral("Title: ") + title);
    QCOMPARE(w.form.MsgBar->Caption(), QStringLiteral("Case: Default     Title: ") + title);
    QVERIFY(!w.form.MsgBar->FontBold());
    // Auto-size: the new texts are shown whole on one line, not cut at the design width.
    for (const toolkit::Label* label : {w.form.CaseLbl, w.form.MsgBar})
        QCOMPARE(label->width(), label->sizeHint().width());
    QVERIFY(w.dialogs.shown.isEmpty());
}

void TestWindow::caseListSelectsFirstCaseOfFile()
{
    Window w;
    QCOMPARE(w.form.CaseInBox->count(), 2);
    // The first case of the file, not the one loaded.
    QCOMPARE(w.form.CaseInBox->currentText(), QStringLiteral("Other"));
    QVERIFY(!w.form.CaseInBox->isEditable()); // the user picks, and cannot type a new name
}

void TestWindow::startUpWithOneStarKeepsDesignGrids()
{
    // The spin edit already shows 1, so the load changes no size: nothing refits the grids.
    Window w(IniLines({QStringLiteral("[Default]"), QStringLiteral("Title=One"),
                       QStringLiteral("Starcount=1"), QStringLiteral("Cells=A")}));
    TflistProbe p(w.form);
    QCOMPARE(p.StarCount(), 1);
    QCOMPARE(p.Cells(), QStringList{QStringLiteral("A")});
    QCOMPARE(w.form.StringGrid2->size(), scale().Rect(390, 477, 403, 339).size());
    QCOMPARE(w.form.ColorGrid->RowCount(), 10);
    QCOMPARE(w.form.ColorGrid->size(), scale().Rect(1165, 439, 49, 342).size());
}

MORVANE_TEST_MAIN(TestWindow)
#include "tst_window.moc"
