// Checks the shipped star picture (resources/star.bmp): its exact BMP layout, the drawing it
// holds, that the makestar tool still reproduces it byte for byte, and that the program reads it
// without Qt's image plugins.

#include "toolkit/image.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <QtEndian>

namespace {

// Reads the star picture in initTestCase both as raw bytes and as a decoded image, and the tests
// then examine one view or the other. Header fields and the stored pixel order are checked on the
// bytes; shape, symmetry and grey levels on the image. The plugin state is sampled directly around
// the first decode, so nothing may load a picture earlier in the process. The generator tests run
// makestar as a separate process in temporary folders and hold its output against the same bytes.
QString StarPath()
{
    return QStringLiteral(MORVANE_SOURCE_DIR "/resources/star.bmp");
}

// The value of red, green and blue alike in a background pixel; the shape tests take anything else
// as part of the star.
constexpr int kBackground = 5;
// 54 bytes of headers plus 64 * 64 pixels of 3 bytes, 12288. A row takes 192 bytes, already a
// multiple of 4, so BMP row padding adds nothing.
constexpr qsizetype kFileSize = 12342;

} // namespace

class TestStarImage : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void readsWithoutImagePlugins();

    void fileHasExactSize();
    void headerField_data();
    void headerField();
    void firstStoredPixelIsTransparentColour();

    void loadsAs64By64();
    void everyPixelIsGreyBetweenBackgroundAndWhite();
    void pixel_data();
    void pixel();
    void edgeIsTouchedOnlyByStarPoints_data();
    void edgeIsTouchedOnlyByStarPoints();
    void starIsMirrorSymmetric();
    void edgesAreAntiAliased();

    void generatorReproducesFile_data();
    void generatorReproducesFile();
    void generatorFailsOnUnwritablePath();

  private:
    // Reading red alone is enough because everyPixelIsGreyBetweenBackgroundAndWhite checks that
    // the three channels agree.
    int grey(int x, int y) const { return qRed(m_image.pixel(x, y)); }

    QByteArray m_bytes;
    QImage m_image;
    bool m_pluginsBeforeRead = false;
    bool m_pluginsAfterRead = false;
};

void TestStarImage::initTestCase()
{
    QFile file(StarPath());
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    m_bytes = file.readAll();
    // The maps file lists the libraries mapped into this process, so a loaded image plugin shows
    // up by its folder name. The result is false when the file cannot be opened.
    const auto pluginsLoaded = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
    };
    m_pluginsBeforeRead = pluginsLoaded();
    // Has to stay between the two samples, with no other image loading around it, or the samples
    // would no longer describe this read alone.
    m_image = toolkit::ReadBmp(StarPath());
    m_pluginsAfterRead = pluginsLoaded();
    QVERIFY2(!m_image.isNull(), "Qt cannot read the picture");
    m_image = m_image.convertToFormat(QImage::Format_RGB32);
}

// Catches a read that asks the image plugins, each loaded from disk, at every start of the
// program. The first read of the process is initTestCase's, by the program's own reader.
void TestStarImage::readsWithoutImagePlugins()
{
    // With a plugin already mapped, the second sample would be true whatever ReadBmp did, so the
    // test could prove nothing.
    if (m_pluginsBeforeRead)
        QSKIP("an image plugin was loaded before the first read");
    QVERIFY(!m_pluginsAfterRead);
    // The same pixels as Qt's full reader gives, and nothing from what is no BMP.
    const QImage read = toolkit::ReadBmp(StarPath());
    // Qt's own reader may load plugins here; that does no harm, since both samples were taken in
    // initTestCase.
    QCOMPARE(read, QImage(StarPath()));
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("star.png"));
    // The PNG holds the same valid picture, so a null result below comes from the format and not
    // from damaged content.
    QVERIFY(read.save(png, "PNG"));
    QVERIFY(toolkit::ReadBmp(png).isNull());
}

void TestStarImage::fileHasExactSize()
{
    QCOMPARE(m_bytes.size(), kFileSize);
}

