// The message bar at the window's density: a text that fits keeps the bar's font and place; a
// longer one, a long hint or title, is shown smaller (never under 13 pixels), then on two lines,
// then with its end elided, and never runs past the window's right margin or over the credit
// line below.
#include "tests/support/fakedialogs.h"
#include "tests/support/showwindow.h"
#include "tests/support/testmain.h"
#include "testsupport/casefolder.h"

#include "app/messagebar.h"
#include "app/u_morvane.h"
#include "engine/board.h"
#include "engine/generator.h"
#include "toolkit/button.h"
#include "toolkit/label.h"
#include "toolkit/scaling.h"

#include <QAccessible>
#include <QImage>
#include <QTest>

namespace {

enum class Shown
{
    Whole,    // one line in the bar's own font
    Smaller,  // one line in a smaller font
    TwoLines, // every word, on two lines in the smallest font
    Elided,   // the end elided, the whole text in the tooltip
};

toolkit::Scaling scale()
{
    return toolkit::Scaling(toolkit::DisplayDpi());
}

QByteArray defaultCase(const std::string& cells, const QString& title)
{
    const int n = static_cast<int>(std::lround(std::sqrt(cells.size())));
    return IniLines({QStringLiteral("[Default]"), QStringLiteral("Title=") + title,
                     QStringLiteral("Starcount=%1").arg(n),
                     QStringLiteral("Cells=") + QString::fromStdString(cells)});
}

const std::string kShippedDefault =
    "AAAAEEEHAAAEEEEHACCCCCGGACCCCFFGBDDDCFFGBDDDFFFGBDDDFFFGBBDFFFGG";

std::string expertTen(std::uint64_t seed)
{
    return engine::Letters(engine::GenerateBoard(10, seed, engine::Grade::Expert).board);
}

QImage render(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

Q_DECLARE_METATYPE(Shown)

class TestMessageBar : public QObject
{
    Q_OBJECT

  private slots:
    void longTextStaysInsideTheWindow_data();
    void longTextStaysInsideTheWindow();
};

void TestMessageBar::longTextStaysInsideTheWindow_data()
{
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("hints"); // Ctrl+H presses; none: the bar shows the case's title
    QTest::addColumn<Shown>("shown");
    // At 96 ppi, where the smallest font is 13 pixels rather than 16 of 22 (11), a text that
    // needs less than 13 takes two lines instead.
    QTest::addColumn<Shown>("shownAt96");

    const QString plain = QStringLiteral("Bar");
    QTest::newRow("the Default case's first hint")
        << QString::fromStdString(kShippedDefault) << plain << 1 << Shown::Whole << Shown::Whole;
    // A contradiction: "A star on column 6, row 3 would lead in 1 step (a star on column 2,
    // row 6, the last cell of row 6) to row 7 without an open cell, so ...", 164 characters.
    QTest::newRow("a hint a little too wide")
        << QString::fromStdString(expertTen(2)) << plain << 13 << Shown::Smaller << Shown::TwoLines;
    // "The open cells of rows 1, 2 and 5 lie within sections A, E and I, ...", 245 characters.
    QTest::newRow("a hint of two lines") << QString::fromStdString(expertTen(2)) << plain << 11
                                         << Shown::TwoLines << Shown::TwoLines;
    QTest::newRow("a title too long for two lines")
        << QString::fromStdString(kShippedDefault)
        << QStringLiteral("A very long title ").repeated(40).trimmed() << 0 << Shown::Elided
        << Shown::Elided;
    QTest::newRow("a title a little too wide")
        << QString::fromStdString(kShippedDefault)
        << QStringLiteral("A little too wide ").repeated(7).trimmed() << 0 << Shown::Smaller
        << Shown::Smaller;
}

void TestMessageBar::longTextStaysInsideTheWindow()
{
    QFETCH(QString, cells);
    QFETCH(QString, title);
    QFETCH(int, hints);
    QFETCH(Shown, shown);
    QFETCH(Shown, shownAt96);
    if (qRound(toolkit::DisplayDpi()) == 96)
        shown = shownAt96;

    CaseFolder folder(defaultCase(cells.toStdString(), title));
    FakeDialogs dialogs;
    Tflist form;
    QVERIFY(ShowAndActivate(form));
    toolkit::Label* bar = form.MsgBar;
    const toolkit::Scaling s = scale();
    const int fullPixels = s.Font(22).pixelSize();
    // 16 of the bar's 22 pixels, and never under 13, which 96 ppi would give otherwise.
    const int smallestPixels = std::max(13, s.Font(16).pixelSize());

    const QString loaded = bar->Caption();
    QVERIFY(loaded.endsWith(title));
    // A short message first: where the bar and its font must come back to after a long one.
    const QString shortText = QStringLiteral("1 Star placed OK so far.");
    const auto showShort = [&] {
        bar->SetFontColor(kBarProgress);
        bar->SetFontBold(false);
        bar->SetCaption(shortText);
    };
    showShort();
    const QRect shortPlace = bar->geometry();
    const QFont shortFont = bar->font();
    const QImage shortPicture = render(bar);
    QCOMPARE(shortFont.pixelSize(), fullPixels);
    QCOMPARE(shortPlace.topLeft(), QPoint(s(16), s(811)));
    QCOMPARE(shortPlace.height(), s(811 + 29) - s(811));

    if (hints == 0)
        bar->SetCaption(loaded);
    for (int k = 0; k < hints; ++k)
        QTest::keyClick(form.WirthBtn, Qt::Key_H, Qt::ControlModifier);
    const QString text = bar->Caption();
    QVERIFY(text.size() > 100);

    // Inside the window: the same margin right as left, above the credit line.
    const QRect place = bar->geometry();
    QVERIFY2(place.left() == s(16) && place.right() < form.width() - s(16),
             qPrintable(QStringLiteral("bar %1 to %2, window %3")
                            .arg(place.left())
                            .arg(place.right())
                            .arg(form.width())));
    QCOMPARE(place.top(), s(811));
    QVERIFY(place.bottom() < form.StaticText2->geometry().top());
    QVERIFY(form.Panel1->contentsRect().contains(place));
    // Every shown line fits the bar as its font measures it.
    const QFontMetrics metrics(bar->font());
    const QStringList lines = bar->text().split(QLatin1Char('\n'));
    for (const QString& line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= place.width(), qPrintable(line));
    QVERIFY(lines.size() * metrics.height() <= place.height());
    QVERIFY(bar->font().pixelSize() >= smallestPixels);
    // A reader hears the whole text, however it is shown, and once.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(bar);
    QCOMPARE(reader->text(QAccessible::Name), text);
    QCOMPARE(reader->text(QAccessible::Description), QString());

    QString joined = lines.join(QLatin1Char(' '));
    switch (shown) {
    case Shown::Whole:
        QCOMPARE(bar->font().pixelSize(), fullPixels);
        QCOMPARE(place.height(), shortPlace.height());
        QCOMPARE(bar->text(), text);
        break;
    case Shown::Smaller:
        QVERIFY(bar->font().pixelSize() < fullPixels);
        QCOMPARE(place.height(), shortPlace.height());
        QCOMPARE(bar->text(), text);
        break;
    case Shown::TwoLines:
        QCOMPARE(bar->font().pixelSize(), smallestPixels);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(joined, text);
        QCOMPARE(bar->toolTip(), QString());
        break;
    case Shown::Elided:
        QVERIFY(joined.endsWith(QChar(0x2026)));
        joined.chop(1);
        QVERIFY(text.startsWith(joined));
        QCOMPARE(bar->toolTip(), text);
        break;
    }
    if (shown != Shown::Elided)
        QCOMPARE(bar->toolTip(), QString());

    // The short message again: the bar as it was, to the pixel.
    showShort();
    QCOMPARE(bar->geometry(), shortPlace);
    QCOMPARE(bar->font(), shortFont);
    QCOMPARE(bar->toolTip(), QString());
    QCOMPARE(render(bar), shortPicture);
}

MORVANE_TEST_MAIN(TestMessageBar)

#include "tst_messagebar.moc"
