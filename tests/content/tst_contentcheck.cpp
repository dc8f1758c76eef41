// The build check of the built-in content: it passes the committed files and
// stops on a wrong one with a line naming the file, the property, what was
// expected and what was found.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

#include <turbojpeg.h>

#include "contentcheck.h"

namespace {

// The seven files the program embeds. The first test makes one row per name, and the checker test
// passes all seven as paths.
const QStringList contentFiles = {
    QStringLiteral("image1.jpg"), QStringLiteral("image2.jpg"), QStringLiteral("image3.jpg"),
    QStringLiteral("image4.jpg"), QStringLiteral("image5.jpg"), QStringLiteral("image6.jpg"),
    QStringLiteral("icon.ico"),
};

// Reads a file from the content directory fixed at build time. A file that cannot be opened comes
// back as an empty array, so each test checks for emptiness before it compares anything.
QByteArray readContent(const QString &name)
{
    QFile file(QDir(QStringLiteral(CONTENT_DIR)).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList check(const QString &name, const QByteArray &bytes)
{
    // checkFile takes the bytes as a pointer to unsigned bytes and a length. The span only borrows
    // `bytes`, which lives past the call.
    const auto data = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    QStringList lines;
    // An empty list means the file passed. Each problem comes back as one line of text, in the
    // checker's order.
    for (const std::string &line : content::checkFile(name.toStdString(), name.toStdString(),
                                                       {data, std::size_t(bytes.size())}))
        lines << QString::fromStdString(line);
    return lines;
}

QByteArray fromTurbo(unsigned char *jpeg, unsigned long size)
{
    // TurboJPEG allocates the compressed output itself, so the bytes are copied into a QByteArray
    // before that buffer goes back through tjFree.
    QByteArray bytes(reinterpret_cast<const char *>(jpeg), qsizetype(size));
    tjFree(jpeg);
    return bytes;
}

// The committed side picture decoded, then encoded again by TurboJPEG at
// `scale` of its size with the given sampling and flags: a copy someone might
// drop in by mistake.
QByteArray reencodedSidePicture(tjscalingfactor scale, int sampling, int flags = 0)
{
    const QByteArray source = readContent(QStringLiteral("image6.jpg"));
    const auto src = reinterpret_cast<const unsigned char *>(source.constData());
    tjhandle decoder = tjInitDecompress();
    int width = 0, height = 0, subsamp = 0, colourspace = 0;
    tjDecompressHeader3(decoder, src, source.size(), &width, &height, &subsamp, &colourspace);
    // TJSCALED rounds up. At {1, 2} the 131 x 719 side picture becomes 66 x 360 (65.5 and 359.5
    // rounded up), the size the resized-copy row expects.
    width = TJSCALED(width, scale);
    height = TJSCALED(height, scale);
    // TJPF_RGB takes three bytes a pixel. The pitch of 0 passed to both calls means packed rows of
    // width times three bytes.
    std::vector<unsigned char> pixels(std::size_t(width) * height * 3);
    tjDecompress2(decoder, src, source.size(), pixels.data(), width, 0, height, TJPF_RGB, 0);
    tjDestroy(decoder);

    tjhandle encoder = tjInitCompress();
    unsigned char *jpeg = nullptr;
    unsigned long size = 0;
    // Quality 60 with the chosen sampling and flags. Only the size, sampling or coding asked for
    // differs from the committed picture, so each row meets the property it tests.
    tjCompress2(encoder, pixels.data(), width, 0, height, TJPF_RGB, &jpeg, &size, sampling, 60, flags);
    tjDestroy(encoder);
    return fromTurbo(jpeg, size);
}

// The committed side picture made progressive without decoding it.
QByteArray progressiveSidePicture()
{
    const QByteArray source = readContent(QStringLiteral("image6.jpg"));
    tjhandle transformer = tjInitTransform();
    tjtransform transform{};
    // TJXOP_NONE keeps the coefficients unchanged and only the progressive option applies. Pixel
    // size, components and sampling therefore stay those of the committed file.
    transform.op = TJXOP_NONE;
    transform.options = TJXOPT_PROGRESSIVE;
    unsigned char *jpeg = nullptr;
    unsigned long size = 0;
    tjTransform(transformer, reinterpret_cast<const unsigned char *>(source.constData()), source.size(),
                1, &jpeg, &size, &transform, 0);
    tjDestroy(transformer);
    return fromTurbo(jpeg, size);
}

// The committed side picture with one byte of its frame header changed:
// `offset` counts from the frame marker's 0xFF.
QByteArray patchedFrame(int offset, char value)
{
    QByteArray bytes = readContent(QStringLiteral("image6.jpg"));
    // In the committed side picture the first FF C0 pair is the baseline frame marker. Offset 1 is
    // its second byte, and offset 4 is the sample precision, which follows the two length bytes.
    const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    bytes[frame + offset] = value;
    return bytes;
}

QByteArray withRestartInterval()
{
    QByteArray bytes = readContent(QStringLiteral("image6.jpg"));
    // The segment goes in at byte 2, right after the start-of-image marker, so the rest of the
    // file is untouched.
    bytes.insert(2, QByteArray("\xFF\xDD\x00\x04\x00\x10", 6)); // DRI: a restart every 16 blocks
    return bytes;
}

// A page picture whose entropy-coded data took damage: 2000 bytes in the middle
// overwritten with `value`.
QByteArray overwrittenInTheMiddle(char value)
{
    QByteArray bytes = readContent(QStringLiteral("image5.jpg"));
    // The damage is centred on the middle of the file: it starts at size/2 - 1000 and runs for
    // 2000 bytes.
    bytes.replace(bytes.size() / 2 - 1000, 2000, QByteArray(2000, value));
    return bytes;
}

// A page picture cut short in the middle of its data, its end-of-image marker put back.
QByteArray cutShortWithItsEnd()
{
    const QByteArray bytes = readContent(QStringLiteral("image5.jpg"));
    // Halving the file cuts into the compressed data. Putting the end marker back leaves the
    // truncated data itself as the only fault.
    return bytes.left(bytes.size() / 2) + QByteArray("\xFF\xD9", 2);
}

// Icon offsets: the directory entry starts at byte 6, the bitmap header at 22.
QByteArray patchedIcon(qsizetype at, char value)
{
    // Changes one byte in place. The file keeps its length, so only the field at `at` differs.
    QByteArray bytes = readContent(QStringLiteral("icon.ico"));
    bytes[at] = value;
    return bytes;
}

} // namespace

class TestContentCheck : public QObject
{
    Q_OBJECT
private slots:
    void committedFilesPass_data();
    void committedFilesPass();
    void wrongFilesAreNamed_data();
    void wrongFilesAreNamed();
    void checkerStopsTheBuild();
};

// Rows are named after the files, so a failing row names the file that failed.
void TestContentCheck::committedFilesPass_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : contentFiles)
        QTest::newRow(qPrintable(name)) << name;
}

