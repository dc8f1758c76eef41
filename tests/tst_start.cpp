// The program's start path when a picture fails, and painting that never waits on
// threads that may not start.
#include <cstring>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "window.h"

namespace {

// A window whose side picture is fine and whose page picture, in view at start,
// is damaged (":/test/damaged.jpg": image5.jpg cut short in the middle of its data,
// its end marker put back) or missing from the program.
constexpr forms::ControlDef damagedControls[]{
    {"Image6", forms::Kind::Image, nullptr, 0, 0, 1965, 10785, -1, nullptr, 0, ":/content/image6.jpg"},
    {"Image7", forms::Kind::Image, nullptr, 2000, 0, 12570, 45525, -1, nullptr, 0, ":/test/damaged.jpg"},
};
constexpr forms::ControlDef missingControls[]{
    {"Image6", forms::Kind::Image, nullptr, 0, 0, 1965, 10785, -1, nullptr, 0, ":/content/image6.jpg"},
    {"Image9", forms::Kind::Image, nullptr, 2000, 0, 12570, 45525, -1, nullptr, 0, ":/test/image9.jpg"},
};
constexpr forms::FormDef damagedForm{"Form7", "Damaged", 0, 0, 15000, 10500, false, true,
                                     QPalette::Window, ":/content/icon.ico", damagedControls};
constexpr forms::FormDef missingForm{"Form9", "Missing", 0, 0, 15000, 10500, false, true,
                                     QPalette::Window, ":/content/icon.ico", missingControls};

// The child: the program's own start path with one of the windows above.
int child(int argc, char **argv)
{
    const forms::FormDef &definition = std::strcmp(argv[2], "damaged") == 0 ? damagedForm : missingForm;
    return forms::start(argc, argv, QStringLiteral("Start test"),
                        [&] { return std::make_unique<forms::Form>(definition); });
}

// The names of this process's threads (Linux shortens them to 15 characters).
QStringList threadNames()
{
    QStringList names;
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll().trimmed());
    }
    return names;
}

} // namespace

class TestStart : public QObject
{
    Q_OBJECT
private slots:
    void failedPictureEndsTheProgram_data();
    void failedPictureEndsTheProgram();
    void paintingStartsNoHelperThread();
};

void TestStart::failedPictureEndsTheProgram_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("message");
    // Found by the worker decoding it and by the first paint, inside the event loop.
    QTest::newRow("damaged in view") << "damaged"
                                     << "The picture Image7 cannot be decoded: Corrupt JPEG data: premature end "
                                        "of data segment";
    // Found while the window is made, before the event loop runs.
    QTest::newRow("missing") << "missing" << "The picture Image9 is missing from the program (:/test/image9.jpg)";
}

// A picture that fails ends the program with status 1 and one line naming it and the
// cause (offscreen: no message box).
void TestStart::failedPictureEndsTheProgram()
{
    QFETCH(QString, window);
    QFETCH(QString, message);
    QProcess program;
    program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), window});
    QVERIFY(program.waitForFinished(30000));
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QVERIFY2(errors.split(QLatin1Char('\n')).count(message) == 1, qPrintable(errors));
    QVERIFY2(errors.count(QStringLiteral("Image")) == message.count(QStringLiteral("Image")), qPrintable(errors));
}

// Qt's raster engine splits large drawings over a pool of helper threads ("Thread
// (pooled)") and waits for them, for ever where one cannot start; the window's own
// painting of its pictures, whole and at every kind of position, never hands it work.
void TestStart::paintingStartsNoHelperThread()
{
    // Not shown: the style's drawing of the scroll bar does use the pool (see README).
    viewer::Form1 window;
    window.pictures().waitForAll();
    QImage target(window.size(), QImage::Format_RGB32);
    for (int p : {0, 1, 2403, 16500, 26928}) {
        window.VScroll1.setValue(std::int16_t(p));
        // The window alone, no controls, through a clip shaped as on screen, where the
        // windowed controls are cut out of what the window paints.
        window.render(&target, {}, QRegion(window.rect()) - window.VScroll1.geometry(), QWidget::DrawWindowBackground);
    }
    QVERIFY2(!threadNames().contains(QStringLiteral("Thread (pooled)")), qPrintable(threadNames().join(", ")));
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return child(argc, argv);
    QApplication application(argc, argv);
    TestStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_start.moc"
