// Benchmark of the help window. Run without arguments; it starts itself as a child
// process for the start-up and memory figures ("--child bare" or "--child window").
//
//   start-up      process start to first painted frame, against a bare frameless window
//   decoding      all six pictures in parallel, against one after another
//   scrolling     strip update plus repaint per step of a drag, against a frame memcpy
//   memory        peak resident memory above the bare window's, against the decoded bytes
//   address space reserved address space (VmSize) of the window and the bare window, and
//                 the outcome of a run under a range of address-space limits ("--limit N":
//                 the program's own start path under setrlimit(RLIMIT_AS, N))
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/resource.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QResource>
#include <QTimer>

#include "forms/pictures.h"
#include "viewer/form1.h"
#include "viewer/layout.h"
#include "viewer/strip.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(q * double(values.size())))];
}

double median(std::vector<double> values)
{
    return quantile(std::move(values), 0.5);
}

long statusKilobytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLong();
    return -1;
}

long peakResidentKilobytes()
{
    return statusKilobytes("VmHWM");
}

std::vector<forms::PictureDecoder::Source> pictureSources(std::vector<QByteArray> &data)
{
    std::vector<forms::PictureDecoder::Source> sources;
    for (const forms::ControlDef &control : viewer::form1Layout().controls) {
        if (!control.picture)
            continue;
        data.push_back(QResource(QString::fromLatin1(control.picture)).uncompressedData());
        sources.push_back({QString::fromLatin1(control.name), data.back()});
    }
    return sources;
}

// Prints, once the window's first paint has been drawn and flushed, the time from the
// parent's start of this process, then (for the help window, once every picture is
// decoded) the peak resident memory and the reserved address space; then ends.
struct FirstPaint : QObject {
    Clock::time_point startedAt = Clock::time_point(Clock::duration(qgetenv("BENCH_STARTED_AT").toLongLong()));
    viewer::Form1 *form = nullptr;
    bool done = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !done) {
            done = true;
            QTimer::singleShot(0, [this] {
                std::printf("%.3f\n", millisecondsSince(startedAt));
                if (form)
                    form->pictures().waitForAll();
                std::printf("%ld\n%ld\n", peakResidentKilobytes(), statusKilobytes("VmSize"));
                QCoreApplication::exit(0);
            });
        }
        return false;
    }
};

// Child: a bare frameless window, or the help window through the program's own start path.
int child(int argc, char **argv)
{
    FirstPaint firstPaint;
    if (std::strcmp(argv[2], "bare") == 0) {
        QApplication application(argc, argv);
        QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
        window.setFixedSize(1024, 721);
        window.move(-7, 14);
        window.installEventFilter(&firstPaint);
        window.show();
        return QCoreApplication::exec();
    }
    return forms::start(argc, argv, QStringLiteral("Orvandel Help"), [&] {
        auto window = std::make_unique<viewer::Form1>();
        firstPaint.form = window.get();
        window->installEventFilter(&firstPaint);
        return window;
    });
}

struct ChildFigures {
    double firstFrameMs;
    long peakKilobytes;
    long reservedKilobytes;
};

ChildFigures runChild(const QString &kind)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BENCH_STARTED_AT"), QString::number(Clock::now().time_since_epoch().count()));
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), kind});
    process.waitForFinished(60000);
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    if (lines.size() < 3) {
        std::fprintf(stderr, "child %s failed: %s\n", qPrintable(kind), process.readAllStandardError().constData());
        std::exit(1);
    }
    return {lines[0].toDouble(), lines[1].toLong(), lines[2].toLong()};
}

void startUpAndMemory(int runs)
{
    std::vector<double> bare, window;
    std::vector<double> bareMemory, windowMemory, bareReserved, windowReserved;
    for (int i = 0; i < runs; ++i) { // alternated, so that both see the same machine
        const ChildFigures b = runChild(QStringLiteral("bare"));
        const ChildFigures w = runChild(QStringLiteral("window"));
        bare.push_back(b.firstFrameMs);
        window.push_back(w.firstFrameMs);
        bareMemory.push_back(double(b.peakKilobytes));
        windowMemory.push_back(double(w.peakKilobytes));
        bareReserved.push_back(double(b.reservedKilobytes));
        windowReserved.push_back(double(w.reservedKilobytes));
    }
    std::printf("start-up to first frame  window %.1f ms, bare window %.1f ms (medians of %d): ratio %.2f (goal <= 3)\n",
                median(window), median(bare), runs, median(window) / median(bare));

    std::vector<QByteArray> data;
    double decodedBytes = 0;
    for (const auto &source : pictureSources(data)) {
        const QImage image = forms::decodeJpeg(source.name, source.jpeg);
        decodedBytes += double(image.sizeInBytes());
    }
    const double above = (median(windowMemory) - median(bareMemory)) * 1024;
    std::printf("peak memory above bare   %.1f MB for %.1f MB of decoded pictures: ratio %.2f (goal <= 1.1)\n",
                above / 1e6, decodedBytes / 1e6, above / decodedBytes);
    std::printf("address space reserved   window %.0f MB, bare window %.0f MB (VmSize once all pictures are decoded, medians)\n",
                median(windowReserved) * 1024 / 1e6, median(bareReserved) * 1024 / 1e6);
}