// Every file that the program embeds passes the check as committed.
void TestContentCheck::committedFilesPass()
{
    QFETCH(QString, name);
    const QByteArray bytes = readContent(name);
    // A missing file reads as empty. This check fails on the name instead of comparing the
    // checker's output for no bytes.
    QVERIFY2(!bytes.isEmpty(), qPrintable(name));
    QCOMPARE(check(name, bytes), QStringList());
}

void TestContentCheck::wrongFilesAreNamed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("problems");

    const QString side = QStringLiteral("image6.jpg");
    // The size is halved with full chroma sampling, so the pixel size is the only property that
    // differs.
    QTest::newRow("resized copy") << side << reencodedSidePicture({1, 2}, TJSAMP_444)
                                  << QStringList{"image6.jpg: pixel size: expected 131 x 719, found 66 x 360"};
    // At 1/1 the copy keeps image6's 131 x 719 size, but it is checked under the name image2.jpg.
    // The checker measures it against image2's expected size.
    QTest::newRow("right size, wrong picture")
        << QStringLiteral("image2.jpg") << reencodedSidePicture({1, 1}, TJSAMP_444)
        << QStringList{"image2.jpg: pixel size: expected 838 x 9255, found 131 x 719"};
    QTest::newRow("progressive copy")
        << side << progressiveSidePicture()
        << QStringList{"image6.jpg: coding: expected baseline sequential, Huffman (SOF0), "
                       "found progressive, Huffman (SOF2)"};
    QTest::newRow("progressive re-encoding")
        << side << reencodedSidePicture({1, 1}, TJSAMP_444, TJFLAG_PROGRESSIVE)
        << QStringList{"image6.jpg: coding: expected baseline sequential, Huffman (SOF0), "
                       "found progressive, Huffman (SOF2)"};
    // Writing 0xC9 over the marker's second byte turns the frame into SOF9; the rest of the header
    // stays as it was.
    QTest::newRow("arithmetic coding")
        << side << patchedFrame(1, char(0xC9))
        << QStringList{"image6.jpg: coding: expected baseline sequential, Huffman (SOF0), "
                       "found extended sequential, arithmetic (SOF9)"};
    QTest::newRow("subsampled copy")
        << side << reencodedSidePicture({1, 1}, TJSAMP_420)
        << QStringList{"image6.jpg: sampling factors: expected 1x1 for every component (no chroma "
                       "subsampling), found 2x2 for component 1"};
    QTest::newRow("greyscale copy") << side << reencodedSidePicture({1, 1}, TJSAMP_GRAY)
                                    << QStringList{"image6.jpg: components: expected 3 (Y, Cb, Cr), found 1"};
    // Precision 12 goes into the byte at offset 4.
    QTest::newRow("12-bit samples")
        << side << patchedFrame(4, 12)
        << QStringList{"image6.jpg: bit depth: expected 8 bits a sample, found 12 bits a sample"};
    QTest::newRow("restart interval")
        << side << withRestartInterval()
        << QStringList{"image6.jpg: restart markers: expected none, found interval 16, 0 marker(s)"};
    // chopped(2) removes the last two bytes, the end-of-image marker, and nothing else.
    QTest::newRow("cut short") << side << readContent(side).chopped(2)
                               << QStringList{"image6.jpg: end of image: expected an end-of-image marker, found none"};
    // The decoder's own complaints (libjpeg-turbo's texts).
    QTest::newRow("data overwritten with zeros")
        << QStringLiteral("image5.jpg") << overwrittenInTheMiddle(0)
        << QStringList{"image5.jpg: picture data: expected data that decodes without a warning, found "
                       "Corrupt JPEG data: 1587 extraneous bytes before marker 0xd9"};
    QTest::newRow("data overwritten with a pattern")
        << QStringLiteral("image5.jpg") << overwrittenInTheMiddle(0x55)
        << QStringList{"image5.jpg: picture data: expected data that decodes without a warning, found "
                       "Corrupt JPEG data: premature end of data segment"};
    QTest::newRow("cut short, end marker put back")
        << QStringLiteral("image5.jpg") << cutShortWithItsEnd()
        << QStringList{"image5.jpg: picture data: expected data that decodes without a warning, found "
                       "Corrupt JPEG data: premature end of data segment"};
    QTest::newRow("not a JPEG")
        << side << QByteArray("<html>help</html>")
        << QStringList{"image6.jpg: format: expected a baseline JPEG file, found not a JPEG file "
                       "(no start-of-image marker)"};
    // A name outside the list is rejected even though its bytes are a valid copy of the side
    // picture.
    QTest::newRow("unknown name") << QStringLiteral("image7.jpg") << readContent(side)
                                  << QStringList{"image7.jpg: name: expected image1.jpg to image6.jpg or "
                                                 "icon.ico, found \"image7.jpg\""};

    const QString icon = QStringLiteral("icon.ico");
    // The bitmap header begins at 22, and 14 bytes into it lies its bit-count field. The expected
    // texts show that changing it also breaks the mask check.
    QTest::newRow("icon of 256 colours")
        << icon << patchedIcon(22 + 14, 8)
        << QStringList{"icon.ico: colour depth: expected 4 bits a pixel (16 colours), found 8 bits a pixel",
                       // 256 palette entries and 8-bit rows would need more bytes than the file holds
                       "icon.ico: transparency mask: expected present, found missing or cut short"};
    // Offset 6 is the entry's width byte. The height stays 32, which gives 16 x 32.
    QTest::newRow("icon of 16 pixels")
        << icon << patchedIcon(6, 16)
        << QStringList{"icon.ico: pixel size: expected 32 x 32, found 16 x 32"};
    // The last 32 * 4 bytes are the mask: 32 rows of 32 one-bit pixels, 4 bytes a row. The
    // directory still counts those bytes, so the image runs past the end of the file.
    QTest::newRow("icon without its mask")
        << icon << readContent(icon).chopped(32 * 4)
        << QStringList{"icon.ico: format: expected an icon file, found icon image runs past the end of the file"};
    QTest::newRow("icon with its mask cut off")
        << icon << [] {
               // The directory entry says the mask is absent: 744 - 128 bytes of image.
               QByteArray b = readContent(QStringLiteral("icon.ico")).chopped(32 * 4);
               // 744 bytes make a 32 x 32 icon at 4 bits: a 40-byte header, 16 palette entries of
               // 4 bytes (64), 32 rows of 16 bytes (512) and the 128-byte mask. The new size, 616,
               // is written low byte first at offsets 8 and 9 of the entry, so the file is
               // consistent but has no mask.
               b[6 + 8] = char((744 - 128) & 0xFF);
               b[6 + 9] = char((744 - 128) >> 8);
               return b;
           }()
        << QStringList{"icon.ico: transparency mask: expected present, found missing or cut short"};
}

