// The page strip's geometry and the pages of scroll positions.
#include <QTest>

#include "forms/conversions.h"
#include "viewer/strip.h"

using namespace viewer::strip;

class TestStrip : public QObject
{
    Q_OBJECT
private slots:
    void topsAndPage_data();
    void topsAndPage();
    void everyPositionMovesTheStrip27Twips();
    void firstPositionOfPage_data();
    void firstPositionOfPage();
};

void TestStrip::topsAndPage_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QList<int>>("tops");
    QTest::addColumn<int>("page");
    QTest::newRow("0") << 0 << QList<int>{0, 70000, 210000, 451570, 692570} << 1;
    QTest::newRow("1") << 1 << QList<int>{-27, 69973, 209973, 451543, 692543} << 1;
    QTest::newRow("385") << 385 << QList<int>{-10395, 59605, 199605, 441175, 682175} << 1;
    QTest::newRow("386") << 386 << QList<int>{-10422, 59578, 199578, 441148, 682148} << 2;
    QTest::newRow("26633") << 26633 << QList<int>{-719091, -649091, -509091, -267521, -26521} << 69;
    QTest::newRow("26634") << 26634 << QList<int>{-719118, -649118, -509118, -267548, -26548} << 70;
    QTest::newRow("26927") << 26927 << QList<int>{-727029, -657029, -517029, -275459, -34459} << 70;
    QTest::newRow("26928") << 26928 << QList<int>{-727056, -657056, -517056, -275486, -34486} << 70;
}

// The tops of Image1 to Image5 and the page, to the twip, at chosen positions. The
// tops are whole numbers and compare exactly: QCOMPARE on floats allows a relative
// difference, which at 692570 twips would let a top be a few twips out.
void TestStrip::topsAndPage()
{
    QFETCH(int, position);
    QFETCH(QList<int>, tops);
    QFETCH(int, page);
    for (std::size_t i = 0; i < stripOffsets.size(); ++i) {
        const float top = pictureTop(stripOffsets[i], float(position));
        const int expected = tops[qsizetype(i)];
        QVERIFY2(top == float(expected), qPrintable(QStringLiteral("Image%1: top %2, expected %3")
                                                        .arg(i + 1)
                                                        .arg(QString::number(double(top), 'g', 10))
                                                        .arg(expected)));
    }
    QCOMPARE(pageOfPosition(forms::roundToInt32(float(position))), page);
}

// Each top is exactly its offset - 27 p, so the gaps and the overlap never change,
// and pages run 1 to 70 with 386 positions each.
void TestStrip::everyPositionMovesTheStrip27Twips()
{
    for (int p = 0; p <= highestPosition; ++p) {
        for (const std::int32_t offset : stripOffsets) {
            if (pictureTop(offset, float(p)) != float(offset - 27 * p))
                QFAIL(qPrintable(QStringLiteral("offset %1 at position %2").arg(offset).arg(p)));
        }
        const int page = pageOfPosition(p);
        const bool inPage = viewer::strip::firstPositionOfPage(page) <= p
            && (page == pageCount || p < viewer::strip::firstPositionOfPage(page + 1));
        if (!inPage || page < 1 || page > pageCount)
            QFAIL(qPrintable(QStringLiteral("page %1 at position %2").arg(page).arg(p)));
    }
    // At the highest position Image5's foot stands at window y 11039, 599 twips below
    // the bar's top edge at 10440.
    QVERIFY(pictureTop(stripOffsets[4], highestPosition) + 45525 == 11039.0f);
}

void TestStrip::firstPositionOfPage_data()
{
    QTest::addColumn<double>("page");
    QTest::addColumn<int>("position");
    QTest::newRow("1") << 1.0 << 0;
    QTest::newRow("2") << 2.0 << 386;
    QTest::newRow("12") << 12.0 << 4246;
    QTest::newRow("70") << 70.0 << 26634;
    QTest::newRow("69.9") << 69.9 << 26595;
    QTest::newRow("69.998") << 69.998 << 26633;
    QTest::newRow("69.999") << 69.999 << 26634;
    QTest::newRow("1.998") << 1.998 << 385;
    QTest::newRow("1.999") << 1.999 << 386;
    QTest::newRow("1.25 tie to even") << 1.25 << 96;
    QTest::newRow("1.75 tie to even") << 1.75 << 290;
    QTest::newRow("0.5 below 0") << 0.5 << 0;
    QTest::newRow("tiny") << 1e-9 << 0;
}

void TestStrip::firstPositionOfPage()
{
    QFETCH(double, page);
    QFETCH(int, position);
    QCOMPARE(viewer::strip::firstPositionOfPage(page), position);
}

QTEST_APPLESS_MAIN(TestStrip)
#include "tst_strip.moc"
