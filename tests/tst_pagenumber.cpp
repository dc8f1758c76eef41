// The page-number box: whatever it holds at a key release, the view goes to that page.
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QSignalSpy>

#include "window.h"

using viewer::Form1;

namespace {

// A key released in the box that does not change its text.
void releaseKey(Form1 &window, Qt::Key key = Qt::Key_Shift)
{
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&window.Text1, &release);
}

} // namespace

class TestPageNumber : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void runs_data();
    void runs();
    void typingAsAPerson();
    void writingTheBox_data();
    void writingTheBox();
    void flows_data();
    void flows();
    void everyKeyReleaseAppliesTheBox_data();
    void everyKeyReleaseAppliesTheBox();
    void autoRepeatIsNoRelease();
    void anyTextIsSafe();

private:
    std::unique_ptr<Form1> m_window;
};

void TestPageNumber::init()
{
    m_window = openWindow();
    m_window->Text1.setFocus();
}

void TestPageNumber::cleanup()
{
    m_window.reset();
}

void TestPageNumber::runs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("before");
    QTest::addColumn<QList<int>>("updates"); // the positions at which the strip update ran
    QTest::addColumn<int>("after");
    QTest::addColumn<QString>("textAfter");
    using L = QList<int>;
    QTest::newRow("2") << "2" << 0 << L{386} << 386 << "2";
    QTest::newRow("3 from 1000") << "3" << 1000 << L{772} << 772 << "3";
    QTest::newRow("12") << "12" << 0 << L{4246} << 4246 << "12";
    QTest::newRow("70") << "70" << 0 << L{26634, 26928} << 26928 << "70";
    QTest::newRow("70 at its first position") << "70" << 26634 << L{26928} << 26928 << "70";
    QTest::newRow("70 at the highest") << "70" << 26928 << L{26634, 26928} << 26928 << "70";
    QTest::newRow("100") << "100" << 0 << L{26634, 26928} << 26928 << "70";
    QTest::newRow("empty from 1000") << "" << 1000 << L{0} << 0 << "1";
    QTest::newRow("empty at 0") << "" << 0 << L{} << 0 << "1";
    QTest::newRow("0 at 0") << "0" << 0 << L{} << 0 << "1";
    QTest::newRow("abc at 0") << "abc" << 0 << L{} << 0 << "1";
    QTest::newRow("-5") << "-5" << 1000 << L{0} << 0 << "1";
    QTest::newRow("5x") << "5x" << 0 << L{1544} << 1544 << "5";
    QTest::newRow("5x in place") << "5x" << 1544 << L{} << 1544 << "5x";
    QTest::newRow("05") << "05" << 0 << L{1544} << 1544 << "5";
    QTest::newRow("69.9") << "69.9" << 0 << L{26595} << 26595 << "69";
    QTest::newRow("69.998") << "69.998" << 0 << L{26633} << 26633 << "69";
    QTest::newRow("69.999") << "69.999" << 0 << L{26634, 26928} << 26928 << "70";
    QTest::newRow("69.999 in place") << "69.999" << 26634 << L{} << 26634 << "69.999";
    QTest::newRow("1.999") << "1.999" << 0 << L{386} << 386 << "2";
    QTest::newRow("1.25") << "1.25" << 1000 << L{96} << 96 << "1";
    QTest::newRow("1.75") << "1.75" << 1000 << L{290} << 290 << "1";
    QTest::newRow("0.5") << "0.5" << 1000 << L{0} << 0 << "1";
    QTest::newRow("0.5 in place") << "0.5" << 0 << L{} << 0 << "0.5";
    QTest::newRow("1. in place") << "1." << 0 << L{} << 0 << "1.";
    QTest::newRow("05 in place") << "05" << 1544 << L{} << 1544 << "05";
}

// One key release, worked through: the assignments, the strip update's runs, the result.
void TestPageNumber::runs()
{
    QFETCH(QString, text);
    QFETCH(int, before);
    QFETCH(QList<int>, updates);
    QFETCH(int, after);
    QFETCH(QString, textAfter);
    Form1 &window = *m_window;
    window.VScroll1.setValue(std::int16_t(before));
    window.Text1.setText(text);
    QList<int> ran;
    connect(&window.VScroll1, &forms::ScrollBar::Change, &window, [&] {
        ran << window.VScroll1.value();
        QVERIFY(inStep(window)); // each run is complete when the next step reads the box
    });
    releaseKey(window);
    QCOMPARE(ran, updates);
    QCOMPARE(window.VScroll1.value(), after);
    QCOMPARE(window.Text1.text(), textAfter);
}

