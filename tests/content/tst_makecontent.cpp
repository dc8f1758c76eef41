// The generator of the built-in content, run into a temporary folder: its
// output passes the build check with the committed files' sizes and markers,
// and both it and the committed pictures put a heading at the top of every
// page and nothing where the page strip hides or never shows its rows.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <turbojpeg.h>

#include "contentcheck.h"

namespace {

struct PagePicture {
    int width, height; // pixels
    int stripOffset;   // twips
    int windowLeft;    // twips
};

// The page strip as the window lays it out, in twips (15 to the pixel).
constexpr PagePicture pagePictures[] = {
    {854, 4659, 0, 2280},       {838, 9255, 70000, 2140}, {838, 16127, 210000, 1880},
    {838, 16061, 451570, 2240}, {838, 3035, 692570, 2235},
};
constexpr int pageStep = 10422;
constexpr int lastViewTop = 727056; // the strip displacement at the highest scroll position

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

content::JpegHeader header(const QByteArray &bytes)
{
    content::JpegHeader h;
    std::string error;
    content::readJpeg({reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())},
                      h, error);
    return h;
}

QImage decode(const QByteArray &bytes)
{
    const auto src = reinterpret_cast<const unsigned char *>(bytes.constData());
    tjhandle decoder = tjInitDecompress();
    int width = 0, height = 0, subsamp = 0, colourspace = 0;
    QImage image;
    if (tjDecompressHeader3(decoder, src, bytes.size(), &width, &height, &subsamp, &colourspace) == 0) {
        image = QImage(width, height, QImage::Format_RGB888);
        if (tjDecompress2(decoder, src, bytes.size(), image.bits(), width, int(image.bytesPerLine()), height,
                          TJPF_RGB, 0) != 0)
            image = QImage();
    }
    tjDestroy(decoder);
    return image;
}

} // namespace

class TestMakeContent : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void generatedFilesPassTheCheck_data();
    void generatedFilesPassTheCheck();
    void picturesCarryTheirMarkers_data();
    void picturesCarryTheirMarkers();
    void everyPageBeginsWithAHeading_data();
    void everyPageBeginsWithAHeading();
    void hiddenRowsAreEmpty_data();
    void hiddenRowsAreEmpty();

private:
    QString folder(const QString &which) const
    {
        return which == QLatin1String("generated") ? generated.path() : QStringLiteral(CONTENT_DIR);
    }
    QImage picture(const QString &which, int index) // 0-based
    {
        QImage &image = pictures[which == QLatin1String("generated")][index];
        if (image.isNull())
            image = decode(readFile(QDir(folder(which)).filePath(QStringLiteral("image%1.jpg").arg(index + 1))));
        return image;
    }

    QTemporaryDir generated;
    QImage pictures[2][5];
};

void TestMakeContent::initTestCase()
{
    QVERIFY(generated.isValid());
    QProcess generator;
    generator.start(QStringLiteral(MAKECONTENT), {generated.path()});
    QVERIFY(generator.waitForFinished(90000));
    QCOMPARE(generator.exitStatus(), QProcess::NormalExit);
    QCOMPARE(generator.exitCode(), 0);
}

void TestMakeContent::generatedFilesPassTheCheck_data()
{
    QTest::addColumn<QString>("name");
    for (int i = 1; i <= 6; ++i)
        QTest::newRow(qPrintable(QStringLiteral("image%1.jpg").arg(i))) << QStringLiteral("image%1.jpg").arg(i);
    QTest::newRow("icon.ico") << QStringLiteral("icon.ico");
}

// Each generated file passes the build check and has the committed file's pixel size.
void TestMakeContent::generatedFilesPassTheCheck()
{
    QFETCH(QString, name);
    const QString path = QDir(generated.path()).filePath(name);
    const std::vector<std::string> problems = content::checkPath(path.toStdString());
    QVERIFY2(problems.empty(), problems.empty() ? "" : problems.front().c_str());
    if (name.endsWith(QLatin1String(".jpg"))) {
        const auto made = header(readFile(path));
        const auto committed = header(readFile(QDir(QStringLiteral(CONTENT_DIR)).filePath(name)));
        QCOMPARE(made.width, committed.width);
        QCOMPARE(made.height, committed.height);
    } else {
        const QImage icon(path);
        QCOMPARE(icon.size(), QSize(32, 32));
        QVERIFY(icon.hasAlphaChannel());
        QCOMPARE(readFile(path).size(), readFile(QDir(QStringLiteral(CONTENT_DIR)).filePath(name)).size());
    }
}

void TestMakeContent::picturesCarryTheirMarkers_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("index");
    for (const char *which : {"committed", "generated"}) {
        const QString w = QString::fromLatin1(which);
        for (int i = 1; i <= 6; ++i)
            QTest::addRow("%s image%d.jpg", which, i) << w << i;
    }
}

