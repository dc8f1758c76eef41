// The window system chosen at start, from the environment the program is started in.
#include <QTest>

#include "forms/platform.h"

namespace {

// A null value stands for a variable that is not set at all.
QByteArray variable(const char *name)
{
    return qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray();
}

void setVariable(const char *name, const QByteArray &value)
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

} // namespace

class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void choosePlatform_data();
    void choosePlatform();

private:
    QByteArray savedPlatform, savedDisplay;
};

void TestPlatform::init()
{
    savedPlatform = variable("QT_QPA_PLATFORM");
    savedDisplay = variable("DISPLAY");
}

void TestPlatform::cleanup()
{
    setVariable("QT_QPA_PLATFORM", savedPlatform);
    setVariable("DISPLAY", savedDisplay);
}

void TestPlatform::choosePlatform_data()
{
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("chosen");
    const QByteArray unset, empty("");
    const QByteArray x11 = "xcb;wayland";
    // No platform chosen: X11 wherever there is an X display (Xwayland on a Wayland
    // desktop), otherwise Qt's own choice.
    QTest::newRow("unset, X display") << unset << QByteArray(":1") << x11;
    QTest::newRow("unset, remote X display") << unset << QByteArray("host:10.0") << x11;
    QTest::newRow("unset, no DISPLAY") << unset << unset << unset;
    QTest::newRow("unset, empty DISPLAY") << unset << empty << unset;
    QTest::newRow("empty, X display") << empty << QByteArray(":1") << x11;
    QTest::newRow("empty, no DISPLAY") << empty << unset << empty;
    QTest::newRow("empty, empty DISPLAY") << empty << empty << empty;
    // The user's choice always stands.
    QTest::newRow("wayland, X display") << QByteArray("wayland") << QByteArray(":1") << QByteArray("wayland");
    QTest::newRow("wayland, no DISPLAY") << QByteArray("wayland") << unset << QByteArray("wayland");
    QTest::newRow("wayland, empty DISPLAY") << QByteArray("wayland") << empty << QByteArray("wayland");
    QTest::newRow("xcb, X display") << QByteArray("xcb") << QByteArray(":1") << QByteArray("xcb");
    QTest::newRow("offscreen, X display") << QByteArray("offscreen") << QByteArray(":1") << QByteArray("offscreen");
}

// Only QT_QPA_PLATFORM may change, and only from unset or empty to X11.
void TestPlatform::choosePlatform()
{
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, chosen);
    setVariable("QT_QPA_PLATFORM", platform);
    setVariable("DISPLAY", display);
    forms::choosePlatform();
    const QByteArray result = variable("QT_QPA_PLATFORM");
    QCOMPARE(result.isNull(), chosen.isNull());
    QCOMPARE(result, chosen);
    const QByteArray displayAfter = variable("DISPLAY");
    QCOMPARE(displayAfter.isNull(), display.isNull());
    QCOMPARE(displayAfter, display);
}

QTEST_APPLESS_MAIN(TestPlatform)
#include "tst_platform.moc"
