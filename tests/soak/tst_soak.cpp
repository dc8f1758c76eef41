// A long run of the help window: some hundred thousand mixed events (scroll bar
// assignments, actions and keys, thumb drags, key releases in the page-number box
// over random texts, typing) from a seeded generator. After every event the scroll
// position, the five page tops and the box must agree; at the end the resident
// memory must not have grown beyond noise.
#include <cmath>
#include <fstream>
#include <random>

#include <QTest>

#include <unistd.h>

#include "forms/conversions.h"
#include "viewer/form1.h"
#include "viewer/strip.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true; // freed memory sits in a quarantine, so RSS grows
#else
constexpr bool sanitized = false;
#endif

long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

QString pageText(int position)
{
    return forms::decimalText(viewer::strip::pageOfPosition(position));
}

// What one key release in the box yields, by the rules of the page-number entry:
// the text brought within 1 to 70, its first position assigned, the box rewritten
// by the strip update when that moved the view, and 26928 when the box then reads 70.
struct Outcome {
    int position;
    QString text;
};
Outcome keyRelease(QString text, int before)
{
    const auto read = [&] { return forms::leadingNumber(text); };
    if (read() <= 0)
        text = QStringLiteral("1");
    if (read() > 70)
        text = QStringLiteral("70");
    int position = before;
    if (read() > 0) {
        const int assigned = viewer::strip::firstPositionOfPage(read());
        if (assigned != position)
            text = pageText(assigned);
        position = assigned;
    }
    if (read() == 70 && position != 26928) {
        position = 26928;
        text = QStringLiteral("70");
    }
    return {position, text};
}

// Texts a person might type or paste, the awkward ones often.
QString randomText(std::mt19937 &random)
{
    static const QStringList fixed{
        QString(), QStringLiteral("abc"), QStringLiteral("-5"), QStringLiteral("0"), QStringLiteral("0.5"),
        QStringLiteral("69.999"), QStringLiteral("69.998"), QStringLiteral("70"), QStringLiteral("70.0"),
        QStringLiteral("1.25"), QStringLiteral("1.75"), QStringLiteral("05"), QStringLiteral("5x"),
        QStringLiteral("1e400"), QStringLiteral(" 7"), QStringLiteral("+3"), QStringLiteral("\t12"),
        QStringLiteral("0x10"), QStringLiteral(".5"), QStringLiteral("1."), QStringLiteral("7\n8"),
        QString::fromUtf8("\xef\xbc\x91\xef\xbc\x92"), // fullwidth 12
        QString::fromUtf8("\xd9\xa3"),                 // Arabic-Indic 3
        QString(400, QLatin1Char('9')),
        QStringLiteral("\x01\x7f" "4"),
    };
    switch (std::uniform_int_distribution(0, 3)(random)) {
    case 0:
        return fixed[std::uniform_int_distribution<qsizetype>(0, fixed.size() - 1)(random)];
    case 1:
        return QString::number(std::uniform_int_distribution(-10, 120)(random));
    case 2:
        return QStringLiteral("%1.%2").arg(std::uniform_int_distribution(0, 71)(random))
                                      .arg(std::uniform_int_distribution(0, 999)(random));
    default: {
        static const QString alphabet = QStringLiteral("0123456789.-+e x\t,");
        QString text;
        for (int n = std::uniform_int_distribution(0, 12)(random); n > 0; --n)
            text += alphabet[std::uniform_int_distribution<qsizetype>(0, alphabet.size() - 1)(random)];
        return text;
    }
    }
}

} // namespace

class SoakTest : public QObject
{
    Q_OBJECT
private slots:
    void mixedEvents();
};

