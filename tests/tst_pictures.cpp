// Decoding of the built-in pictures, and what happens to a picture that cannot be decoded.
#include <atomic>

#include <QResource>
#include <QTest>

#include "forms/pictures.h"

namespace {

QByteArray resource(const char *path)
{
    return QResource(QString::fromLatin1(path)).uncompressedData();
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT
private slots:
    void decodesIntoOpaqueRgb32();
    void badPicturesAreNamed_data();
    void badPicturesAreNamed();
    void decoderReportsAFailureInTheBackground();
    void decodesWhateverThreadsStart_data();
    void decodesWhateverThreadsStart();
};

// The side picture decodes into Format_RGB32 whose unused byte is 0xff, as the format requires.
void TestPictures::decodesIntoOpaqueRgb32()
{
    const QImage image = forms::decodeJpeg(QStringLiteral("Image6"), resource(":/content/image6.jpg"));
    QCOMPARE(image.size(), QSize(131, 719));
    QCOMPARE(image.format(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); y += 37)
        for (int x = 0; x < image.width(); x += 13)
            QCOMPARE(qAlpha(image.pixel(x, y)), 255);
}

void TestPictures::badPicturesAreNamed_data()
{
    const QByteArray good = resource(":/content/image6.jpg");
    QTest::addColumn<QByteArray>("jpeg");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a JPEG") << QByteArray("GIF89a and so on");
    QTest::newRow("header only") << good.left(600);
    QTest::newRow("cut short") << good.left(good.size() / 2);
}

// A picture that cannot be decoded is an error that names it, never a half-grey picture.
void TestPictures::badPicturesAreNamed()
{
    QFETCH(QByteArray, jpeg);
    try {
        forms::decodeJpeg(QStringLiteral("Image3"), jpeg);
        QFAIL("decoded a bad picture");
    } catch (const forms::PictureError &error) {
        QVERIFY2(QByteArray(error.what()).contains("Image3"), error.what());
    }
}

// A failure after the header (here a stream cut short) reaches the callback and the reader.
void TestPictures::decoderReportsAFailureInTheBackground()
{
    const QByteArray good = resource(":/content/image6.jpg");
    const QByteArray cut = good.left(good.size() / 2);
    std::atomic<int> failures = 0;
    forms::PictureDecoder decoder({{QStringLiteral("Image6"), good, true}, {QStringLiteral("Image5"), cut, false}},
                                  [&](const QString &message) {
                                      if (message.contains(QLatin1String("Image5")))
                                          ++failures;
                                  });
    QTRY_COMPARE(failures.load(), 1); // asked for nothing, so the workers took both
    QCOMPARE(decoder.image(0).size(), QSize(131, 719));
    QVERIFY_THROWS_EXCEPTION(forms::PictureError, decoder.image(1));
    QCOMPARE(failures.load(), 1);
}

void TestPictures::decodesWhateverThreadsStart_data()
{
    QTest::addColumn<int>("threads"); // how many the system lets start
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("all") << 100;
}

// Where the system cannot start every worker thread (a tight address-space limit),
// those that started and the thread that asks decode every picture, pixel for pixel.
void TestPictures::decodesWhateverThreadsStart()
{
    QFETCH(int, threads);
    std::vector<QByteArray> data;
    std::vector<forms::PictureDecoder::Source> sources;
    for (int i : {6, 5, 1}) {
        data.push_back(resource(qPrintable(QStringLiteral(":/content/image%1.jpg").arg(i))));
        sources.push_back({QStringLiteral("Image%1").arg(i), data.back(), i == 6});
    }
    int asked = 0;
    const forms::ThreadStarter starter = [&](std::function<void()> body) -> std::unique_ptr<QThread> {
        return ++asked > threads ? nullptr : forms::startDecoderThread(std::move(body));
    };
    std::atomic<int> failures = 0;
    forms::PictureDecoder decoder(sources, [&](const QString &) { ++failures; }, starter);
    QCOMPARE(decoder.workers(), std::size_t(std::min(threads, asked)));
    for (std::size_t i = 0; i < sources.size(); ++i)
        QCOMPARE(decoder.image(i), forms::decodeJpeg(sources[i].name, sources[i].jpeg));
    QCOMPARE(failures.load(), 0);
}

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
