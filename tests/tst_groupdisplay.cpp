// SPDX-License-Identifier: GPL-3.0-or-later
#include <GroupDisplay.h>

#include <CsvExport.h>
#include <LotReport.h>
#include <ReportVariables.h>

#include <Conversion.h>
#include <CurrentGroup.h>
#include <DateTime.h>

#include <QAbstractButton>
#include <QBarSeries>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLCDNumber>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

// Runs a check that may fail in a helper, and ends the test there when it did.
#define CALL_AND_CHECK(call) \
    do { \
        call; \
        if (QTest::currentTestFailed()) \
            return; \
    } while (false)

namespace {

const QColor lime(0, 255, 0);
const QColor red(255, 0, 0);
const QColor green(0, 128, 0);

// A display on a bare widget, with the state it shows.
struct Fixture
{
    std::unique_ptr<MainState> state = std::make_unique<MainState>();
    QWidget area;
    GroupDisplay *display;

    Fixture()
    {
        InitMainState(*state);
        area.resize(713, 399);
        display = new GroupDisplay(*state, &area);
        display->ResetReadouts();
    }

    // Appends an HL group and puts it on show as the window does.
    void show(const QList<float> &values, TTestSetting setting = {})
    {
        TDataGroup groupData;
        TDataGroup *group = &groupData;
        group->State = 1;
        group->Count = uint8_t(values.size());
        if (setting.Num == 0)
            setting.Num = uint8_t(values.size());
        group->Setting = setting;
        for (int k = 0; k < values.size(); ++k)
            group->Values[std::size_t(k + 1)] = values[k];
        state->Buffer.Append(groupData, TGroupOrigin::Live);
        state->Buffer.PutOnShow(state->Buffer.Count());
        display->ShowCurGroup();
        display->ShowSetting(state->Buffer.ShownGroup().Setting);
    }

    QString text(const char *name) const { return area.findChild<QLabel *>(name)->text(); }
    QLCDNumber *seg(int i) const
    {
        return area.findChild<QLCDNumber *>(QStringLiteral("seg%1").arg(i));
    }
    void press(const char *arrow, int times = 1)
    {
        auto *button = area.findChild<QAbstractButton *>(arrow);
        for (int n = 0; n < times; ++n)
            button->click();
    }
    QPair<qreal, qreal> axis() const
    {
        return {display->bottomAxis()->min(), display->bottomAxis()->max()};
    }
    // Lays the chart out and paints it, as the event loop does once a group is on show.
    void drawChart() const
    {
        QCoreApplication::processEvents();
        display->chartView()->grab();
    }
    void setLimits(bool on, float lower, float upper)
    {
        state->LimitOn = on;
        state->LowerLimit = lower;
        state->UpperLimit = upper;
        display->RefreshLimitColours();
    }

    // The colour drawn at the centre of bar k's visible part, as the chart paints it now.
    QColor drawnBar(const QImage &chart, int k) const
    {
        QChart *c = display->chartView()->chart();
        QAbstractSeries *series = c->series().constFirst();
        const float value = state->Buffer.ShownGroup().Values[std::size_t(k)];
        const QPointF middle = c->mapToPosition(QPointF(k, value / 2.0), series);
        const QPoint pixel = display->chartView()->mapFromScene(middle);
        return chart.pixelColor(pixel);
    }

    // Every visible bar is drawn red exactly when its value is outside lower..upper.
    void verifyDrawnColours(const char *step, bool on, float lower, float upper) const
    {
        const QImage chart = display->chartView()->grab().toImage();
        const int last = state->Buffer.ShownGroup().ShownLast;
        for (int k = qMax(1, last - 9); k <= last; ++k) {
            const float v = state->Buffer.ShownGroup().Values[std::size_t(k)];
            const bool outside = v > upper || v < lower;
            const QColor expected = on && outside ? red : green;
            const QColor drawn = drawnBar(chart, k);
            if (drawn != expected)
                QFAIL(qPrintable(QStringLiteral("%1: bar %2 (%3) drawn %4, expected %5")
                                         .arg(QLatin1String(step))
                                         .arg(k)
                                         .arg(double(v))
                                         .arg(drawn.name(), expected.name())));
        }
    }
    // The same by the limits in force.
    void verifyDrawnColours(const char *step) const
    {
        verifyDrawnColours(step, state->LimitOn, state->LowerLimit, state->UpperLimit);
    }
};

QList<float> ramp(int count)
{
    QList<float> values;
    for (int k = 1; k <= count; ++k)
        values.append(500.0f + float(k));
    return values;
}

} // namespace