void SoakTest::mixedEvents()
{
    viewer::Form1 form;
    form.showForm();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.pictures().waitForAll();
    forms::ScrollBar &bar = form.VScroll1;
    forms::TextBox &box = form.Text1;
    std::mt19937 random(1103);
    long events = 0;

    // The tops follow the position from the first strip update on.
    auto checkStrip = [&](const char *after) {
        const int position = bar.value();
        if (position < 0 || position > 26928 || box.text().isEmpty())
            QFAIL(qPrintable(QStringLiteral("after %1 (event %2): position %3, box '%4'")
                                 .arg(QLatin1StringView(after)).arg(events).arg(position).arg(box.text())));
        for (std::size_t i = 0; i < 5; ++i) {
            const float expected = float(viewer::strip::stripOffsets[i] - 27 * position);
            if (form.pageImages[i]->top() != expected)
                QFAIL(qPrintable(QStringLiteral("after %1 (event %2): Image%3 at %4, expected %5 for position %6")
                                     .arg(QLatin1StringView(after)).arg(events).arg(i + 1)
                                     .arg(form.pageImages[i]->top()).arg(expected).arg(position)));
        }
    };
    // A scroll that moved the position leaves the page of the position in the box;
    // one that did not, like a step up at the top, runs nothing and leaves it alone.
    auto checkScrolled = [&](const char *after, int positionBefore, const QString &textBefore) {
        checkStrip(after);
        const QString expected = bar.value() != positionBefore ? pageText(bar.value()) : textBefore;
        if (box.text() != expected)
            QFAIL(qPrintable(QStringLiteral("after %1 (event %2): box '%3' at position %4")
                                 .arg(QLatin1StringView(after)).arg(events).arg(box.text()).arg(bar.value())));
    };

    const std::array scrollKeys{Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
                                Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
    const std::array actions{QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub,
                             QAbstractSlider::SliderPageStepAdd, QAbstractSlider::SliderPageStepSub,
                             QAbstractSlider::SliderToMinimum, QAbstractSlider::SliderToMaximum};
    // Keys that leave the box's text alone, so only their release acts.
    const std::array boxKeys{Qt::Key_Shift, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End,
                             Qt::Key_Up, Qt::Key_Down, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Control};
    auto pick = [&](const auto &choices) {
        return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random)];
    };
    auto anyPosition = [&] { return std::int16_t(std::uniform_int_distribution(0, 26928)(random)); };

    auto run = [&](long count) {
        for (long end = events + count; events < end; ++events) {
            const int position = bar.value();
            const QString text = box.text();
            switch (std::uniform_int_distribution(0, 9)(random)) {
            case 0:
            case 1:
                bar.setValue(anyPosition());
                checkScrolled("an assignment", position, text);
                break;
            case 2:
                bar.triggerAction(pick(actions));
                checkScrolled("an action", position, text);
                break;
            case 3:
                QTest::keyClick(&bar, pick(scrollKeys));
                checkScrolled("a key on the scroll bar", position, text);
                break;
            case 4: {
                // A thumb drag: Scroll at every move, Change at the release.
                bar.setSliderDown(true);
                for (int moves = std::uniform_int_distribution(1, 4)(random); moves > 0; --moves) {
                    const int from = bar.value();
                    const QString shown = box.text();
                    bar.setSliderPosition(anyPosition());
                    checkScrolled("a move of the thumb", from, shown);
                }
                bar.setSliderDown(false);
                checkScrolled("the release of the thumb", -1, QString());
                break;
            }
            case 5:
            case 6:
            case 7: {
                const QString typed = randomText(random);
                box.setText(typed);
                const Outcome expected = keyRelease(typed, position);
                QTest::keyClick(&box, pick(boxKeys));
                checkStrip("a key release in the box");
                if (bar.value() != expected.position || box.text() != expected.text)
                    QFAIL(qPrintable(QStringLiteral("event %1: '%2' gave position %3 and '%4', expected %5 and '%6'")
                                         .arg(events).arg(typed).arg(bar.value()).arg(box.text())
                                         .arg(expected.position).arg(expected.text)));
                break;
            }
            case 8: {
                // Typing: each key acts on the text where the insertion point stands.
                QString keys;
                for (int n = std::uniform_int_distribution(1, 3)(random); n > 0; --n)
                    keys += QChar(u"0123456789.-x"[std::uniform_int_distribution(0, 12)(random)]);
                QTest::keyClicks(&box, keys);
                checkStrip("typing");
                break;
            }
            default:
                QTest::keyClick(&box, Qt::Key_Backspace);
                checkStrip("Backspace");
                break;
            }
            if (QTest::currentTestFailed())
                return;
            // Let the window repaint now and then, as it would between a person's events.
            if (events % 64 == 0)
                QCoreApplication::processEvents();
        }
    };

    bar.setValue(1); // the first strip update, after which the tops follow the position
    run(20000);      // warm-up: allocator arenas, glyph and paint caches
    if (QTest::currentTestFailed())
        return;
    const long before = residentBytes();
    run(100000);
    if (QTest::currentTestFailed())
        return;
    QCoreApplication::processEvents();
    const long grown = residentBytes() - before;
    qInfo("%ld events; resident memory grew by %ld KiB after the warm-up", events, grown / 1024);
    if (!sanitized)
        QVERIFY2(grown < 2 * 1024 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grown / 1024)));
}

QTEST_MAIN(SoakTest)
#include "tst_soak.moc"
