// The help window as a user meets it: start state, scroll bar, keys, mouse, rendering, Exit.
#include <string_view>
#include <vector>

#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTimer>

#include "viewer/layout.h"
#include "window.h"

using viewer::Form1;

namespace {

QRect thumbRect(const forms::ScrollBar &bar)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.subControls = QStyle::SC_All;
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
}

// What the window shows at a point, from a grab of the whole window.
QRgb shown(Form1 &window, QPoint point)
{
    return window.grab(QRect(point, QSize(1, 1))).toImage().pixel(0, 0);
}

QRgb background(const Form1 &window)
{
    return window.palette().color(QPalette::HighlightedText).rgb();
}

// The pixel of a picture element's picture that lands on a window point.
QRgb pictureAt(forms::Form &window, const forms::Image &image, QPoint point)
{
    return window.pictures().image(image.picture()).pixel(point - image.pixelPlace().topLeft());
}

struct Snapshot {
    int value;
    QString text;
    std::array<float, 5> tops;
    bool operator==(const Snapshot &) const = default;
};

Snapshot snapshot(const Form1 &window)
{
    Snapshot s{window.VScroll1.value(), window.Text1.text(), {}};
    for (std::size_t i = 0; i < 5; ++i)
        s.tops[i] = window.pageImages[i]->top();
    return s;
}

} // namespace

class TestForm1 : public QObject
{
    Q_OBJECT
private slots:
    void startState();
    void placesAtStart_data();
    void placesAtStart();
    void downRightAfterStartAndBack();
    void scrollBarKeys_data();
    void scrollBarKeys();
    void oneChangePerChange();
    void thumbDrag();
    void writingTheBoxRaisesNoKeyUp();
    void enterAndEscapeDoNotEnd();
    void clicksOutsideTheControlsChangeNothing();
    void focusOrder_data();
    void focusOrder();
    void exitEndsWithStatusZero();
    void rendering();
    void earlierPictureShowsWhereTheyOverlap();
    void incrementalRepaintsMatchAFullPaint();
    void missingPictureIsNamed();
};

// The window opens in its stored state, which shows what position 0 shows.
void TestForm1::startState()
{
    auto window = openWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvandel Help"));
    QCOMPARE(window->size(), QSize(1024, 721));
    QCOMPARE(window->pos(), QPoint(-7, 14));
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(window->Text1.text(), QStringLiteral("1"));
    QCOMPARE(window->VScroll1.value(), 0);
    QCOMPARE(QApplication::focusWidget(), &window->VScroll1);
    QVERIFY(window->pageImages[0]->top() == 0.0f);
    QCOMPARE(window->pageImages[0]->pixelPlace().topLeft(), QPoint(152, 0)); // left 2280 twips
    for (std::size_t i = 1; i < 5; ++i)
        QVERIFY(!window->pageImages[i]->pixelPlace().intersects(window->rect()));
}

void TestForm1::placesAtStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place"); // in the window, pixels
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("weight"); // 0: the platform's default font, not checked here
    // From the placements in the window in twips, every edge rounded down to whole
    // pixels (15 twips a pixel) on its own; a size is the difference of two edges.
    auto edges = [](int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); };
    // x -120 to 1845, y 0 to 10785 twips
    QTest::newRow("Image6") << "Image6" << edges(-8, 0, 123, 719) << QString() << 0;
    // x 2235 to 14805, y 15000 to 60525
    QTest::newRow("Image5") << "Image5" << edges(149, 1000, 987, 4035) << QString() << 0;
    // x 2240 to 14810, y 12570 to 253485
    QTest::newRow("Image4") << "Image4" << edges(149, 838, 987, 16899) << QString() << 0;
    // x 1880 to 14450, y 20570 to 262475
    QTest::newRow("Image3") << "Image3" << edges(125, 1371, 963, 17498) << QString() << 0;
    // x 2140 to 14710, y 21000 to 159825
    QTest::newRow("Image2") << "Image2" << edges(142, 1400, 980, 10655) << QString() << 0;
    // x 2280 to 15090, y 0 to 69885
    QTest::newRow("Image1") << "Image1" << edges(152, 0, 1006, 4659) << QString() << 0;
    // x -50 to 15345, y 10440 to 11175
    QTest::newRow("bottom bar") << "UserControl11" << edges(-4, 696, 1023, 745) << QString() << 0;
    // x 4150 to 6325, y 10470 to 10770
    QTest::newRow("Exit") << "Command1" << edges(276, 698, 421, 718) << "Exit" << 0;
    // x 7690 to 8185, y 10490 to 10865
    QTest::newRow("page count") << "Label1" << edges(512, 699, 545, 724) << "\\ 70" << 700;
    // x 7200 to 7695, y 10500 to 10785
    QTest::newRow("page-number box") << "Text1" << edges(480, 700, 513, 719) << "1" << 0;
    // x 15080 to 15335, y 40 to 10395
    QTest::newRow("scroll bar") << "VScroll1" << edges(1005, 2, 1022, 693) << QString() << 0;
}