class TestGroupDisplay : public QObject
{
    Q_OBJECT

private slots:
    void startsBlank();
    void showsAGroupFromTheTopOfTheReadoutColumn_data();
    void showsAGroupFromTheTopOfTheReadoutColumn();
    void walksAThirtyTwoValueGroupOneValueAtATime();
    void coloursReadoutsAndBarsByTheLimits_data();
    void coloursReadoutsAndBarsByTheLimits();
    void everyViewPrintsAndJudgesAReadingAsOneNumber_data();
    void everyViewPrintsAndJudgesAReadingAsOneNumber();
    void limitsSwitchedOffLeaveTheRedUntilTheNextShow();
    void barsAreDrawnRedExactlyOutsideTheLimitsAtEveryScrollPosition();
    void valueAxisDependsOnTheGroupShownOnly_data();
    void valueAxisDependsOnTheGroupShownOnly();
    void valueAxisNeverPassesThroughThousandsOfSteps();
    void groupWithoutValuesLeavesTheDisplayAsItWas();
    void resetLeavesNothingForTheArrowsToMove();
    void codesOutsideTheTablesShowEmptyLabels();
    void strengthModeTakesTheStrengthMaterialNames();
    void groupWithoutItsCurveIsShownInHLWithANote();
    void readingsWithoutAResultShowDashesAndCountNowhere();
    void limitsDoNotApplyToAGroupShownInHL();
};

void TestGroupDisplay::startsBlank()
{
    Fixture f;
    for (const char *name :
         {"txtMat", "txtHS", "txtDev", "txtDir", "txtAvgNum", "txtTime", "lblMax", "lblMin"})
        QCOMPARE(f.text(name), QString());
    for (const char *name : {"ledAverage", "ledSDEV", "ledMax", "ledMin"})
        QCOMPARE(f.text(name), QStringLiteral("0.0"));
    for (int i = 1; i <= 10; ++i) {
        QCOMPARE(f.seg(i)->value(), 0.0);
        QCOMPARE(f.display->readoutColour(unsigned(i)), lime);
    }
    QCOMPARE(f.display->barCount(), 0);
    QCOMPARE(f.axis(), qMakePair(0.5, 10.5));
    QCOMPARE(f.area.findChild<QLabel *>("txtMat")->toolTip(), QStringLiteral("Material"));
    QCOMPARE(f.area.findChild<QLabel *>("txtTime")->toolTip(), QStringLiteral("Measurement time"));
}

void TestGroupDisplay::showsAGroupFromTheTopOfTheReadoutColumn_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("lblMax");
    QTest::addColumn<QString>("lblMin");
    QTest::newRow("3 values") << 3 << "3"
                              << "";
    QTest::newRow("10 values") << 10 << "10"
                               << "1";
    QTest::newRow("32 values") << 32 << "10"
                               << "1";
}

void TestGroupDisplay::showsAGroupFromTheTopOfTheReadoutColumn()
{
    QFETCH(int, count);
    QFETCH(QString, lblMax);
    QFETCH(QString, lblMin);
    Fixture f;
    f.show(ramp(count));

    QCOMPARE(f.display->barCount(), count);
    QCOMPARE(f.axis(), qMakePair(0.5, 10.5));
    QCOMPARE(f.text("lblMax"), lblMax);
    QCOMPARE(f.text("lblMin"), lblMin);
    // seg10 holds the last visible value, the values below it go down one by one; readouts
    // with no value under them show 0 in lime.
    const int top = qMin(count, 10);
    for (int i = 10; i >= 1; --i) {
        const int k = top + i - 10;
        const double expected = k >= 1 ? 500.0 + k : 0.0;
        QCOMPARE(f.seg(i)->value(), expected);
        QCOMPARE(f.display->readoutColour(unsigned(i)), lime);
    }
    QCOMPARE(f.display->barMark(1), QStringLiteral("501.0"));
    QCOMPARE(f.display->barColour(unsigned(count)), green);

    // With ten values or fewer neither arrow moves anything.
    if (count <= 10) {
        f.press("ArrowUp");
        f.press("ArrowDown");
        QCOMPARE(f.axis(), qMakePair(0.5, 10.5));
        QCOMPARE(f.text("lblMax"), lblMax);
        QCOMPARE(f.state->Buffer.ShownGroup().ShownLast, uint8_t(top));
    }
}