void TestStarImage::headerField_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width"); // bytes, little-endian
    QTest::addColumn<quint32>("expected");

    // The shift binds tighter than the '|', giving 0x42 | 0x4D00 = 0x4D42, which is how the bytes
    // 'B', 'M' read as a little-endian number.
    QTest::newRow("signature BM") << 0 << 2 << quint32('B' | 'M' << 8);
    QTest::newRow("file size") << 2 << 4 << quint32(kFileSize);
    // Two adjacent 16-bit fields, checked together as one 32-bit zero.
    QTest::newRow("reserved") << 6 << 4 << 0u;
    // The 14-byte file header and the 40-byte info header, with no palette between them and the
    // pixels.
    QTest::newRow("pixel offset") << 10 << 4 << 54u;
    QTest::newRow("info header size") << 14 << 4 << 40u;
    QTest::newRow("width") << 18 << 4 << 64u;
    // A negative height would mean rows stored from the top, and the first stored pixel would then
    // be the top-left one.
    QTest::newRow("height positive, rows bottom-up") << 22 << 4 << 64u;
    QTest::newRow("planes") << 26 << 2 << 1u;
    QTest::newRow("bits per pixel") << 28 << 2 << 24u;
    QTest::newRow("uncompressed") << 30 << 4 << 0u;
    // Pixel data only: 64 * 64 * 3, which is the file size less the 54 header bytes.
    QTest::newRow("image size") << 34 << 4 << 12288u;
}

void TestStarImage::headerField()
{
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(quint32, expected);

    // The reads below go through a raw pointer with no bounds check, so a truncated file has to
    // fail here.
    QVERIFY(m_bytes.size() >= offset + width);
    const auto* at = reinterpret_cast<const uchar*>(m_bytes.constData()) + offset;
    // Two-byte fields need the narrow read, or the next field would leak in: four bytes at offset
    // 26 would give 1 + 24 * 65536 instead of 1 for the planes.
    const quint32 value =
        width == 2 ? qFromLittleEndian<quint16>(at) : qFromLittleEndian<quint32>(at);
    QCOMPARE(value, expected);
}

// The first stored pixel is the bottom-left one, which marks the transparent colour.
void TestStarImage::firstStoredPixelIsTransparentColour()
{
    // Offset 54 is where the pixels begin, and three equal bytes make one grey pixel. As rows run
    // bottom-up, the same pixel is (0, 63) in the decoded image, which counts from the top.
    QCOMPARE(m_bytes.mid(54, 3), QByteArray(3, char(kBackground)));
    QCOMPARE(m_image.pixel(0, 63), qRgb(kBackground, kBackground, kBackground));
}

void TestStarImage::loadsAs64By64()
{
    QCOMPARE(m_image.size(), QSize(64, 64));
}

// No colour fringes and no halo darker than the background.
void TestStarImage::everyPixelIsGreyBetweenBackgroundAndWhite()
{
    for (int y = 0; y < m_image.height(); ++y) {
        for (int x = 0; x < m_image.width(); ++x) {
            const QRgb p = m_image.pixel(x, y);
            // Once the channels are known to be equal, testing red against the background covers
            // all three. No upper test is needed, as a channel cannot exceed 255.
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p) || qRed(p) < kBackground)
                QFAIL(qPrintable(QStringLiteral("pixel (%1,%2) is #%3")
                                     .arg(x)
                                     .arg(y)
                                     .arg(p & 0xffffff, 6, 16, QLatin1Char('0'))));
        }
    }
}

void TestStarImage::pixel_data()
{
    QTest::addColumn<QPoint>("at"); // counted from the top-left
    QTest::addColumn<int>("expected");

    QTest::newRow("top-left corner") << QPoint(0, 0) << kBackground;
    QTest::newRow("top-right corner") << QPoint(63, 0) << kBackground;
    QTest::newRow("bottom-left corner") << QPoint(0, 63) << kBackground;
    QTest::newRow("bottom-right corner") << QPoint(63, 63) << kBackground;
    // With 64 columns the middle falls between pixels 31 and 32, so this row and the next cover
    // both sides of it.
    QTest::newRow("centre") << QPoint(32, 32) << 255;
    QTest::newRow("left of centre") << QPoint(31, 32) << 255;
    QTest::newRow("inside top point") << QPoint(32, 12) << 255;
    QTest::newRow("inside left point") << QPoint(10, 28) << 255;
    QTest::newRow("inside right point") << QPoint(53, 28) << 255;
    QTest::newRow("inside lower-left point") << QPoint(18, 56) << 255;
    QTest::newRow("inside lower-right point") << QPoint(45, 56) << 255;
    QTest::newRow("between the lower points") << QPoint(32, 60) << kBackground;
    QTest::newRow("between top and left point") << QPoint(16, 10) << kBackground;
    QTest::newRow("between left and lower-left point") << QPoint(6, 45) << kBackground;
}

void TestStarImage::pixel()
{
    QFETCH(QPoint, at);
    QFETCH(int, expected);
    QCOMPARE(grey(at.x(), at.y()), expected);
}