// Typed into the box through the window, as a person types.
void TestPageNumber::typingAsAPerson()
{
    Form1 &window = *m_window;
    QWindow *keyboard = window.windowHandle();
    window.Text1.selectAll();
    QTest::keyClick(keyboard, Qt::Key_1);
    QCOMPARE(window.VScroll1.value(), 0); // page 1 on the way to 12
    QTest::keyClick(keyboard, Qt::Key_2);
    QCOMPARE(window.VScroll1.value(), 4246);
    QCOMPARE(window.Text1.text(), QStringLiteral("12"));
    // Rewriting "12" with "12" leaves the insertion point where the typing left it.
    QCOMPARE(window.Text1.cursorPosition(), 2);

    QTest::keyClick(keyboard, Qt::Key_Backspace);
    QCOMPARE(window.Text1.text(), QStringLiteral("1"));
    QCOMPARE(window.VScroll1.value(), 0);
    QTest::keyClick(keyboard, Qt::Key_Backspace); // emptied, and at once "1" again
    QCOMPARE(window.Text1.text(), QStringLiteral("1"));
    QCOMPARE(window.VScroll1.value(), 0);

    window.Text1.selectAll();
    QTest::keyClicks(&window.Text1, QStringLiteral("100"));
    QCOMPARE(window.Text1.text(), QStringLiteral("70"));
    QCOMPARE(window.VScroll1.value(), 26928);
    QVERIFY(inStep(window));

    // "a" reads as no number: "1", selected whole, and page 1. The "b" and "c" each
    // replace that "1" and are undone the same way.
    window.Text1.selectAll();
    QTest::keyClicks(&window.Text1, QStringLiteral("abc"));
    QCOMPARE(window.Text1.text(), QStringLiteral("1"));
    QCOMPARE(window.Text1.selectedText(), QStringLiteral("1"));
    QCOMPARE(window.VScroll1.value(), 0);
}

void TestPageNumber::writingTheBox_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("partSelected"); // the "2" of "12" selected, else only the caret after the 1
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("selectionStart"); // -1: nothing selected
    QTest::newRow("same text, focused, caret") << true << false << "12" << 1 << "" << -1;
    QTest::newRow("same text, focused, selection") << true << true << "12" << 1 << "2" << 1;
    QTest::newRow("same text, not focused, selection") << false << true << "12" << 1 << "2" << 1;
    QTest::newRow("new text, focused, caret") << true << false << "70" << 2 << "70" << 0;
    QTest::newRow("new text, focused, selection") << true << true << "7" << 1 << "7" << 0;
    QTest::newRow("new text, not focused, selection") << false << true << "70" << 2 << "" << -1;
}

// A write of the text the box holds changes nothing; a new text is selected whole
// while the box has the focus, so the next key replaces it, and nothing is selected
// without the focus.
void TestPageNumber::writingTheBox()
{
    QFETCH(bool, focused);
    QFETCH(bool, partSelected);
    QFETCH(QString, written);
    QFETCH(int, cursor);
    QFETCH(QString, selected);
    QFETCH(int, selectionStart);
    forms::TextBox &box = m_window->Text1;
    if (!focused)
        m_window->VScroll1.setFocus();
    QCOMPARE(box.hasFocus(), focused);
    box.setText(QStringLiteral("12"));
    if (partSelected)
        box.setSelection(2, -1); // from the right end leftward: the caret stands at 1
    else
        box.setCursorPosition(1);
    QSignalSpy keyUps(&box, &forms::TextBox::KeyUp);
    box.setText(written);
    QCOMPARE(box.text(), written);
    QCOMPARE(box.cursorPosition(), cursor);
    QCOMPARE(box.selectedText(), selected);
    QCOMPARE(box.selectionStart(), selectionStart);
    QCOMPARE(keyUps.count(), 0);
}