void TestGroupDisplay::walksAThirtyTwoValueGroupOneValueAtATime()
{
    Fixture f;
    f.show(ramp(32));
    f.press("ArrowUp", 22);
    QCOMPARE(f.text("lblMax"), QStringLiteral("32"));
    QCOMPARE(f.text("lblMin"), QStringLiteral("23"));
    QCOMPARE(f.axis(), qMakePair(22.5, 32.5));
    QCOMPARE(f.seg(10)->value(), 532.0);
    QCOMPARE(f.seg(1)->value(), 523.0);

    f.press("ArrowUp");
    QCOMPARE(f.axis(), qMakePair(22.5, 32.5));
    QCOMPARE(f.text("lblMax"), QStringLiteral("32"));

    f.press("ArrowDown", 22);
    QCOMPARE(f.axis(), qMakePair(0.5, 10.5));
    QCOMPARE(f.text("lblMax"), QStringLiteral("10"));
    QCOMPARE(f.text("lblMin"), QStringLiteral("1"));
    f.press("ArrowDown");
    QCOMPARE(f.axis(), qMakePair(0.5, 10.5));
    QCOMPARE(f.seg(1)->value(), 501.0);

    // A new group starts again at its first ten values.
    f.press("ArrowUp", 5);
    f.show(ramp(20));
    QCOMPARE(f.axis(), qMakePair(0.5, 10.5));
    QCOMPARE(f.text("lblMax"), QStringLiteral("10"));
}

void TestGroupDisplay::coloursReadoutsAndBarsByTheLimits_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QColor>("readout");
    QTest::addColumn<QColor>("bar");
    QTest::addColumn<double>("shown");
    QTest::newRow("500.0 on the upper limit") << 500.0f << lime << green << 500.0;
    QTest::newRow("499.9") << 499.9f << lime << green << 499.9;
    QTest::newRow("500.1") << 500.1f << red << red << 500.1;
    QTest::newRow("400.0 on the lower limit") << 400.0f << lime << green << 400.0;
    QTest::newRow("399.998 just below the lower limit") << 399.998f << lime << green << 400.0;
    QTest::newRow("399.9") << 399.9f << red << red << 399.9;
}

void TestGroupDisplay::coloursReadoutsAndBarsByTheLimits()
{
    QFETCH(float, value);
    QFETCH(QColor, readout);
    QFETCH(QColor, bar);
    QFETCH(double, shown);
    Fixture f;
    f.state->LimitOn = true;
    f.state->LimitScale = 0;
    f.state->UpperLimit = 500.0f;
    f.state->LowerLimit = 400.0f;
    f.show({value});
    QCOMPARE(f.seg(10)->value(), shown);
    QCOMPARE(f.display->readoutColour(10), readout);
    QCOMPARE(f.seg(10)->palette().color(QPalette::WindowText), readout);
    QCOMPARE(f.display->barColour(1), bar);

    // The same colours when the limits are switched on after the group came on show.
    Fixture later;
    later.show({value});
    QCOMPARE(later.display->readoutColour(10), lime);
    later.state->LimitOn = true;
    later.state->LimitScale = 0;
    later.state->UpperLimit = 500.0f;
    later.state->LowerLimit = 400.0f;
    later.display->RefreshLimitColours();
    QCOMPARE(later.display->readoutColour(10), readout);
    QCOMPARE(later.display->barColour(1), bar);
}

void TestGroupDisplay::everyViewPrintsAndJudgesAReadingAsOneNumber_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("lower");
    QTest::addColumn<float>("upper");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<bool>("outside");
    QTest::newRow("171.94885 on an upper limit of 171.9")
            << 171.94885f << 100.0f << 171.9f << "171.9" << false;
    QTest::newRow("954.9527 above an upper limit of 954.9")
            << 954.9527f << 900.0f << 954.9f << "955.0" << true;
    QTest::newRow("23.25, halfway, rounds away from zero")
            << 23.25f << 0.0f << 23.2f << "23.3" << true;
    QTest::newRow("23.75, halfway, rounds away from zero")
            << 23.75f << 23.8f << 30.0f << "23.8" << false;
    QTest::newRow("23.04 shown as 23.0 on an upper limit of 23.0")
            << 23.04f << 22.0f << 23.0f << "23.0" << false;
    QTest::newRow("22.95 shown as 23.0 on a lower limit of 23.0")
            << 22.95f << 23.0f << 30.0f << "23.0" << false;
    QTest::newRow("22.94 shown as 22.9 below a lower limit of 23.0")
            << 22.94f << 23.0f << 30.0f << "22.9" << true;
    QTest::newRow("500.0 on the upper limit") << 500.0f << 400.0f << 500.0f << "500.0" << false;
    QTest::newRow("500.06 above it") << 500.06f << 400.0f << 500.0f << "500.1" << true;
}