// Where every picture element and control stands just after start, and what the
// controls with a text say.
void TestForm1::placesAtStart()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(int, weight);
    auto window = openWindow();
    if (const forms::Image *image = window->image(qPrintable(name))) {
        QCOMPARE(image->pixelPlace(), place);
        return;
    }
    auto *control = window->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(QRect(control->mapTo(window.get(), QPoint()), control->size()), place);
    if (!text.isNull())
        QCOMPARE(control->property("text").toString(), text);
    if (weight)
        QCOMPARE(control->font().weight(), weight);
}

// Down moves the strip one position with no click first; one step back shows the start again.
void TestForm1::downRightAfterStartAndBack()
{
    auto window = openWindow();
    const QImage atStart = window->grab().toImage();
    QTest::keyClick(window->windowHandle(), Qt::Key_Down);
    QCOMPARE(window->VScroll1.value(), 1);
    QVERIFY(inStep(*window));
    QVERIFY(window->pageImages[0]->top() == -27.0f);
    QVERIFY(window->grab().toImage() != atStart);
    QTest::keyClick(window->windowHandle(), Qt::Key_Up);
    QCOMPARE(window->VScroll1.value(), 0);
    QCOMPARE(window->grab().toImage(), atStart);
}

void TestForm1::scrollBarKeys_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::newRow("Up") << 1000 << int(Qt::Key_Up) << 999;
    QTest::newRow("Left") << 1000 << int(Qt::Key_Left) << 999;
    QTest::newRow("Down") << 1000 << int(Qt::Key_Down) << 1001;
    QTest::newRow("Right") << 1000 << int(Qt::Key_Right) << 1001;
    QTest::newRow("Page Up") << 1000 << int(Qt::Key_PageUp) << 999;
    QTest::newRow("Page Down") << 1000 << int(Qt::Key_PageDown) << 1001;
    QTest::newRow("Home") << 1000 << int(Qt::Key_Home) << 0;
    QTest::newRow("End") << 1000 << int(Qt::Key_End) << 26928;
    QTest::newRow("Up at the top") << 0 << int(Qt::Key_Up) << 0;
    QTest::newRow("Down at the bottom") << 26928 << int(Qt::Key_Down) << 26928;
}

// The usual scroll-bar keys, each reaching the strip through Change.
void TestForm1::scrollBarKeys()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    auto window = openWindow();
    window->VScroll1.setValue(std::int16_t(from));
    QSignalSpy changes(&window->VScroll1, &forms::ScrollBar::Change);
    QTest::keyClick(window->windowHandle(), Qt::Key(key));
    QCOMPARE(window->VScroll1.value(), to);
    QCOMPARE(changes.count(), from == to ? 0 : 1);
    if (from != to)
        QVERIFY(inStep(*window));
}

// Change runs once for each change of the value, to its end before the assignment
// returns; assigning the current value runs nothing.
void TestForm1::oneChangePerChange()
{
    auto window = openWindow();
    QSignalSpy changes(&window->VScroll1, &forms::ScrollBar::Change);
    window->VScroll1.setValue(386);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(window->Text1.text(), QStringLiteral("2")); // written before setValue returned
    window->Text1.setText(QStringLiteral("typed"));
    window->VScroll1.setValue(386);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(window->Text1.text(), QStringLiteral("typed"));
    // An arrow click and a click in the track each move one position.
    const QRect thumb = thumbRect(window->VScroll1);
    QTest::mouseClick(&window->VScroll1, Qt::LeftButton, {}, QPoint(thumb.center().x(), window->VScroll1.height() - 3));
    QCOMPARE(window->VScroll1.value(), 387);
    QTest::mouseClick(&window->VScroll1, Qt::LeftButton, {}, QPoint(thumb.center().x(), thumb.bottom() + 20));
    QCOMPARE(window->VScroll1.value(), 388);
    QCOMPARE(changes.count(), 3);
    QVERIFY(inStep(*window));
}