void TestPageNumber::flows_data()
{
    QTest::addColumn<int>("start"); // where the scroll bar was moved before the click in the box
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    QTest::newRow("one Down, select all, 12") << 1 << QStringList{"Ctrl+A", "1", "2"} << 4246 << "12";
    QTest::newRow("1000 Down, select all, 5") << 1000 << QStringList{"Ctrl+A", "5"} << 1544 << "5";
    QTest::newRow("End, select all, 33") << 26928 << QStringList{"Ctrl+A", "3", "3"} << 12352 << "33";
    QTest::newRow("one Down, Backspace, 7") << 1 << QStringList{"End", "Backspace", "7"} << 2316 << "7";
    QTest::newRow("start, Backspace, 0 then 5") << 0 << QStringList{"End", "Backspace", "0", "5"} << 1544 << "5";
    QTest::newRow("1000 Down, 5 after the 3") << 1000 << QStringList{"End", "5"} << 13124 << "35";
}

// Typing a page number as people do: scroll, click at the right end of the box, keys.
void TestPageNumber::flows()
{
    QFETCH(int, start);
    QFETCH(QStringList, keys);
    QFETCH(int, position);
    QFETCH(QString, text);
    Form1 &window = *m_window;
    window.VScroll1.setFocus();
    window.VScroll1.setValue(std::int16_t(start));
    forms::TextBox &box = window.Text1;
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 3, box.height() / 2));
    QVERIFY(box.hasFocus());
    QCOMPARE(box.cursorPosition(), box.text().size());
    QVERIFY(!box.hasSelectedText());
    for (const QString &name : std::as_const(keys)) {
        const QKeyCombination key = QKeySequence::fromString(name)[0];
        QTest::keyClick(window.windowHandle(), key.key(), key.keyboardModifiers());
    }
    QCOMPARE(window.VScroll1.value(), position);
    QCOMPARE(box.text(), text);
    QVERIFY(inStep(window));
}

void TestPageNumber::everyKeyReleaseAppliesTheBox_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Left") << int(Qt::Key_Left);
    QTest::newRow("Home") << int(Qt::Key_Home);
    QTest::newRow("Shift") << int(Qt::Key_Shift);
    QTest::newRow("Enter") << int(Qt::Key_Return);
}

// After the scroll bar went to 1000 (page 3), any key released in the box goes to 772.
void TestPageNumber::everyKeyReleaseAppliesTheBox()
{
    QFETCH(int, key);
    Form1 &window = *m_window;
    window.VScroll1.setValue(1000);
    QCOMPARE(window.Text1.text(), QStringLiteral("3"));
    QTest::keyClick(window.windowHandle(), Qt::Key(key));
    QCOMPARE(window.VScroll1.value(), 772);
    QVERIFY(inStep(window));
}

// Releases produced by a held key's auto-repeat are not key releases.
void TestPageNumber::autoRepeatIsNoRelease()
{
    Form1 &window = *m_window;
    window.Text1.setText(QStringLiteral("9"));
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_9, Qt::NoModifier, QStringLiteral("9"), true);
    QCoreApplication::sendEvent(&window.Text1, &repeated);
    QCOMPARE(window.VScroll1.value(), 0);
    releaseKey(window, Qt::Key_9);
    QCOMPARE(window.VScroll1.value(), 3088);
}

// Whatever the box holds, a run ends in range, with the box not empty, without a crash.
void TestPageNumber::anyTextIsSafe()
{
    Form1 &window = *m_window;
    QStringList texts{QString(10000, u'9'), QStringLiteral("1e400"), QStringLiteral("\t12\x01\x7f"),
                      QString::fromUtf8("\u0663\u0664 \U0001F600"), QStringLiteral("-0"), QStringLiteral("+70"),
                      QStringLiteral("70.0000000000000001"), QString(window.Text1.maxLength(), u'7'),
                      QStringLiteral("0.") + QString(5000, u'0') + u'1', QStringLiteral("."), QStringLiteral("-")};
    QRandomGenerator random(20261217);
    const QString alphabet = QStringLiteral("0123456789.-+e x\t\n,") + QChar(0x0663) + QChar(0xff11);
    for (int i = 0; i < 3000; ++i) {
        QString text;
        for (int n = random.bounded(12); n > 0; --n)
            text += alphabet[random.bounded(alphabet.size())];
        texts << text;
    }
    for (const QString &text : std::as_const(texts)) {
        window.VScroll1.setValue(std::int16_t(random.bounded(26929)));
        window.Text1.setText(text);
        releaseKey(window);
        const int value = window.VScroll1.value();
        if (value < 0 || value > 26928 || window.Text1.text().isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1 -> %2, \"%3\"").arg(text.left(40)).arg(value).arg(window.Text1.text().left(40))));
    }
}

QTEST_MAIN(TestPageNumber)
#include "tst_pagenumber.moc"