void TestContentCheck::wrongFilesAreNamed()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, problems);
    QVERIFY(!bytes.isEmpty());
    // Both the list and the order of the problem lines must match exactly, so a missing or extra
    // problem fails the row.
    QCOMPARE(check(name, bytes), problems);
}

// The checker program, as the build runs it, exits 0 on the committed files and
// fails on a wrong copy with the file's path and the problem on its error output.
void TestContentCheck::checkerStopsTheBuild()
{
    QStringList committed;
    for (const QString &name : contentFiles)
        committed << QDir(QStringLiteral(CONTENT_DIR)).filePath(name);
    QProcess checker;
    // CHECKCONTENT is the checker's path, fixed at build time. The run must produce no error
    // output and exit with 0 on the seven committed files.
    checker.start(QStringLiteral(CHECKCONTENT), committed);
    QVERIFY(checker.waitForFinished(30000));
    QCOMPARE(checker.readAllStandardError(), QByteArray());
    QCOMPARE(checker.exitCode(), 0);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString wrong = folder.filePath(QStringLiteral("image6.jpg"));
    QFile file(wrong);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(reencodedSidePicture({1, 2}, TJSAMP_444));
    file.close();

    // mid(0, 5) keeps image1.jpg to image5.jpg, the resized image6.jpg follows, and the icon is
    // left out, so exactly one problem is expected.
    checker.start(QStringLiteral(CHECKCONTENT), committed.mid(0, 5) << wrong);
    QVERIFY(checker.waitForFinished(30000));
    QCOMPARE(checker.exitStatus(), QProcess::NormalExit);
    QCOMPARE(checker.exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(checker.readAllStandardError());
    QVERIFY2(errors.startsWith(QStringLiteral("error: %1: pixel size: expected 131 x 719, found 66 x 360\n")
                                   .arg(wrong)),
             qPrintable(errors));
    // Only one error line may appear: the five committed pictures add none.
    QCOMPARE(errors.count(QStringLiteral("error: ")), 1);
}

// The tests create no window, so a GUI-less application runs them.
QTEST_GUILESS_MAIN(TestContentCheck)
#include "tst_contentcheck.moc"