// During a drag every move is a Scroll with the value at the thumb, and the strip
// follows it; the release brings one Change. A drag back to the start ends as it began.
void TestForm1::thumbDrag()
{
    auto window = openWindow();
    forms::ScrollBar &bar = window->VScroll1;
    const QImage before = window->grab().toImage();
    QList<int> scrolled;
    connect(&bar, &forms::ScrollBar::Scroll, &bar, [&] {
        QCOMPARE(bar.sliderPosition(), int(bar.value()));
        scrolled << bar.value();
    });
    QSignalSpy changes(&bar, &forms::ScrollBar::Change);
    const QPoint grip = thumbRect(bar).center();
    QTest::mousePress(&bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(&bar, grip + QPoint(0, 100));
    QVERIFY(!scrolled.isEmpty());
    QVERIFY(bar.value() > 0);
    QVERIFY(inStep(*window));
    QCOMPARE(changes.count(), 0);
    QTest::mouseMove(&bar, grip + QPoint(0, 200));
    QTest::mouseMove(&bar, grip);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, grip);
    QCOMPARE(changes.count(), 1);
    QVERIFY(scrolled.size() >= 3);
    QVERIFY(inStep(*window));
    QCOMPARE(bar.value(), 0);
    QCOMPARE(window->grab().toImage(), before);
}

void TestForm1::writingTheBoxRaisesNoKeyUp()
{
    auto window = openWindow();
    QSignalSpy keyUps(&window->Text1, &forms::TextBox::KeyUp);
    window->Text1.setText(QStringLiteral("5"));
    window->VScroll1.setValue(5000);
    QCOMPARE(keyUps.count(), 0);
    QCOMPARE(window->VScroll1.value(), 5000);
}

// Exit is neither the default nor the cancel button.
void TestForm1::enterAndEscapeDoNotEnd()
{
    auto window = openWindow();
    for (QWidget *focus : {static_cast<QWidget *>(&window->VScroll1), static_cast<QWidget *>(&window->Text1)}) {
        focus->setFocus();
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        QTest::keyClick(window->windowHandle(), Qt::Key_Enter);
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    }
    QVERIFY(!window->hasEnded());
    QVERIFY(window->isVisible());
}

// A click on the bar, the page count, the side picture or a page picture runs nothing.
void TestForm1::clicksOutsideTheControlsChangeNothing()
{
    auto window = openWindow();
    window->VScroll1.setValue(1000);
    window->Text1.setText(QStringLiteral("typed"));
    const Snapshot before = snapshot(*window);
    auto *label = window->findChild<QLabel *>(QStringLiteral("Label1"));
    auto *bar = window->findChild<QWidget *>(QStringLiteral("UserControl11"));
    QTest::mouseClick(label, Qt::LeftButton);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(50, 300));  // side picture
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(500, 300)); // page picture
    QCOMPARE(snapshot(*window), before);
    QVERIFY(!window->hasEnded());
}

void TestForm1::focusOrder_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("expected"); // the focus after each key, from VScroll1
    QTest::newRow("Tab") << int(Qt::Key_Tab) << QStringList{"Text1", "Command1", "VScroll1", "Text1"};
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << QStringList{"Command1", "Text1", "VScroll1", "Command1"};
}

// Tab follows the focus indices across the whole window, the bar's button included:
// the scroll bar, the box, then Exit; Shift+Tab the reverse. Neither the page count nor
// the bar ever holds the focus.
void TestForm1::focusOrder()
{
    QFETCH(int, key);
    QFETCH(QStringList, expected);
    auto window = openWindow();
    QStringList visited;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QTest::keyClick(window->windowHandle(), Qt::Key(key));
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
    for (const char *never : {"Label1", "UserControl11"}) {
        auto *widget = window->findChild<QWidget *>(QLatin1StringView(never));
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
        QCOMPARE(QApplication::focusWidget()->objectName(), expected.last());
    }
}

// A click on Exit ends the program with status 0 and runs nothing after it.
void TestForm1::exitEndsWithStatusZero()
{
    auto window = openWindow();
    window->VScroll1.setValue(12345);
    window->Text1.setText(QStringLiteral("abc"));
    QSignalSpy changes(&window->VScroll1, &forms::ScrollBar::Change);
    QTimer::singleShot(0, window.get(), [&] {
        QTest::mouseClick(&window->Command1, Qt::LeftButton);
        window->VScroll1.setValue(1); // nothing runs once the program has ended
    });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); }); // guard against a hang
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(window->hasEnded());
    QCOMPARE(changes.count(), 0);
}

