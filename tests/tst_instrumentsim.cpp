// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated instrument's file (tools/instrument-sim, as --demo, the screenshot and the
// end-to-end tests download it), judged by the program's own curves: what an operator's real
// file would hold, and one group of each case the window has to show.

#include <CurrentGroup.h>
#include <CurveSet.h>

#include <fakes/SimulatedInstrument.h>

#include <QTest>

#include <algorithm>
#include <tuple>

namespace {

// A group of the dump as the program receives it, put on show with the built-in curves.
TDataGroup Shown(const DumpedGroup &d)
{
    TDataGroup record;
    record.State = 1;
    record.Count = uint8_t(d.Count);
    record.Setting.Dev = uint8_t(d.Dev);
    record.Setting.Dir = uint8_t(d.Dir);
    record.Setting.Mat = uint8_t(d.Mat);
    record.Setting.HS = uint8_t(d.HS);
    record.Setting.Num = uint8_t(d.Count);
    for (int k = 1; k <= d.Count && k <= kMaxValues; ++k)
        record.Values[std::size_t(k)] = float(d.Tenths[k - 1]) / 10.0f;
    return MakeShownGroup(record, BuiltInCurves());
}

QByteArray Describe(int number, const DumpedGroup &d)
{
    return QByteArray("group ") + QByteArray::number(number) + " (probe "
           + QByteArray::number(d.Dev) + ", material " + QByteArray::number(d.Mat) + ", scale "
           + QByteArray::number(d.HS) + ")";
}

} // namespace

class TestInstrumentSim : public QObject
{
    Q_OBJECT

private slots:
    void fileHoldsReadingsInsideTheirCurvesAndOneGroupOfEachCase_data();
    void fileHoldsReadingsInsideTheirCurvesAndOneGroupOfEachCase();
    void defaultFileIsTheSameEveryRun();
};

void TestInstrumentSim::fileHoldsReadingsInsideTheirCurvesAndOneGroupOfEachCase_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("oneSingleReading"); // past its plan the file has any counts
    QTest::newRow("default file") << QStringList() << 20 << true;
    QTest::newRow("seed 17") << QStringList {"--seed", "17"} << 20 << true;
    QTest::newRow("seed 3") << QStringList {"--seed", "3"} << 20 << true;
    QTest::newRow("60 records") << QStringList {"--records", "60"} << 60 << false;
}

void TestInstrumentSim::fileHoldsReadingsInsideTheirCurvesAndOneGroupOfEachCase()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, records);
    QFETCH(bool, oneSingleReading);
    const QList<DumpedGroup> file = DumpSimulatedFile(arguments);
    QCOMPARE(file.size(), records);

    int converted = 0;     // by a curve of this PC
    int shownInHL = 0;     // on a listed curve whose coefficients this PC lacks
    int partlyInside = 0;  // with readings outside the curve's range
    int singleReading = 0; // of one reading
    std::tuple<int, int, int> lastDate {0, 0, 0};
    for (int n = 1; n <= file.size(); ++n) {
        const DumpedGroup &d = file[n - 1];
        const QByteArray what = Describe(n, d);
        QVERIFY2(d.Count >= 1 && d.Count == d.Tenths.size(), what.constData());
        const TDataGroup shown = Shown(d);
        QVERIFY2(shown.Curve != TCurveUse::NotListed,
                 (what + ": the tables list no curve").constData());
        if (shown.Curve == TCurveUse::BuiltIn)
            ++converted;
        if (shown.ShownInHL()) {
            ++shownInHL;
            QVERIFY2(shown.Curve == TCurveUse::MissingHere, what.constData());
        }
        if (shown.WithResult < d.Count) {
            ++partlyInside;
            // One reading, a little below the range, the others converted.
            QVERIFY2(shown.WithResult == d.Count - 1, what.constData());
            for (int k = 1; k <= d.Count; ++k) {
                if (shown.HasResult[std::size_t(k)])
                    continue;
                const double hl = d.Tenths[k - 1] / 10.0;
                QVERIFY2(hl < shown.RangeLower && hl > shown.RangeLower - 5, what.constData());
            }
        }
        if (d.Count == 1)
            ++singleReading;
        // A real operator's readings: a few HL around one hardness.
        const auto [least, most] = std::minmax_element(d.Tenths.begin(), d.Tenths.end());
        QVERIFY2(*most - *least <= 400,
                 (what + ": readings spread over more than 40 HL").constData());
        // Dates in order.
        const std::tuple<int, int, int> date {d.Year, d.Month, d.Day};
        QVERIFY2(date >= lastDate, (what + ": dated before the group before it").constData());
        lastDate = date;
    }
    QCOMPARE(shownInHL, 1);
    QCOMPARE(partlyInside, 1);
    if (oneSingleReading)
        QCOMPARE(singleReading, 1);
    QVERIFY2(converted * 3 >= records * 2, qPrintable(QString::number(converted)));
}

void TestInstrumentSim::defaultFileIsTheSameEveryRun()
{
    const QList<DumpedGroup> first = DumpSimulatedFile({});
    const QList<DumpedGroup> second = DumpSimulatedFile({});
    QCOMPARE(first.size(), 20);
    QCOMPARE(second.size(), first.size());
    for (int n = 0; n < first.size(); ++n) {
        QCOMPARE(second[n].Tenths, first[n].Tenths);
        QCOMPARE(std::tie(second[n].Dev, second[n].Dir, second[n].Mat, second[n].HS, second[n].Year,
                          second[n].Month, second[n].Day),
                 std::tie(first[n].Dev, first[n].Dir, first[n].Mat, first[n].HS, first[n].Year,
                          first[n].Month, first[n].Day));
    }
}

QTEST_GUILESS_MAIN(TestInstrumentSim)
#include "tst_instrumentsim.moc"
