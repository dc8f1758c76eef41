// Reads the help window from the X screen, as a person sees it, for the real-window
// tests. It knows the window's place and the page strip's geometry and compares what
// the screen shows with the page pictures, decoded from the program's own resources
// by the program's own decoder, placed where a scroll position puts them.
//
//   screencheck at P [SECONDS]      waits until the strip shows scroll position P
//   screencheck find                prints the scroll position the strip shows, or -1
//   screencheck save FILE           saves the window as the screen shows it
//   screencheck same FILE [SECONDS] waits until the window looks as saved
//   screencheck differs FILE [SECONDS] waits until it no longer does
// Exit status 0 when the condition holds, 1 when it does not in time, 2 on misuse.
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QScreen>
#include <QThread>

#include "forms/conversions.h"
#include "forms/pictures.h"
#include "viewer/layout.h"
#include "viewer/strip.h"

namespace {

// The window's client area on the screen, in pixels.
constexpr int windowX = -7, windowY = 14, windowWidth = 1024, windowHeight = 721;
// Above the bottom bar, whose top edge is the strip's, and left of the scroll bar
// (15080 twips). Both edges are positive, so the division rounds down as the window does.
constexpr int stripBottom = viewer::strip::barTop / forms::twipsPerPixel, stripRight = 1005;

// Image1 to Image5, the page pictures, at index 0 to 4, and Image6, the side picture,
// at 5, as the window's layout table describes them.
const forms::ControlDef &picture(std::size_t index)
{
    const std::string name = "Image" + std::to_string(index + 1);
    return *std::ranges::find(viewer::form1Layout().controls, name,
                              [](const forms::ControlDef &control) { return std::string_view(control.name); });
}

const QImage &decoded(std::size_t index)
{
    static std::array<std::optional<QImage>, 6> cache;
    if (!cache[index]) {
        const QResource resource(QString::fromLatin1(picture(index).picture));
        cache[index] = forms::decodeJpeg(resource.fileName(), resource.uncompressedData());
    }
    return *cache[index];
}

// The window's client area as the screen shows it; the part left of the screen's
// edge (window x 0 to 6) is left black.
QImage grabWindow()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const QImage shot = screen->grabWindow(0, 0, windowY, windowWidth + windowX, windowHeight)
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    QImage window(windowWidth, windowHeight, QImage::Format_RGB32);
    window.fill(Qt::black);
    for (int y = 0; y < windowHeight; ++y)
        std::copy_n(reinterpret_cast<const QRgb *>(shot.constScanLine(y)), shot.width(),
                    reinterpret_cast<QRgb *>(window.scanLine(y)) - windowX);
    return window;
}

// The page strip's view at scroll position p: which picture shows at a window pixel.
struct StripView {
    std::array<QPoint, 5> topLeft;

    explicit StripView(int position)
    {
        for (std::size_t i = 0; i < 5; ++i)
            topLeft[i] = {forms::twipsToPixels(picture(i).left),
                          forms::twipsToPixels(viewer::strip::pictureTop(viewer::strip::stripOffsets[i], float(position)))};
    }

    // The colour the strip shows at (x, y), or nullopt where the background shows.
    // Image5 lies above Image4 above ... above Image1.
    std::optional<QRgb> at(int x, int y) const
    {
        for (std::size_t i = 5; i-- > 0;) {
            const int px = x - topLeft[i].x(), py = y - topLeft[i].y();
            if (py < 0 || px < 0)
                continue;
            const QImage &picture = decoded(i);
            if (px < picture.width() && py < picture.height())
                return reinterpret_cast<const QRgb *>(picture.constScanLine(py))[px];
        }
        return std::nullopt;
    }
};

QRgb pixel(const QImage &image, int x, int y)
{
    return reinterpret_cast<const QRgb *>(image.constScanLine(y))[x] | 0xff000000;
}

// The side picture's right edge and the strip area's left edge: between them lies
// the band where only the background shows.
int stripLeft()
{
    return forms::twipsToPixels(picture(5).left) + decoded(5).width();
}