// One reading printed by the readout, its bar's mark, the statistics, the one-group report,
// the lot report and the CSV: the same text everywhere, and the same verdict against the
// limits in the colour painted and the lot report's mark.
void TestGroupDisplay::everyViewPrintsAndJudgesAReadingAsOneNumber()
{
    QFETCH(float, value);
    QFETCH(float, lower);
    QFETCH(float, upper);
    QFETCH(QString, printed);
    QFETCH(bool, outside);
    Fixture f;
    f.area.show();
    f.state->LimitOn = true;
    f.state->LimitScale = 0;
    f.state->LowerLimit = lower;
    f.state->UpperLimit = upper;
    f.show({value});
    f.drawChart();

    QCOMPARE(f.display->readoutText(10), printed);
    QCOMPARE(f.seg(10)->value(), printed.toDouble());
    QCOMPARE(f.display->barMark(1), printed);
    for (const char *name : {"ledAverage", "ledMax", "ledMin"})
        QCOMPARE(f.text(name), printed);
    QCOMPARE(ReportDataText(1, true, value).mid(3).trimmed(), printed);
    const QStringList csv = QString::fromStdString(CsvGroupRows(1, f.state->Buffer.Group(1)))
                                    .trimmed()
                                    .split(QLatin1Char(','));
    QCOMPARE(csv.value(7), printed);
    QCOMPARE(csv.value(8).toFloat(), value);

    const TLot lot = MakeBufferLot(*f.state);
    QCOMPARE(lot.Sections.at(0).Statistics.Outside, outside ? 1 : 0);
    QString row;
    for (const ReportPage &page : LayoutLotReport({&lot, {}, {}, {}, {}, nullptr, {}, {}})) {
        for (const ReportText &t : page.Texts) {
            if (t.Name.startsWith(QStringLiteral("Group0.Row1")))
                row = t.Text;
        }
    }
    QCOMPARE(row.section(QRegularExpression(QStringLiteral("\\s+")), -1),
             printed + QString(outside ? "*" : ""));

    // The colours as painted: the readout's segments and the bar.
    const QImage readout = f.seg(10)->grab().toImage();
    const QColor expected = outside ? red : lime;
    const QColor other = outside ? lime : red;
    bool paintedExpected = false;
    bool paintedOther = false;
    for (int y = 0; y < readout.height(); ++y) {
        for (int x = 0; x < readout.width(); ++x) {
            paintedExpected = paintedExpected || readout.pixelColor(x, y) == expected;
            paintedOther = paintedOther || readout.pixelColor(x, y) == other;
        }
    }
    QVERIFY(paintedExpected);
    QVERIFY(!paintedOther);
    QCOMPARE(f.drawnBar(f.display->chartView()->grab().toImage(), 1), outside ? red : green);
}

void TestGroupDisplay::limitsSwitchedOffLeaveTheRedUntilTheNextShow()
{
    Fixture f;
    f.state->LimitOn = true;
    f.state->LimitScale = 0;
    f.state->UpperLimit = 500.0f;
    f.state->LowerLimit = 400.0f;
    f.show({600.0f});
    QCOMPARE(f.display->barColour(1), red);

    f.state->LimitOn = false;
    f.display->RefreshLimitColours();
    QCOMPARE(f.display->readoutColour(10), red);
    QCOMPARE(f.display->barColour(1), red);

    f.display->ShowCurGroup();
    QCOMPARE(f.display->readoutColour(10), lime);
    QCOMPARE(f.display->barColour(1), green);
}