// Each edge of the square is reached by the star's points and by nothing else: mustTouch are
// positions along the edge that must show the star, and outside mayTouch it must not show.
void TestStarImage::edgeIsTouchedOnlyByStarPoints_data()
{
    // The walk visits origin + step * i for i from 0 to 63, which lets one test body serve rows
    // and columns.
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QPoint>("step");
    QTest::addColumn<QList<int>>("mustTouch");
    QTest::addColumn<QList<int>>("mayTouch");

    // Positions in mayTouch but not in mustTouch, here 30 and 33, may be either star or
    // background, which leaves room for soft pixels beside the tip.
    QTest::newRow("top row: top point")
        << QPoint(0, 0) << QPoint(1, 0) << QList<int>{31, 32} << QList<int>{30, 31, 32, 33};
    QTest::newRow("left column: left point")
        << QPoint(0, 0) << QPoint(0, 1) << QList<int>{24, 25} << QList<int>{23, 24, 25, 26};
    QTest::newRow("right column: right point")
        << QPoint(63, 0) << QPoint(0, 1) << QList<int>{24, 25} << QList<int>{23, 24, 25, 26};
    // Two points end on this edge, and their positions mirror each other: 12 + 51 and 13 + 50 are
    // both 63.
    QTest::newRow("bottom row: lower points")
        << QPoint(0, 63) << QPoint(1, 0) << QList<int>{12, 13, 50, 51}
        << QList<int>{11, 12, 13, 14, 49, 50, 51, 52};
}

void TestStarImage::edgeIsTouchedOnlyByStarPoints()
{
    QFETCH(QPoint, origin);
    QFETCH(QPoint, step);
    QFETCH(QList<int>, mustTouch);
    QFETCH(QList<int>, mayTouch);

    for (int i = 0; i < 64; ++i) {
        const QPoint p = origin + step * i;
        // Even the faintest grey counts as star, so a soft pixel outside mayTouch fails too.
        const bool star = grey(p.x(), p.y()) != kBackground;
        if (mustTouch.contains(i) && !star)
            QFAIL(qPrintable(QStringLiteral("(%1,%2) should show the star").arg(p.x()).arg(p.y())));
        if (!mayTouch.contains(i) && star)
            QFAIL(qPrintable(QStringLiteral("(%1,%2) should be background").arg(p.x()).arg(p.y())));
    }
}

// One point straight up and centred: the left half mirrors the right exactly.
void TestStarImage::starIsMirrorSymmetric()
{
    for (int y = 0; y < 64; ++y) {
        // Half the width is enough: x = 0 is paired with 63 and x = 31 with 32, so each pair is
        // compared once.
        for (int x = 0; x < 32; ++x) {
            if (grey(x, y) != grey(63 - x, y))
                QFAIL(qPrintable(QStringLiteral("(%1,%2) differs from its mirror").arg(x).arg(y)));
        }
    }
}

void TestStarImage::edgesAreAntiAliased()
{
    int soft = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int g = grey(x, y);
            // Strictly between the two extremes: a picture of pure background and pure white would
            // leave the count at 0.
            if (g > kBackground && g < 255)
                ++soft;
        }
    }
    QVERIFY2(soft > 0, "no grey pixels along the outline");
}

void TestStarImage::generatorReproducesFile_data()
{
    // When false, the tool gets no argument and must itself write star.bmp into its working
    // folder. Both rows therefore look for the result at the same path.
    QTest::addColumn<bool>("explicitPath");

    QTest::newRow("path given") << true;
    QTest::newRow("default name in working folder") << false;
}

void TestStarImage::generatorReproducesFile()
{
    QFETCH(bool, explicitPath);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("star.bmp"));

    QProcess tool;
    tool.setWorkingDirectory(dir.path());
    tool.start(QStringLiteral(MAKESTAR_PATH), explicitPath ? QStringList{out} : QStringList{});
    // Waits up to 60 seconds. It also returns false when the tool could not be started, and
    // errorString then gives the reason.
    QVERIFY2(tool.waitForFinished(60000), qPrintable(tool.errorString()));
    // Checked before the exit code, which means something only after a normal exit.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);

    QFile produced(out);
    QVERIFY2(produced.open(QIODevice::ReadOnly), qPrintable(produced.errorString()));
    QVERIFY2(produced.readAll() == m_bytes,
             "makestar's output differs from resources/star.bmp; regenerate the file");
}

void TestStarImage::generatorFailsOnUnwritablePath()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    QProcess tool;
    // The temporary folder is new and empty, so the subfolder in this path does not exist and the
    // file cannot be created.
    tool.start(QStringLiteral(MAKESTAR_PATH),
               {dir.filePath(QStringLiteral("no such folder/star.bmp"))});
    QVERIFY2(tool.waitForFinished(60000), qPrintable(tool.errorString()));
    // Keeps a crash from passing as the orderly failure that the nonzero exit code is meant to
    // show.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QVERIFY(tool.exitCode() != 0);
}

QTEST_MAIN(TestStarImage)
#include "tst_starimage.moc"