// Stacking and background, from grabs of the window.
void TestForm1::rendering()
{
    auto window = openWindow();
    const QRgb backgroundColour = background(*window);
    // The band between the side picture and the page pictures, and right of the scroll bar.
    QCOMPARE(shown(*window, {123, 100}), backgroundColour);
    QCOMPARE(shown(*window, {1022, 100}), backgroundColour);
    QCOMPARE(shown(*window, {1023, 100}), backgroundColour);
    // The scroll bar covers Image1's right-most pixel column; the box covers the bar.
    QCOMPARE(shown(*window, {1005, 300}), window->VScroll1.grab().toImage().pixel(0, 298));
    QCOMPARE(shown(*window, {490, 710}), window->Text1.grab().toImage().pixel(10, 10));

    // The first gap (strip y 69885 to 70000) in view at position 2403: rows 333 to 340.
    window->VScroll1.setValue(2403);
    for (int y = 333; y <= 340; ++y)
        QCOMPARE(shown(*window, {500, y}), backgroundColour);
    QCOMPARE(shown(*window, {500, 332}), pictureAt(*window, *window->pageImages[0], {500, 332}));
    QCOMPARE(shown(*window, {500, 341}), pictureAt(*window, *window->pageImages[1], {500, 341}));

    // The overlap (strip y 451570 to 451905): Image4 shows over Image3's foot.
    window->VScroll1.setValue(16500);
    const forms::Image &image3 = *window->pageImages[2], &image4 = *window->pageImages[3];
    const QRect overlap = image3.pixelPlace() & image4.pixelPlace();
    QVERIFY(overlap.height() >= 22);
    for (int y = overlap.top(); y <= overlap.bottom(); y += 3)
        for (int x : {300, 500, 800})
            QCOMPARE(shown(*window, {x, y}), pictureAt(*window, image4, {x, y}));
}

// Where two picture elements overlap, the one earlier in the table shows: the help
// window's own table with pictures of solid colours, Image4 blue over Image3 red (the
// pages themselves are alike where the two overlap in the strip), the others grey.
void TestForm1::earlierPictureShowsWhereTheyOverlap()
{
    const forms::FormDef &help = viewer::form1Layout();
    std::vector<forms::ControlDef> controls(help.controls.begin(), help.controls.end());
    for (forms::ControlDef &control : controls) {
        const std::string_view name = control.name;
        if (control.kind == forms::Kind::Image)
            control.picture = name == "Image3" ? ":/fixtures/red.jpg"
                : name == "Image4"             ? ":/fixtures/blue.jpg"
                                               : ":/fixtures/grey.jpg";
    }
    forms::FormDef definition = help;
    definition.controls = controls;
    forms::Form window(definition);
    // The pictures are 64 x 32 pixels: Image3 at (125, 100) and Image4 at (149, 110)
    // overlap in x 149 to 188, y 110 to 131, clear of the other pictures.
    forms::Image &image3 = *window.image("Image3"), &image4 = *window.image("Image4");
    image3.setTop(1500);
    image4.setTop(1650);
    const QImage shown = window.grab().toImage();
    const QRgb red = pictureAt(window, image3, {130, 105}), blue = pictureAt(window, image4, {200, 135});
    QVERIFY(red != blue);
    QCOMPARE(shown.pixel(130, 105), red);
    QCOMPARE(shown.pixel(200, 135), blue);
    for (const QPoint overlap : {QPoint(149, 110), QPoint(170, 120), QPoint(188, 131)})
        QCOMPARE(shown.pixel(overlap), blue);
}

// After steps through the event loop, each repainting only what changed, the screen
// shows what a full paint of the window shows: pictures, box and scroll-bar thumb.
void TestForm1::incrementalRepaintsMatchAFullPaint()
{
    auto window = openWindow();
    QScreen *screen = window->screen();
    for (int p : {1, 2, 3, 50, 700, 26928, 26927, 0}) {
        for (int step = 0; step < 25; ++step) { // a short drag towards p
            window->VScroll1.setValue(std::int16_t(p + (p ? -step : step)));
            QCoreApplication::processEvents();
        }
        window->VScroll1.setValue(std::int16_t(p));
        QCoreApplication::processEvents();
        const QImage onScreen = screen->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage painted = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY2(onScreen == painted, qPrintable(QStringLiteral("at position %1").arg(p)));
    }
}

// A window whose picture is not in the program is not built; the error names the picture.
void TestForm1::missingPictureIsNamed()
{
    static constexpr forms::ControlDef controls[]{
        {"Image9", forms::Kind::Image, nullptr, 0, 0, 150, 150, -1, nullptr, 0, ":/content/image9.jpg"}};
    static constexpr forms::FormDef definition{"Form9", "Broken", 0, 0, 1500, 1500, false, true,
                                               QPalette::Window, ":/content/icon.ico", controls};
    try {
        forms::Form form(definition);
        QFAIL("built a window without its picture");
    } catch (const forms::PictureError &error) {
        QVERIFY2(QByteArray(error.what()).contains("Image9"), error.what());
    }
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