void TestGroupDisplay::barsAreDrawnRedExactlyOutsideTheLimitsAtEveryScrollPosition()
{
    Fixture f;
    f.area.show();
    // An irregular pattern of values inside (i) and outside (o) 595..600:
    // i o o i o o i i o o o i o i o o o i i o.
    const QList<float> values = {597, 610, 580, 598, 605, 590, 596, 599, 601, 620,
                                 585, 600, 650, 595, 594, 630, 640, 597, 598, 700};
    f.state->LimitOn = true;
    f.state->LimitScale = 0;
    f.state->LowerLimit = 595.0f;
    f.state->UpperLimit = 600.0f;
    f.show(values);
    CALL_AND_CHECK(f.verifyDrawnColours("shown"));
    for (int n = 1; n <= 10; ++n) {
        f.press("ArrowUp");
        CALL_AND_CHECK(f.verifyDrawnColours(qPrintable(QStringLiteral("up %1").arg(n))));
    }
    for (int n = 1; n <= 4; ++n) {
        f.press("ArrowDown");
        CALL_AND_CHECK(f.verifyDrawnColours(qPrintable(QStringLiteral("down %1").arg(n))));
    }
    // New limits while scrolled, then the window walked both ways.
    f.setLimits(true, 590.0f, 620.0f);
    CALL_AND_CHECK(f.verifyDrawnColours("new limits"));
    for (int n = 1; n <= 4; ++n) {
        f.press("ArrowUp");
        CALL_AND_CHECK(f.verifyDrawnColours(qPrintable(QStringLiteral("up again %1").arg(n))));
    }
    for (int n = 1; n <= 10; ++n) {
        f.press("ArrowDown");
        CALL_AND_CHECK(f.verifyDrawnColours(qPrintable(QStringLiteral("back %1").arg(n))));
    }
    // The same group shown a second time, scrolled again, and a third set of limits.
    f.display->ShowCurGroup();
    CALL_AND_CHECK(f.verifyDrawnColours("shown again"));
    f.press("ArrowUp", 7);
    CALL_AND_CHECK(f.verifyDrawnColours("shown again, scrolled"));
    f.setLimits(true, 596.5f, 598.5f);
    CALL_AND_CHECK(f.verifyDrawnColours("narrow limits"));
    f.press("ArrowDown", 3);
    CALL_AND_CHECK(f.verifyDrawnColours("narrow limits, scrolled"));
    // Another group of the same length, then this one again.
    QList<float> other = values;
    std::reverse(other.begin(), other.end());
    f.show(other);
    f.press("ArrowUp", 9);
    CALL_AND_CHECK(f.verifyDrawnColours("other group"));
    f.show(values);
    f.press("ArrowUp", 5);
    CALL_AND_CHECK(f.verifyDrawnColours("first group once more"));

    // The prompt switched off: what is red stays red, wherever the window goes, until the
    // group is shown again.
    f.setLimits(false, 595.0f, 600.0f);
    CALL_AND_CHECK(f.verifyDrawnColours("prompt off", true, 596.5f, 598.5f));
    for (int n = 1; n <= 5; ++n) {
        f.press("ArrowUp");
        CALL_AND_CHECK(f.verifyDrawnColours("prompt off, up", true, 596.5f, 598.5f));
    }
    f.press("ArrowDown", 8);
    CALL_AND_CHECK(f.verifyDrawnColours("prompt off, down", true, 596.5f, 598.5f));
    f.display->ShowCurGroup();
    f.press("ArrowUp", 6);
    CALL_AND_CHECK(f.verifyDrawnColours("prompt off, shown again"));
}

void TestGroupDisplay::valueAxisDependsOnTheGroupShownOnly_data()
{
    QTest::addColumn<QList<float>>("values");
    QTest::addColumn<double>("top");
    // 1.3 times the highest value, rounded up to a half decade.
    QTest::newRow("highest 115") << QList<float> {100, 115, 90} << 150.0;
    QTest::newRow("highest 100") << QList<float> {100} << 150.0;
    QTest::newRow("highest 770") << QList<float> {700, 770, 760, 740} << 1500.0;
    QTest::newRow("highest 600") << QList<float> {600, 400} << 800.0;
    QTest::newRow("highest 380") << QList<float> {380, 300, 200} << 500.0;
    QTest::newRow("highest 850") << QList<float> {850} << 1500.0;
    QTest::newRow("highest 1000") << QList<float> {1000, 990} << 1500.0;
    QTest::newRow("highest 2300") << QList<float> {2300} << 3000.0;
    QTest::newRow("highest 60") << QList<float> {55, 60} << 80.0;
    QTest::newRow("highest 7") << QList<float> {7, 3} << 9.5;
    QTest::newRow("no value above 0") << QList<float> {0, 0} << 1.0;
}