// The markers the build check leaves alone: JFIF 1.02 with density 100 x 100 and
// no unit, no thumbnail, Adobe transform 1, quality 60 in APP12, two
// quantisation tables (Y, and Cb and Cr) and four Huffman tables.
void TestMakeContent::picturesCarryTheirMarkers()
{
    QFETCH(QString, which);
    QFETCH(int, index);
    const auto h = header(readFile(QDir(folder(which)).filePath(QStringLiteral("image%1.jpg").arg(index))));
    QVERIFY(h.jfif);
    QCOMPARE(h.jfifMajor, 1);
    QCOMPARE(h.jfifMinor, 2);
    QCOMPARE(h.densityUnit, 0);
    QCOMPARE(h.xDensity, 100);
    QCOMPARE(h.yDensity, 100);
    QVERIFY(!h.thumbnail);
    QVERIFY(h.adobe);
    QCOMPARE(h.adobeTransform, 1);
    QVERIFY(h.ducky);
    QCOMPARE(h.duckyQuality, 60);
    QCOMPARE(h.quantTables, 2);
    QCOMPARE(h.huffmanTables, 4);
    QCOMPARE(h.scans, 1);
    QCOMPARE(h.components.size(), std::size_t(3));
    QCOMPARE(h.components[0].quantTable, 0);
    QCOMPARE(h.components[1].quantTable, 1);
    QCOMPARE(h.components[2].quantTable, 1);
    QVERIFY(h.endOfImage);
}

void TestMakeContent::everyPageBeginsWithAHeading_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("viewTop"); // strip y, twips
    for (const char *which : {"committed", "generated"}) {
        const QString w = QString::fromLatin1(which);
        for (int page = 1; page <= 70; ++page)
            QTest::addRow("%s page %d", which, page) << w << (page - 1) * pageStep;
        QTest::addRow("%s last view", which) << w << lastViewTop;
    }
}

// Seen as the window shows it, the view that begins a page (and the last view)
// has a heading band within its top 130 pixels, also where the page's top
// falls just above a gap between pictures.
void TestMakeContent::everyPageBeginsWithAHeading()
{
    QFETCH(QString, which);
    QFETCH(int, viewTop);
    const QColor band(0xDC, 0xE6, 0xF2);
    constexpr int bandX = 690; // window pixels: inside the band, clear of its words
    int bandRows = 0;
    for (int y = 0; y < 130 + 50; ++y) {
        const int stripY = viewTop + 15 * y;
        int k = -1; // the topmost picture at this strip y
        for (int i = 0; i < 5; ++i)
            if (stripY >= pagePictures[i].stripOffset
                && stripY < pagePictures[i].stripOffset + 15 * pagePictures[i].height)
                k = i;
        if (k < 0)
            continue;
        const QImage image = picture(which, k);
        const int row = (stripY - pagePictures[k].stripOffset) / 15;
        const QColor c = image.pixelColor(bandX - pagePictures[k].windowLeft / 15, row);
        const bool inBand = qAbs(c.red() - band.red()) < 12 && qAbs(c.green() - band.green()) < 12
                            && qAbs(c.blue() - band.blue()) < 12;
        if (inBand)
            ++bandRows;
        else if (bandRows)
            break;
        if (!bandRows && y >= 130)
            break;
    }
    QVERIFY2(bandRows >= 40, qPrintable(QStringLiteral("%1 band rows").arg(bandRows)));
}

void TestMakeContent::hiddenRowsAreEmpty_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("index"); // 0-based
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("lastRow");
    for (const char *which : {"committed", "generated"}) {
        const QString w = QString::fromLatin1(which);
        // Picture 3's foot under the top of picture 4: strip y 451570 to 451905.
        QTest::addRow("%s picture 3 under the overlap", which) << w << 2 << 16104 << 16126;
        QTest::addRow("%s picture 4 over the overlap", which) << w << 3 << 0 << 22;
        // The strip's tail below strip y 737496, which no position shows.
        QTest::addRow("%s picture 5 never shown", which) << w << 4 << 2995 << 3034;
        // Edges at the gaps, where anything drawn would be cut.
        QTest::addRow("%s picture 1 foot", which) << w << 0 << 4655 << 4658;
        QTest::addRow("%s picture 2 top", which) << w << 1 << 0 << 3;
        QTest::addRow("%s picture 2 foot", which) << w << 1 << 9251 << 9254;
        QTest::addRow("%s picture 3 top", which) << w << 2 << 0 << 3;
        QTest::addRow("%s picture 4 foot", which) << w << 3 << 16057 << 16060;
        QTest::addRow("%s picture 5 top", which) << w << 4 << 0 << 3;
    }
}

// No dark pixel (text, rules, headings) in the rows that the strip hides,
// never shows, or cuts at a gap.
void TestMakeContent::hiddenRowsAreEmpty()
{
    QFETCH(QString, which);
    QFETCH(int, index);
    QFETCH(int, firstRow);
    QFETCH(int, lastRow);
    const QImage image = picture(which, index);
    QVERIFY(!image.isNull());
    QCOMPARE(image.height(), pagePictures[index].height);
    for (int y = firstRow; y <= lastRow; ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qMin(c.red(), qMin(c.green(), c.blue())) < 200)
                QFAIL(qPrintable(QStringLiteral("dark pixel at %1, %2").arg(x).arg(y)));
        }
}

QTEST_GUILESS_MAIN(TestMakeContent)
#include "tst_makecontent.moc"
