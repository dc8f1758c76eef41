// The built-in pictures and icon as the program holds them: in its resources,
// stored uncompressed, each decoding to its pixel size.
#include <QImage>
#include <QResource>
#include <QTest>

#include <vector>

#include <turbojpeg.h>

class TestEmbeddedContent : public QObject
{
    Q_OBJECT
private slots:
    void picturesDecode_data();
    void picturesDecode();
    void iconLoads();
};

void TestEmbeddedContent::picturesDecode_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("Image1") << QStringLiteral(":/content/image1.jpg") << QSize(854, 4659);
    QTest::newRow("Image2") << QStringLiteral(":/content/image2.jpg") << QSize(838, 9255);
    QTest::newRow("Image3") << QStringLiteral(":/content/image3.jpg") << QSize(838, 16127);
    QTest::newRow("Image4") << QStringLiteral(":/content/image4.jpg") << QSize(838, 16061);
    QTest::newRow("Image5") << QStringLiteral(":/content/image5.jpg") << QSize(838, 3035);
    QTest::newRow("Image6") << QStringLiteral(":/content/image6.jpg") << QSize(131, 719);
}

// Each picture is in the resources uncompressed (JPEG gains nothing from it),
// reads as a 4:4:4 YCbCr JPEG of its size and decodes in full.
void TestEmbeddedContent::picturesDecode()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QResource resource(path);
    QVERIFY2(resource.isValid(), qPrintable(path));
    QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);

    const QByteArray bytes = resource.uncompressedData();
    const auto data = reinterpret_cast<const unsigned char *>(bytes.constData());
    tjhandle decoder = tjInitDecompress();
    int width = 0, height = 0, subsamp = -1, colourspace = -1;
    QCOMPARE(tjDecompressHeader3(decoder, data, bytes.size(), &width, &height, &subsamp, &colourspace), 0);
    QCOMPARE(QSize(width, height), size);
    QCOMPARE(subsamp, int(TJSAMP_444));
    QCOMPARE(colourspace, int(TJCS_YCbCr));
    std::vector<unsigned char> pixels(std::size_t(width) * height * 3);
    const int decoded = tjDecompress2(decoder, data, bytes.size(), pixels.data(), width, 0, height, TJPF_RGB, 0);
    const QString error = QString::fromLocal8Bit(tjGetErrorStr2(decoder));
    tjDestroy(decoder);
    QVERIFY2(decoded == 0, qPrintable(error));
}

// The window icon loads as a 32 x 32 picture whose corner shows through.
void TestEmbeddedContent::iconLoads()
{
    const QImage icon(QStringLiteral(":/content/icon.ico"));
    QCOMPARE(icon.size(), QSize(32, 32));
    QVERIFY(icon.hasAlphaChannel());
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(icon.pixel(16, 16)), 255);
}

QTEST_GUILESS_MAIN(TestEmbeddedContent)
#include "tst_embeddedcontent.moc"