void TestGroupDisplay::valueAxisDependsOnTheGroupShownOnly()
{
    QFETCH(QList<float>, values);
    QFETCH(double, top);
    QCOMPARE(GroupDisplay::valueAxisTop(double(*std::max_element(values.begin(), values.end()))),
             top);

    // Shown first, after a larger and a smaller group, after the display was blanked as a
    // download does, and once more: always the same range.
    const QList<QList<float>> before = {{}, {2000, 1800}, {12, 15}, {770}, {}};
    Fixture f;
    f.area.show();
    for (const QList<float> &earlier : before) {
        if (earlier.isEmpty()) {
            f.state->Buffer.Clear();
            f.display->ResetReadouts();
            f.display->ResetChart();
        } else {
            f.show(earlier);
        }
        f.drawChart();
        f.show(values);
        f.drawChart();
        QCOMPARE(f.display->leftAxis()->min(), 0.0);
        QCOMPARE(f.display->leftAxis()->max(), top);
    }
    // The labels run from 0 in at most six steps of 1, 2 or 5 times a power of ten.
    QValueAxis *axis = f.display->leftAxis();
    QCOMPARE(axis->tickType(), QValueAxis::TicksDynamic);
    QCOMPARE(axis->tickAnchor(), 0.0);
    const double interval = axis->tickInterval();
    QVERIFY(interval > 0.0);
    QVERIFY(top / interval <= 6.0 + 1e-9);
    const double mantissa = interval / std::pow(10.0, std::floor(std::log10(interval)));
    QVERIFY2(qFuzzyCompare(mantissa, 1.0) || qFuzzyCompare(mantissa, 2.0)
                     || qFuzzyCompare(mantissa, 5.0),
             qPrintable(QString::number(interval)));
}

void TestGroupDisplay::valueAxisNeverPassesThroughThousandsOfSteps()
{
    // Range and step are set one after the other, and the axis lays out a label for every
    // step each time: between two groups it must never hold more steps than either group.
    Fixture f;
    QValueAxis *axis = f.display->leftAxis();
    double mostSteps = 0.0;
    auto watch = [&] {
        if (axis->tickInterval() > 0.0)
            mostSteps = qMax(mostSteps, (axis->max() - axis->min()) / axis->tickInterval());
    };
    connect(axis, &QValueAxis::rangeChanged, this, watch);
    connect(axis, &QValueAxis::tickIntervalChanged, this, watch);
    f.show({2300, 2000});
    f.state->Buffer.Clear();
    f.display->ResetChart();
    f.show({2300});
    f.show({7, 3});
    f.show({900});
    f.show({0.5f});
    QVERIFY2(mostSteps <= 6.0 + 1e-9, qPrintable(QString::number(mostSteps)));
}

void TestGroupDisplay::groupWithoutValuesLeavesTheDisplayAsItWas()
{
    Fixture f;
    TTestSetting first;
    first.Dir = 0;
    f.show({450.0f, 460.0f, 470.0f}, first);
    const QString average = f.text("ledAverage");
    QCOMPARE(average, QStringLiteral("460.0"));

    TTestSetting second;
    second.Dir = 2;
    second.Num = 5;
    f.show({}, second);
    QCOMPARE(f.display->barCount(), 3);
    QCOMPARE(f.seg(10)->value(), 470.0);
    QCOMPARE(f.text("lblMax"), QStringLiteral("3"));
    QCOMPARE(f.text("ledAverage"), average);
    QCOMPARE(f.text("ledMax"), QStringLiteral("470.0"));
    // The condition labels follow the new group.
    QCOMPARE(f.text("txtDir"), QStringLiteral("Horizon"));
    QCOMPARE(f.text("txtAvgNum"), QStringLiteral("5"));
    // Nothing is on show for the arrows.
    f.press("ArrowUp");
    QCOMPARE(f.axis(), qMakePair(0.5, 10.5));
}

