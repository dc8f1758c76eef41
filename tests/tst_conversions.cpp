// Number reading, rounding and decimal text: independent of the locale.
#include <clocale>
#include <cmath>
#include <limits>

#include <QLocale>
#include <QTest>

#include "forms/conversions.h"

// QtTest runs each data-driven slot once for every row added by the slot of the same name ending
// in _data.
class TestConversions : public QObject
{
    Q_OBJECT
private slots:
    void leadingNumber_data();
    void leadingNumber();
    void leadingNumberIgnoresTheLocale();
    void rounding_data();
    void rounding();
    void decimalText();
    void twipsToPixels_data();
    void twipsToPixels();
};

void TestConversions::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("letter first") << "x5" << 0.0;
    QTest::newRow("whole") << "12" << 12.0;
    QTest::newRow("then letters") << "12abc" << 12.0;
    QTest::newRow("fraction") << "69.9" << 69.9;
    QTest::newRow("leading zeros") << "05" << 5.0;
    QTest::newRow("trailing period") << "1." << 1.0;
    QTest::newRow("period first") << ".5" << 0.5;
    QTest::newRow("period alone") << "." << 0.0;
    QTest::newRow("second period stops") << "1.2.3" << 1.2;
    // A comma is not read as a decimal point, so reading stops at it.
    QTest::newRow("comma stops") << "69,9" << 69.0;
    QTest::newRow("blanks skipped") << " \t7" << 7.0;
    QTest::newRow("minus") << "-5" << -5.0;
    QTest::newRow("plus") << "+5" << 5.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    // Only one sign is taken; a second one leaves no number, giving 0.
    QTest::newRow("two signs") << "--5" << 0.0;
    QTest::newRow("blank after sign") << "- 5" << 0.0;
    // No exponent is read, so reading stops at e and gives 1 rather than overflowing.
    QTest::newRow("no exponent") << "1e400" << 1.0;
    QTest::newRow("no hexadecimal") << "0x10" << 0.0;
    QTest::newRow("other script digits") << QString::fromUtf8("\u0663\u0664") << 0.0;
    QTest::newRow("full-width digits") << QString::fromUtf8("\uff11\uff12") << 0.0;
    // 400 nines exceed the largest double, and the result is infinity rather than a clamped value.
    QTest::newRow("beyond a double") << QString(400, u'9') << infinity;
    QTest::newRow("negative beyond a double") << "-" + QString(400, u'9') << -infinity;
    // Too small for any double, the value reads as 0.
    QTest::newRow("below the smallest double") << "0." + QString(400, u'0') + "1" << 0.0;
    QTest::newRow("control characters stop") << "3\n4" << 3.0;
}

// Reads the number a text begins with, and nothing else of it.
void TestConversions::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    // QCOMPARE on doubles allows a small relative tolerance, so 69.9 need not match to the last
    // bit.
    QCOMPARE(forms::leadingNumber(text), number);
}

// A machine set to a comma-decimal language still reads 69.9 as 69.9.
void TestConversions::leadingNumberIgnoresTheLocale()
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // may be missing; the Qt default still changes
    const double number = forms::leadingNumber(u"69.9");
    // Both locales are restored before comparing, since a failing QCOMPARE returns at once and
    // would leave the German locale for the tests after it.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(before);
    QCOMPARE(number, 69.9);
}

void TestConversions::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::newRow("0.5 to even 0") << 0.5 << 0;
    QTest::newRow("1.5 to even 2") << 1.5 << 2;
    QTest::newRow("2.5 to even 2") << 2.5 << 2;
    QTest::newRow("-0.5 to even 0") << -0.5 << 0;
    QTest::newRow("-1.5 to even -2") << -1.5 << -2;
    QTest::newRow("96.5 to even 96") << 96.5 << 96;
    QTest::newRow("289.5 to even 290") << 289.5 << 290;
    // Values just off the half are not ties and round to the nearer side.
    QTest::newRow("below half") << 26633.499 << 26633;
    QTest::newRow("above half") << 26633.501 << 26634;
}

// Rounds to the nearest integer, ties to even, in both widths.
void TestConversions::rounding()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    // Every row lies within the 16-bit range, so both widths must give the same result.
    QCOMPARE(forms::roundToInt16(value), rounded);
    QCOMPARE(forms::roundToInt32(value), rounded);
}

// Plain decimal digits; values beyond a width are held at its ends, NaN at 0.
void TestConversions::decimalText()
{
    QCOMPARE(forms::decimalText(1), QStringLiteral("1"));
    QCOMPARE(forms::decimalText(70), QStringLiteral("70"));
    QCOMPARE(forms::decimalText(-5), QStringLiteral("-5"));
    QCOMPARE(forms::decimalText(0), QStringLiteral("0"));
    QCOMPARE(forms::roundToInt16(1e9), std::numeric_limits<std::int16_t>::max());
    QCOMPARE(forms::roundToInt16(-1e9), std::numeric_limits<std::int16_t>::min());
    QCOMPARE(forms::roundToInt32(std::numeric_limits<double>::infinity()), std::numeric_limits<std::int32_t>::max());
    QCOMPARE(forms::roundToInt32(std::nan("")), 0);
    // 26928 / 386 is about 69.76; the expected 69 shows the fraction is dropped, not rounded to
    // 70.
    QCOMPARE(forms::quotient(26928, 386), 69);
}

void TestConversions::twipsToPixels_data()
{
    QTest::addColumn<double>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("zero") << 0.0 << 0;
    // 15 twips a pixel: 7200 / 15 = 480.
    QTest::newRow("whole") << 7200.0 << 480;
    QTest::newRow("27 is 1.8") << 27.0 << 1;
    // -27 / 15 = -1.8 goes down to -2, not toward zero.
    QTest::newRow("-27 is -1.8") << -27.0 << -2;
    QTest::newRow("-15") << -15.0 << -1;
    // -50 / 15 is about -3.33, which becomes -4.
    QTest::newRow("-50") << -50.0 << -4;
    QTest::newRow("scroll bar left") << 15080.0 << 1005;
    // -727056 / 15 = -48470.4, which becomes -48471.
    QTest::newRow("deepest top") << -727056.0 << -48471;
}

// Toward minus infinity on both sides of zero.
void TestConversions::twipsToPixels()
{
    QFETCH(double, twips);
    QFETCH(int, pixels);
    QCOMPARE(forms::twipsToPixels(twips), pixels);
}

// No application object is created, since these functions need no widgets or event loop.
QTEST_APPLESS_MAIN(TestConversions)
#include "tst_conversions.moc"