// Child under an address-space limit: the program's own start path; once the first
// frame is painted and every picture decoded, it moves the strip end to end and ends
// with status 0. A failure ends it with status 1 through the message (a box under X,
// closed here after a second).
int limitedChild(int argc, char **argv)
{
    const rlimit limit{rlim_t(std::atoll(argv[2])), rlim_t(std::atoll(argv[2]))};
    setrlimit(RLIMIT_AS, &limit);
    return forms::start(argc, argv, QStringLiteral("Orvandel Help"), [] {
        auto *closer = new QTimer(qApp);
        QObject::connect(closer, &QTimer::timeout, [] {
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        closer->start(1000);
        auto window = std::make_unique<viewer::Form1>();
        QTimer::singleShot(0, window.get(), [form = window.get()] {
            form->pictures().waitForAll();
            for (int p = 0; p <= viewer::strip::highestPosition; p += viewer::strip::pageStep) {
                form->VScroll1.setValue(std::int16_t(p));
                QCoreApplication::processEvents();
            }
            form->end();
        });
        return window;
    });
}

// Runs the program under address-space limits from 200 MB up, and names the lowest
// limit from which every run went through.
void addressSpaceLimits()
{
    QString outcomes;
    qint64 lowest = -1;
    for (qint64 limit = 200'000'000; limit <= 1'000'000'000; limit += 20'000'000) {
        QProcess process;
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--limit"), QString::number(limit)});
        QString outcome;
        if (!process.waitForFinished(15000)) {
            process.kill();
            process.waitForFinished(5000);
            outcome = QStringLiteral("hangs");
        } else if (process.exitStatus() != QProcess::NormalExit) {
            outcome = QStringLiteral("crashes");
        } else if (process.exitCode() == 0) {
            outcome = QStringLiteral("runs");
        } else {
            outcome = QStringLiteral("message: ")
                      + QString::fromLocal8Bit(process.readAllStandardError()).split(QLatin1Char('\n')).filter(
                            QStringLiteral("picture")).value(0);
        }
        if (outcome == QLatin1String("runs")) {
            if (lowest < 0)
                lowest = limit;
        } else {
            lowest = -1;
        }
        outcomes += QStringLiteral("  --as %1 MB: %2\n").arg(limit / 1'000'000).arg(outcome);
    }
    std::printf("address-space limits (setrlimit RLIMIT_AS, steps of 20 MB):\n%s", qPrintable(outcomes));
    std::printf("lowest address-space limit that runs  %lld MB (every higher step runs too)\n", lowest / 1'000'000);
}

void decoding(int runs)
{
    std::vector<QByteArray> data;
    const auto sources = pictureSources(data);
    std::vector<double> serial, parallel;
    for (int i = 0; i < runs; ++i) {
        // Both keep all six, as the window does: fresh memory is part of the cost.
        auto start = Clock::now();
        std::vector<QImage> kept;
        for (const auto &source : sources)
            kept.push_back(forms::decodeJpeg(source.name, source.jpeg));
        serial.push_back(millisecondsSince(start));
        kept.clear();
        start = Clock::now();
        forms::PictureDecoder decoder(sources);
        decoder.waitForAll();
        parallel.push_back(millisecondsSince(start));
    }
    std::printf("decoding all six         parallel %.1f ms, serial %.1f ms (medians of %d, %u cores): ratio %.2f (goal <= 0.5 with 4 or more cores)\n",
                median(parallel), median(serial), runs, std::thread::hardware_concurrency(),
                median(parallel) / median(serial));
}

void scrolling()
{
    viewer::Form1 window;
    window.showForm();
    window.pictures().waitForAll();
    QCoreApplication::processEvents();

    // Every position of the range, as a slow drag reports them; each step is the strip
    // update and the repaint of what it changed, through the event loop as in the program.
    std::vector<double> steps;
    for (int p = 1; p <= viewer::strip::highestPosition; ++p) {
        const auto start = Clock::now();
        window.VScroll1.setValue(std::int16_t(p));
        QCoreApplication::processEvents();
        steps.push_back(millisecondsSince(start));
    }
    const QImage frame(1024, 721, QImage::Format_RGB32);
    QImage target(1024, 721, QImage::Format_RGB32);
    std::vector<double> copies;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto start = Clock::now();
        std::memcpy(target.bits(), frame.constBits(), std::size_t(frame.sizeInBytes()));
        copies.push_back(millisecondsSince(start));
    }
    std::printf("drag step, update+paint  median %.3f ms, p99 %.3f ms; frame memcpy median %.3f ms, p99 %.3f ms:"
                " ratios %.2f and %.2f (goal <= 1.5)\n",
                median(steps), quantile(steps, 0.99), median(copies), quantile(copies, 0.99),
                median(steps) / median(copies), quantile(steps, 0.99) / quantile(copies, 0.99));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--limit") == 0)
        return limitedChild(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return child(argc, argv);
    QApplication application(argc, argv);
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    startUpAndMemory(11);
    decoding(7);
    scrolling();
    addressSpaceLimits();
    return 0;
}