void TestGroupDisplay::resetLeavesNothingForTheArrowsToMove()
{
    Fixture f;
    f.show(ramp(32));
    f.press("ArrowUp", 15);
    QCOMPARE(f.state->Buffer.ShownGroup().ShownLast, uint8_t(25));

    f.state->Buffer.Clear();
    f.display->ResetReadouts();
    f.display->ResetChart();
    QCOMPARE(f.state->Buffer.ShownGroup().ShownLast, uint8_t(0));
    QCOMPARE(f.display->barCount(), 0);
    QCOMPARE(f.axis(), qMakePair(0.5, 10.5));
    f.press("ArrowDown");
    f.press("ArrowUp");
    QCOMPARE(f.axis(), qMakePair(0.5, 10.5));
    for (int i = 1; i <= 10; ++i)
        QCOMPARE(f.seg(i)->value(), 0.0);
    QCOMPARE(f.text("lblMax"), QString());
}

void TestGroupDisplay::codesOutsideTheTablesShowEmptyLabels()
{
    Fixture f;
    TTestSetting setting;
    setting.Dir = 6;
    setting.Mat = 10;
    setting.Dev = 7;
    setting.HS = 8;
    setting.Num = 3;
    f.display->ShowSetting(setting);
    QCOMPARE(f.text("txtDir"), QString());
    QCOMPARE(f.text("txtMat"), QString());
    QCOMPARE(f.text("txtDev"), QString());
    QCOMPARE(f.text("txtHS"), QString());
    QCOMPARE(f.text("txtAvgNum"), QStringLiteral("3"));

    setting = {};
    setting.Dir = 5;
    setting.Mat = 9;
    setting.Dev = 6;
    setting.HS = 6;
    setting.Num = 32;
    setting.Time = DateToDays(2024, 3, 15) + 0.75;
    f.display->ShowSetting(setting);
    QCOMPARE(f.text("txtDir"), QStringLiteral("Auto"));
    QCOMPARE(f.text("txtDev"), QStringLiteral("E"));
    QCOMPARE(f.text("txtHS"), QStringLiteral("HRA"));
    QCOMPARE(f.text("txtTime"),
             QLocale::system().toString(QDate(2024, 3, 15), QLocale::ShortFormat));
}

void TestGroupDisplay::strengthModeTakesTheStrengthMaterialNames()
{
    Fixture f;
    TTestSetting setting;
    setting.Mode = 1;
    setting.Mat = 2;
    setting.HS = 7;
    f.display->ShowSetting(setting);
    QCOMPARE(f.text("txtMat"), QStringLiteral("Cr"));
    QCOMPARE(f.text("txtHS"), QStringLiteral("σb"));
}

void TestGroupDisplay::groupWithoutItsCurveIsShownInHLWithANote()
{
    // Probe G (4), grey cast iron (3), HB (2).
    if (!BuiltInCurves().MissingOnThisPC(0, 4, 3, 2))
        QSKIP("this PC holds the curve for probe G, GC. Iron, HB");
    Fixture f;
    QSignalSpy notes(f.display, &GroupDisplay::groupNoteChanged);
    TTestSetting setting;
    setting.Dev = 4;
    setting.Mat = 3;
    setting.HS = 2;
    f.show({500.0f, 510.0f}, setting);
    QVERIFY(f.state->Buffer.ShownGroup().ShownInHL());
    const QString note = QString::fromStdString(English(MissingCurveNote(0, 4, 3, 2)));
    QCOMPARE(f.display->curveNote(), note);
    QCOMPARE(f.display->groupNote(), note);
    QCOMPARE(notes.size(), 1);
    QCOMPARE(f.text("txtHS"), QStringLiteral("HL"));
    QVERIFY(f.area.findChild<QLabel *>("txtHS")->toolTip().contains(note));
    QCOMPARE(f.seg(10)->value(), 510.0);

    // A group in its own scale takes the note away again.
    f.show({500.0f});
    QCOMPARE(f.display->curveNote(), QString());
    QCOMPARE(f.text("txtHS"), QStringLiteral("HL"));
    QCOMPARE(f.area.findChild<QLabel *>("txtHS")->toolTip(), QStringLiteral("Display system"));
    QCOMPARE(notes.size(), 2);
}

namespace {

// What a readout shows, as a person sees it: the readout grabbed beside one that displays
// `text` in the same colour.
bool readoutLooks(QLCDNumber *seg, const QString &text)
{
    QLCDNumber twin(seg->digitCount());
    twin.setSegmentStyle(seg->segmentStyle());
    twin.setFrameStyle(seg->frameStyle());
    twin.setPalette(seg->palette());
    twin.setAutoFillBackground(seg->autoFillBackground());
    twin.setSmallDecimalPoint(seg->smallDecimalPoint());
    twin.resize(seg->size());
    twin.display(text);
    return twin.grab().toImage() == seg->grab().toImage();
}

} // namespace