// Counts the pixels where the screen differs from the view at the position, and
// names the first. Checks the side picture, the background band beside it, and the
// strip from there to the scroll bar, above the bottom bar.
long mismatches(const QImage &screen, int position, QString *first = nullptr, long stopAfter = -1)
{
    const StripView view(position);
    const int left = stripLeft();
    const QRgb background = pixel(screen, left, 0);
    long count = 0;
    auto differ = [&](int x, int y, QRgb expected, const char *what) {
        if ((pixel(screen, x, y) & 0xffffff) == (expected & 0xffffff))
            return false;
        if (first && count == 0)
            *first = QStringLiteral("%1 at window (%2, %3): screen #%4, expected #%5")
                         .arg(QLatin1StringView(what))
                         .arg(x)
                         .arg(y)
                         .arg(pixel(screen, x, y) & 0xffffff, 6, 16, QLatin1Char('0'))
                         .arg(expected & 0xffffff, 6, 16, QLatin1Char('0'));
        ++count;
        return true;
    };
    const QImage &side = decoded(5);
    const int sideLeft = forms::twipsToPixels(picture(5).left);
    for (int y = 0; y < stripBottom; ++y) {
        for (int x = -windowX; x < left; ++x)
            differ(x, y, reinterpret_cast<const QRgb *>(side.constScanLine(y))[x - sideLeft], "side picture");
        for (int x = left; x < stripRight; ++x) {
            const auto expected = view.at(x, y);
            differ(x, y, expected.value_or(background), expected ? "page picture" : "background");
        }
        if (stopAfter >= 0 && count > stopAfter)
            break;
    }
    return count;
}

// The scroll position whose view the screen shows: a quick test of a few hundred
// scattered pixels rules out nearly every position, the full comparison decides.
int findPosition(const QImage &screen)
{
    std::mt19937 random(5);
    std::vector<QPoint> samples;
    for (int i = 0; i < 400; ++i)
        samples.emplace_back(std::uniform_int_distribution(stripLeft() + 2, stripRight - 1)(random),
                             std::uniform_int_distribution(0, stripBottom - 1)(random));
    const QRgb background = pixel(screen, stripLeft(), 0);
    for (int position = 0; position <= viewer::strip::highestPosition; ++position) {
        const StripView view(position);
        const bool candidate = std::ranges::all_of(samples, [&](QPoint p) {
            return (pixel(screen, p.x(), p.y()) & 0xffffff) == (view.at(p.x(), p.y()).value_or(background) & 0xffffff);
        });
        if (candidate && mismatches(screen, position, nullptr, 0) == 0)
            return position;
    }
    return -1;
}

// Polls the screen until the condition holds or the time is up.
template<typename Condition>
bool waitFor(double seconds, Condition condition)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (condition(grabWindow()))
            return true;
        if (timer.elapsed() > seconds * 1000)
            return false;
        QThread::msleep(50);
    }
}

int usage()
{
    std::fputs("usage: screencheck at P [SECONDS] | find | save FILE | same FILE [SECONDS] | differs FILE [SECONDS]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args[0];
    const double seconds = args.size() > 2 ? args[2].toDouble() : 5.0;

    if (command == QLatin1String("at") && args.size() >= 2) {
        bool ok = false;
        const int position = args[1].toInt(&ok);
        if (!ok || position < 0 || position > viewer::strip::highestPosition)
            return usage();
        if (waitFor(seconds, [&](const QImage &screen) { return mismatches(screen, position, nullptr, 0) == 0; }))
            return 0;
        const QImage screen = grabWindow();
        QString first;
        const long count = mismatches(screen, position, &first);
        std::fprintf(stderr, "the window does not show scroll position %d: %ld pixels differ, first %s; it shows %d\n",
                     position, count, qPrintable(first), findPosition(screen));
        return 1;
    }
    if (command == QLatin1String("find")) {
        std::printf("%d\n", findPosition(grabWindow()));
        return 0;
    }
    if (command == QLatin1String("save") && args.size() >= 2)
        return grabWindow().save(args[1], "PNG") ? 0 : 1;
    if ((command == QLatin1String("same") || command == QLatin1String("differs")) && args.size() >= 2) {
        const QImage saved = QImage(args[1]).convertToFormat(QImage::Format_RGB32);
        const bool wantSame = command == QLatin1String("same");
        if (waitFor(seconds, [&](const QImage &screen) { return (screen == saved) == wantSame; }))
            return 0;
        std::fprintf(stderr, "the window %s %s\n", wantSame ? "differs from" : "still looks as",
                     qPrintable(args[1]));
        return 1;
    }
    return usage();
}
