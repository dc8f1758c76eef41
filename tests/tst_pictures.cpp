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
    QCOMPARE(decoder.image(0).size(), QSize(131, 719));
    QVERIFY_THROWS_EXCEPTION(forms::PictureError, decoder.image(1));
    QTRY_COMPARE(failures.load(), 1);
}

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