void TestGroupDisplay::readingsWithoutAResultShowDashesAndCountNowhere()
{
    // Probe D, Steel, HRC: 509.9 and 891.0 lie outside the curve's 510-890 HL.
    Fixture f;
    TTestSetting setting;
    setting.HS = 3;
    f.state->LimitOn = true;
    f.state->LimitScale = 3;
    f.state->LowerLimit = 30.0f;
    f.state->UpperLimit = 40.0f;
    f.show({509.9f, 600.0f, 891.0f, 700.0f}, setting);
    f.drawChart();

    // Readouts from the top: reading 4, 3, 2, 1.
    QVERIFY(readoutLooks(f.seg(10), QStringLiteral("47.6")));
    QVERIFY(readoutLooks(f.seg(9), QStringLiteral("----")));
    QVERIFY(readoutLooks(f.seg(8), QStringLiteral("34.5")));
    QVERIFY(readoutLooks(f.seg(7), QStringLiteral("----")));
    QVERIFY(!readoutLooks(f.seg(9), QStringLiteral("0.0")));
    // Neither in nor out of the limits: drawn as with the limits off.
    QCOMPARE(f.display->readoutColour(9), lime);
    QCOMPARE(f.display->readoutColour(10), red);

    // No bar is drawn for a reading without a result; its mark says so.
    QCOMPARE(f.display->barMark(1), QStringLiteral("----"));
    QCOMPARE(f.display->barMark(2), QStringLiteral("34.5"));
    const QImage chart = f.display->chartView()->grab().toImage();
    QChart *c = f.display->chartView()->chart();
    const auto pixelAt = [&](int k, qreal y) {
        const QPointF p = c->mapToPosition(QPointF(k, y), c->series().constFirst());
        return chart.pixelColor(f.display->chartView()->mapFromScene(p));
    };
    QCOMPARE(pixelAt(2, 15.0), green);
    QVERIFY(pixelAt(1, 15.0) != green && pixelAt(1, 15.0) != red);
    QVERIFY(pixelAt(3, 15.0) != green && pixelAt(3, 15.0) != red);

    // The statistics of the two readings with a result.
    QCOMPARE(f.text("ledMin"), QStringLiteral("34.5"));
    QCOMPARE(f.text("ledMax"), QStringLiteral("47.6"));
    QCOMPARE(f.display->groupNote(),
             QStringLiteral("2 of 4 readings inside the range of the HRC curve (510-890 HL)"));

    // One reading with a result: no standard deviation. None: no statistic at all.
    f.show({600.0f, 509.9f}, setting);
    QCOMPARE(f.text("ledSDEV"), QStringLiteral("----"));
    QCOMPARE(f.text("ledAverage"), QStringLiteral("34.5"));
    f.show({300.0f}, setting);
    for (const char *name : {"ledAverage", "ledSDEV", "ledMax", "ledMin"})
        QCOMPARE(f.text(name), QStringLiteral("----"));

    // Every reading inside the range: no note.
    f.show({600.0f, 700.0f}, setting);
    QCOMPARE(f.display->groupNote(), QString());
}

void TestGroupDisplay::limitsDoNotApplyToAGroupShownInHL()
{
    // Probe D, Steel, HRA (6): the tables list no curve, so the readings stay in HL, which
    // limits set in HRA cannot judge.
    Fixture f;
    TTestSetting setting;
    setting.HS = 6;
    f.setLimits(true, 60.0f, 80.0f);
    f.show({600.0f, 610.0f}, setting);
    f.drawChart();
    QCOMPARE(f.display->readoutColour(10), lime);
    QCOMPARE(f.display->barColour(1), green);
    QCOMPARE(f.display->groupNote(),
             QStringLiteral("No HRA curve for probe D, Steel: values in HL; Limits do not apply: "
                            "values in HL"));
    // The prompt switched off: the limits need no word.
    f.setLimits(false, 60.0f, 80.0f);
    QCOMPARE(f.display->groupNote(),
             QStringLiteral("No HRA curve for probe D, Steel: values in HL"));
}

QTEST_MAIN(TestGroupDisplay)
#include "tst_groupdisplay.moc"
