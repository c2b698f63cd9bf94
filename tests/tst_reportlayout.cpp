// SPDX-License-Identifier: GPL-3.0-or-later
#include <CurrentGroup.h>
#include <DateTime.h>
#include <MainState.h>
#include <ReportLayout.h>
#include <ReportVariables.h>

#include <QDate>
#include <QLocale>
#include <QTest>

#include <initializer_list>
#include <memory>

Q_DECLARE_METATYPE(TGroupInfo)

// The template's geometry, restated: units from the sheet's top-left corner.
constexpr double kTopMargin = 54.0;
constexpr double kHeaderHeight = 154.0;
constexpr double kRowHeight = 38.0;
constexpr double kPageHeight = 1072.0;
constexpr double kBottomMargin = 54.0;

namespace {

struct Conditions
{
    uint8_t dev = 0;
    uint8_t dir = 0;
    uint8_t num = 3;
    uint8_t mat = 0;
    uint8_t hs = 0;
};

// Puts a group of HL readings into the buffer and shows it as the window does: the working
// copy converted into its scale, with its statistics.
const TDataGroup &showGroup(MainState &state, const QList<float> &values, Conditions c = {})
{
    InitMainState(state);
    TDataGroup groupData;
    TDataGroup *group = &groupData;
    group->State = 1;
    group->Count = uint8_t(values.size());
    group->Setting.Dev = c.dev;
    group->Setting.Dir = c.dir;
    group->Setting.Num = c.num;
    group->Setting.Mat = c.mat;
    group->Setting.HS = c.hs;
    group->Setting.Time = DateToDays(2024, 3, 12);
    for (int k = 1; k <= values.size(); ++k)
        group->Values[std::size_t(k)] = values[k - 1];
    state.Buffer.Append(groupData, TGroupOrigin::Live);
    state.Buffer.PutOnShow(state.Buffer.Count());
    return state.Buffer.ShownGroup();
}

QList<float> ascending(int count)
{
    QList<float> values;
    for (int k = 1; k <= count; ++k)
        values.append(400.0f + float(k));
    return values;
}

QList<const ReportText *> textsNamed(const ReportPage &page, const QString &name)
{
    QList<const ReportText *> found;
    for (const ReportText &t : page.Texts) {
        if (t.Name == name)
            found.append(&t);
    }
    return found;
}

QString textOf(const ReportPage &page, const QString &name)
{
    const QList<const ReportText *> found = textsNamed(page, name);
    return found.size() == 1 ? found.first()->Text
                             : QStringLiteral("<%1 found %2 times>").arg(name).arg(found.size());
}

const ReportLine *lineNamed(const ReportPage &page, const QString &name)
{
    for (const ReportLine &l : page.Lines) {
        if (l.Name == name)
            return &l;
    }
    return nullptr;
}

} // namespace

class TestReportLayout : public QObject
{
    Q_OBJECT

private slots:
    void valuesFillFourColumnsAcrossThenDown_data();
    void valuesFillFourColumnsAcrossThenDown();

    void headerAndFooterObjectsKeepTheirPlacesAndFonts_data();
    void headerAndFooterObjectsKeepTheirPlacesAndFonts();
    void valuesAreUnderlinedCourierRightAligned();

    void valueTextsCarryTheirNumberAndOneDecimal_data();
    void valueTextsCarryTheirNumberAndOneDecimal();
    void statisticsArePaddedToEightCharacters_data();
    void statisticsArePaddedToEightCharacters();

    void conditionLinesNameTheGroupsConditions_data();
    void conditionLinesNameTheGroupsConditions();
    void hvGroupPrintsHvValuesAndStatistics();
    void readingsWithoutAResultPrintDashesUnderANote();
    void groupShownInHlNamesHlWithTheMissingCurve_data();
    void groupShownInHlNamesHlWithTheMissingCurve();

    void printingTwiceGivesIdenticalPagesNumberedFromOne();
    void timeLinePrintsTheGroupsDateNotTheClock();
    void dayCountsNoCalendarHoldsPrintNoDate_data();
    void dayCountsNoCalendarHoldsPrintNoDate();

    void identificationPrintsTheFilledFieldsOnLinesUnderTheHeader_data();
    void identificationPrintsTheFilledFieldsOnLinesUnderTheHeader();
    void aLongNoteIsWrappedAndCutShortOnTheOnePage();
};

void TestReportLayout::valuesFillFourColumnsAcrossThenDown_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rows");
    QTest::newRow("one value, one row") << 1 << 1;
    QTest::newRow("four values fill one row") << 4 << 1;
    QTest::newRow("five values start a second row") << 5 << 2;
    QTest::newRow("32 values in 8 rows") << 32 << 8;
}

void TestReportLayout::valuesFillFourColumnsAcrossThenDown()
{
    QFETCH(int, count);
    QFETCH(int, rows);
    auto state = std::make_unique<MainState>();
    const ReportPage page = LayoutReport(showGroup(*state, ascending(count)), QString());

    const QList<const ReportText *> values = textsNamed(page, QStringLiteral("Memo2"));
    QCOMPARE(values.size(), count);
    for (int k = 1; k <= count; ++k) {
        const ReportText &v = *values[k - 1];
        QVERIFY2(v.Text.startsWith(QStringLiteral("[%1]").arg(k)), qPrintable(v.Text));
        QCOMPARE(v.X, 40.0 + 170.0 * ((k - 1) % 4));
        QCOMPARE(v.Y, kTopMargin + kHeaderHeight + kRowHeight * ((k - 1) / 4) + 8.0);
    }

    // The footer follows the last row.
    const double footerTop = kTopMargin + kHeaderHeight + kRowHeight * rows;
    QCOMPARE(textsNamed(page, QStringLiteral("Memo11")).value(0)->Y, footerTop + 24.0);
    QVERIFY(lineNamed(page, QStringLiteral("Line2")));
    QCOMPARE(lineNamed(page, QStringLiteral("Line2"))->Y1, footerTop + 12.0);
    QVERIFY(footerTop + 50.0 <= kPageHeight - kBottomMargin);

    // Every report is one page.
    QCOMPARE(page.PageNumber, 1);
    QCOMPARE(page.TotalPages, 1);
    QCOMPARE(textOf(page, QStringLiteral("Memo8")), QStringLiteral("1 / 1"));
}

void TestReportLayout::headerAndFooterObjectsKeepTheirPlacesAndFonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("text");

    // The header prints at the top margin; the footer below one row of values.
    const double h = kTopMargin;
    const double f = kTopMargin + kHeaderHeight + kRowHeight;
    const QString arial = QStringLiteral("Arial");
    const QString courier = QStringLiteral("Courier New");
    QTest::newRow("title") << "Memo1" << 36.0 << h + 4 << 97.0 << 25.0 << arial << 18.0 << true
                           << false << "Data Report";
    QTest::newRow("describ1, matched without regard to case")
            << "Memo3" << 206.0 << h + 13 << 96.0 << 20.0 << arial << 12.0 << true << false
            << "Quorval for K4417";
    QTest::newRow("page number") << "Memo8" << 475.0 << h + 16 << 247.0 << 18.0 << arial << 10.0
                                 << false << true << "1 / 1";
    QTest::newRow("material") << "Memo4" << 36.0 << h + 55 << 160.0 << 18.0 << courier << 10.0
                              << false << false << "Material: Steel";
    QTest::newRow("scale") << "Memo5" << 220.0 << h + 55 << 160.0 << 18.0 << courier << 10.0
                           << false << false << "Hardness system: HL";
    QTest::newRow("direction") << "Memo6" << 36.0 << h + 80 << 160.0 << 18.0 << courier << 10.0
                               << false << false << "Impact Dir.: Horizon";
    QTest::newRow("probe") << "Memo9" << 220.0 << h + 80 << 160.0 << 18.0 << courier << 10.0
                           << false << false << "Probe Type: G";
    QTest::newRow("impacts") << "Memo10" << 220.0 << h + 105 << 160.0 << 18.0 << courier << 10.0
                             << false << false << "Average: 5";
    QTest::newRow("mean") << "Memo11" << 36.0 << f + 24 << 150.0 << 18.0 << courier << 10.0 << false
                          << false << "Average: 450.0   ";
    QTest::newRow("standard deviation") << "Memo12" << 208.0 << f + 24 << 150.0 << 18.0 << courier
                                        << 10.0 << false << false << "StdDev: 70.7    ";
    QTest::newRow("maximum") << "Memo13" << 380.0 << f + 24 << 150.0 << 18.0 << courier << 10.0
                             << false << false << "Maximum: 500.0   ";
    QTest::newRow("minimum") << "Memo14" << 552.0 << f + 24 << 150.0 << 18.0 << courier << 10.0
                             << false << false << "Minimum: 400.0   ";
}

void TestReportLayout::headerAndFooterObjectsKeepTheirPlacesAndFonts()
{
    QFETCH(QString, name);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(bool, right);
    QFETCH(QString, text);

    auto state = std::make_unique<MainState>();
    Conditions c;
    c.dev = 4; // G
    c.dir = 2; // Horizon
    c.num = 5;
    const ReportPage page = LayoutReport(showGroup(*state, {400.0f, 500.0f}, c), QString());

    const QList<const ReportText *> found = textsNamed(page, name);
    QCOMPARE(found.size(), 1);
    const ReportText &t = *found.first();
    QCOMPARE(t.Text, text);
    QCOMPARE(t.X, x);
    QCOMPARE(t.Y, y);
    QCOMPARE(t.Width, width);
    QCOMPARE(t.Height, height);
    QCOMPARE(t.Font.Family, family);
    QCOMPARE(t.Font.Monospace, family == QLatin1String("Courier New"));
    QCOMPARE(t.Font.PointSize, points);
    QCOMPARE(t.Font.Bold, bold);
    QCOMPARE(t.Align, right ? ReportAlign::Right : ReportAlign::Left);
    QCOMPARE(t.FitsText, true);
    QCOMPARE(t.BottomLine, 0.0);
}

void TestReportLayout::valuesAreUnderlinedCourierRightAligned()
{
    auto state = std::make_unique<MainState>();
    const ReportPage page = LayoutReport(showGroup(*state, ascending(6)), QString());
    for (const ReportText *v : textsNamed(page, QStringLiteral("Memo2"))) {
        QCOMPARE(v->Width, 128.0);
        QCOMPARE(v->Height, 18.0);
        QCOMPARE(v->Font.Family, QStringLiteral("Courier New"));
        QCOMPARE(v->Font.PointSize, 10.0);
        QCOMPARE(v->Font.Bold, false);
        QCOMPARE(v->Align, ReportAlign::Right);
        QCOMPARE(v->FitsText, false);
        QCOMPARE(v->BottomLine, 1.0);
    }

    // The two rules span the printable width, 2 units thick: one ends the header, one opens
    // the footer below the two rows.
    QCOMPARE(page.Lines.size(), std::size_t(2));
    const ReportLine expected1 {QStringLiteral("Line1"), 36.0, kTopMargin + 138.0, 722.0,
                                kTopMargin + 138.0,      2.0};
    const double footerTop = kTopMargin + kHeaderHeight + 2 * kRowHeight;
    const ReportLine expected2 {QStringLiteral("Line2"), 36.0, footerTop + 12.0, 722.0,
                                footerTop + 12.0,        2.0};
    QVERIFY(*lineNamed(page, QStringLiteral("Line1")) == expected1);
    QVERIFY(*lineNamed(page, QStringLiteral("Line2")) == expected2);
    QCOMPARE(page.Margins, (ReportMargins {36.0, 54.0, 36.0, 54.0}));
    QCOMPARE(page.Width, 758.0);
}

void TestReportLayout::valueTextsCarryTheirNumberAndOneDecimal_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("value 1") << 1 << 512.3f << "[1]   512.3";
    QTest::newRow("value 12") << 12 << 98.0f << "[12]    98.0";
    QTest::newRow("zero from a conversion") << 3 << 0.0f << "[3]     0.0";
    QTest::newRow("rounded to one decimal") << 32 << 1234.56f << "[32]  1234.6";
    QTest::newRow("wider than eight") << 2 << 123456.7f << "[2]123456.7";
}

void TestReportLayout::valueTextsCarryTheirNumberAndOneDecimal()
{
    QFETCH(int, number);
    QFETCH(float, value);
    QFETCH(QString, expected);

    QList<float> values = ascending(number);
    values[number - 1] = value;
    auto state = std::make_unique<MainState>();
    const ReportPage page = LayoutReport(showGroup(*state, values), QString());
    const QList<const ReportText *> printed = textsNamed(page, QStringLiteral("Memo2"));
    QCOMPARE(printed.size(), number);
    QCOMPARE(printed.last()->Text, expected);
}

void TestReportLayout::statisticsArePaddedToEightCharacters_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("mean");
    QTest::addColumn<QString>("sdev");
    QTest::addColumn<QString>("max");
    QTest::addColumn<QString>("min");
    QTest::newRow("512.3") << 512.3f << "Average: 512.3   "
                           << "StdDev: ----    "
                           << "Maximum: 512.3   "
                           << "Minimum: 512.3   ";
    QTest::newRow("zero") << 0.0f << "Average: 0.0     "
                          << "StdDev: ----    "
                          << "Maximum: 0.0     "
                          << "Minimum: 0.0     ";
    QTest::newRow("eight characters, no padding") << 123456.7f << "Average: 123456.7"
                                                  << "StdDev: ----    "
                                                  << "Maximum: 123456.7"
                                                  << "Minimum: 123456.7";
}

void TestReportLayout::statisticsArePaddedToEightCharacters()
{
    QFETCH(float, value);
    QFETCH(QString, mean);
    QFETCH(QString, sdev);
    QFETCH(QString, max);
    QFETCH(QString, min);

    // A one-value group: it has no standard deviation.
    auto state = std::make_unique<MainState>();
    const ReportPage page = LayoutReport(showGroup(*state, {value}), QString());
    QCOMPARE(textOf(page, QStringLiteral("Memo11")), mean);
    QCOMPARE(textOf(page, QStringLiteral("Memo12")), sdev);
    QCOMPARE(textOf(page, QStringLiteral("Memo13")), max);
    QCOMPARE(textOf(page, QStringLiteral("Memo14")), min);
}

void TestReportLayout::conditionLinesNameTheGroupsConditions_data()
{
    QTest::addColumn<int>("dev");
    QTest::addColumn<int>("dir");
    QTest::addColumn<int>("num");
    QTest::addColumn<int>("mat");
    QTest::addColumn<int>("hs");
    QTest::addColumn<QString>("material");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("impacts");

    QTest::newRow("hardness in HL") << 0 << 0 << 3 << 2 << 0 << "Material: STAIN. Steel"
                                    << "Hardness system: HL"
                                    << "Impact Dir.: Down"
                                    << "Probe Type: D"
                                    << "Average: 3";
    QTest::newRow("hardness in HV") << 1 << 1 << 10 << 0 << 1 << "Material: Steel"
                                    << "Hardness system: HV"
                                    << "Impact Dir.: 45°Down"
                                    << "Probe Type: DC"
                                    << "Average: 10";
    QTest::newRow("tensile strength takes the strength materials")
            << 2 << 3 << 32 << 0 << 7 << "Material: Mild Steel"
            << "Hardness system: σb"
            << "Impact Dir.: 45°Up"
            << "Probe Type: D+15"
            << "Average: 32";
    QTest::newRow("material 9 has no English name") << 6 << 5 << 1 << 9 << 0 << "Material: "
                                                    << "Hardness system: HL"
                                                    << "Impact Dir.: Auto"
                                                    << "Probe Type: E"
                                                    << "Average: 1";
    QTest::newRow("codes outside the tables print empty names")
            << 9 << 9 << 5 << 12 << 0 << "Material: "
            << "Hardness system: HL"
            << "Impact Dir.: "
            << "Probe Type: "
            << "Average: 5";
}

void TestReportLayout::conditionLinesNameTheGroupsConditions()
{
    QFETCH(int, dev);
    QFETCH(int, dir);
    QFETCH(int, num);
    QFETCH(int, mat);
    QFETCH(int, hs);
    QFETCH(QString, material);
    QFETCH(QString, scale);
    QFETCH(QString, direction);
    QFETCH(QString, probe);
    QFETCH(QString, impacts);

    auto state = std::make_unique<MainState>();
    const Conditions c {uint8_t(dev), uint8_t(dir), uint8_t(num), uint8_t(mat), uint8_t(hs)};
    const ReportPage page = LayoutReport(showGroup(*state, {400.0f, 500.0f}, c), QString());
    QCOMPARE(textOf(page, QStringLiteral("Memo4")), material);
    QCOMPARE(textOf(page, QStringLiteral("Memo5")), scale);
    QCOMPARE(textOf(page, QStringLiteral("Memo6")), direction);
    QCOMPARE(textOf(page, QStringLiteral("Memo9")), probe);
    QCOMPARE(textOf(page, QStringLiteral("Memo10")), impacts);
}

void TestReportLayout::hvGroupPrintsHvValuesAndStatistics()
{
    // Probe D, steel, HV: the buffer keeps HL, the report prints the converted values.
    auto state = std::make_unique<MainState>();
    Conditions c;
    c.hs = 1;
    const TDataGroup &cur = showGroup(*state, {500.0f, 600.0f, 700.0f}, c);
    const ReportPage page = LayoutReport(cur, QString());

    QCOMPARE(state->Buffer.Group(1).Values[1], 500.0f);
    const QList<const ReportText *> values = textsNamed(page, QStringLiteral("Memo2"));
    QCOMPARE(values.size(), 3);
    // 500, 600 and 700 HL are 224.1082, 334.9418 and 481.8431 HV on the given steel curve.
    QCOMPARE(values[0]->Text, QStringLiteral("[1]   224.1"));
    QCOMPARE(values[1]->Text, QStringLiteral("[2]   334.9"));
    QCOMPARE(values[2]->Text, QStringLiteral("[3]   481.8"));
    QCOMPARE(textOf(page, QStringLiteral("Memo11")), QStringLiteral("Average: 347.0   "));
    QCOMPARE(textOf(page, QStringLiteral("Memo13")), QStringLiteral("Maximum: 481.8   "));
    QCOMPARE(textOf(page, QStringLiteral("Memo14")), QStringLiteral("Minimum: 224.1   "));
    QCOMPARE(textOf(page, QStringLiteral("Memo5")), QStringLiteral("Hardness system: HV"));
}

void TestReportLayout::readingsWithoutAResultPrintDashesUnderANote()
{
    // Probe D, Steel, HRC converts from 510 HL: 509.9 and 300 have no result.
    auto state = std::make_unique<MainState>();
    Conditions c;
    c.hs = 3;
    const ReportPage page = LayoutReport(showGroup(*state, {509.9f, 600.0f, 300.0f}, c), QString());
    const QList<const ReportText *> values = textsNamed(page, QStringLiteral("Memo2"));
    QCOMPARE(values.size(), 3);
    QCOMPARE(values[0]->Text, QStringLiteral("[1]    ----"));
    QCOMPARE(values[1]->Text, QStringLiteral("[2]    34.5"));
    QCOMPARE(values[2]->Text, QStringLiteral("[3]    ----"));
    // One reading with a result: no standard deviation, the rest are that reading.
    QCOMPARE(textOf(page, QStringLiteral("Memo11")), QStringLiteral("Average: 34.5    "));
    QCOMPARE(textOf(page, QStringLiteral("Memo12")), QStringLiteral("StdDev: ----    "));
    QCOMPARE(textOf(page, QStringLiteral("Memo14")), QStringLiteral("Minimum: 34.5    "));
    // The note is one line under the header, and the values move down by it.
    const QList<const ReportText *> note = textsNamed(page, QStringLiteral("MemoNote"));
    QCOMPARE(note.size(), 1);
    QCOMPARE(note[0]->Text,
             QStringLiteral("1 of 3 readings inside the range of the HRC curve (510-890 HL)"));
    QVERIFY(note[0]->Y >= kTopMargin + kHeaderHeight);
    QVERIFY(values[0]->Y >= note[0]->Y + note[0]->Height);

    // Every reading inside the range: no note, and the values keep their place.
    const ReportPage inside = LayoutReport(showGroup(*state, {600.0f, 700.0f}, c), QString());
    QVERIFY(textsNamed(inside, QStringLiteral("MemoNote")).isEmpty());
    QCOMPARE(textsNamed(inside, QStringLiteral("Memo2")).value(0)->Y,
             textsNamed(page, QStringLiteral("Memo2")).value(0)->Y - 24.0);
}

void TestReportLayout::groupShownInHlNamesHlWithTheMissingCurve_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("mat");
    QTest::addColumn<int>("hs");
    QTest::addColumn<QString>("material");
    QTest::addColumn<QString>("scale");
    QTest::newRow("HB of steel") << 0 << 0 << 2 << "Material: Steel"
                                 << "Hardness system: HL (no HB curve on this PC)";
    QTest::newRow("strength of Cr steel") << 1 << 2 << 7 << "Material: Cr"
                                          << "Hardness system: HL (no σb curve on this PC)";
}

void TestReportLayout::groupShownInHlNamesHlWithTheMissingCurve()
{
    QFETCH(int, mode);
    QFETCH(int, mat);
    QFETCH(int, hs);
    QFETCH(QString, material);
    QFETCH(QString, scale);

    // The working copy as the core leaves it when this PC lacks the group's curve: the scale
    // still names the curve, the values are the HL readings.
    auto state = std::make_unique<MainState>();
    TDataGroup cur = showGroup(*state, {512.3f, 498.7f, 505.1f});
    cur.Setting.Mode = uint8_t(mode);
    cur.Setting.Mat = uint8_t(mat);
    cur.Setting.HS = uint8_t(hs);
    cur.Curve = TCurveUse::MissingHere;

    const ReportPage page = LayoutReport(cur, QString());
    QCOMPARE(textOf(page, QStringLiteral("Memo4")), material);
    QCOMPARE(textOf(page, QStringLiteral("Memo5")), scale);
    QCOMPARE(textsNamed(page, QStringLiteral("Memo2")).value(0)->Text,
             QStringLiteral("[1]   512.3"));
    QCOMPARE(textOf(page, QStringLiteral("Memo11")), QStringLiteral("Average: 505.4   "));
}

void TestReportLayout::printingTwiceGivesIdenticalPagesNumberedFromOne()
{
    auto state = std::make_unique<MainState>();
    const TDataGroup first = showGroup(*state, ascending(7));
    const ReportPage once = LayoutReport(first, QStringLiteral("12/03/2024"));

    // Another group printed in between changes nothing of the next print of the first.
    LayoutReport(showGroup(*state, ascending(32)), QStringLiteral("01/01/2025"));
    const ReportPage twice = LayoutReport(first, QStringLiteral("12/03/2024"));

    QVERIFY(once == twice);
    const QList<const ReportText *> values = textsNamed(twice, QStringLiteral("Memo2"));
    QCOMPARE(values.size(), 7);
    QCOMPARE(values.first()->Text, QStringLiteral("[1]   401.0"));
    QCOMPARE(values.last()->Text, QStringLiteral("[7]   407.0"));
    QCOMPARE(textOf(twice, QStringLiteral("Memo8")), QStringLiteral("1 / 1"));
}

void TestReportLayout::timeLinePrintsTheGroupsDateNotTheClock()
{
    auto state = std::make_unique<MainState>();
    TDataGroup group = showGroup(*state, {450.0f});
    // Measured on 12 March 2024 at 18:00.
    group.Setting.Time = DateToDays(2024, 3, 12) + 0.75;

    const QString date = ReportDateText(group.Setting.Time);
    QCOMPARE(date, QLocale::system().toString(QDate(2024, 3, 12), QLocale::ShortFormat));
    const ReportPage page = LayoutReport(group, date);
    QCOMPARE(textOf(page, QStringLiteral("Memo7")), QStringLiteral("Time: ") + date);
    QVERIFY(!textOf(page, QStringLiteral("Memo7"))
                     .contains(QLocale::system().toString(QDate::currentDate(),
                                                          QLocale::ShortFormat)));
}

void TestReportLayout::dayCountsNoCalendarHoldsPrintNoDate_data()
{
    QTest::addColumn<double>("days");
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
    QTest::newRow("far beyond any calendar") << 1.0e300;
}

void TestReportLayout::dayCountsNoCalendarHoldsPrintNoDate()
{
    QFETCH(double, days);
    QCOMPARE(ReportDateText(days), QString());
}

namespace {

TGroupInfo identification(const char *part, const char *lot, const char *location,
                          const char *operatorName, const char *note)
{
    TGroupInfo info;
    info.Part = part;
    info.Lot = lot;
    info.Location = location;
    info.Operator = operatorName;
    info.Note = note;
    // Neither is printed.
    info.SavedAt = "2024-03-12T10:00:00Z";
    info.Record = 7;
    return info;
}

} // namespace

void TestReportLayout::identificationPrintsTheFilledFieldsOnLinesUnderTheHeader_data()
{
    QTest::addColumn<TGroupInfo>("info");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("none filled in") << identification("", "", "", "", "") << QStringList {};
    QTest::newRow("every field") << identification("4711-B", "H2231", "Hall 3", "K. Müller",
                                                   "ground first")
                                 << QStringList {"Part: 4711-B", "Lot: H2231", "Location: Hall 3",
                                                 QString::fromUtf8("Operator: K. Müller"),
                                                 "Note: ground first"};
    QTest::newRow("lot and a note of two lines")
            << identification("", "H2231", "", "", "ground\nfirst")
            << QStringList {"Lot: H2231", "Note: ground", "first"};
}

void TestReportLayout::identificationPrintsTheFilledFieldsOnLinesUnderTheHeader()
{
    QFETCH(TGroupInfo, info);
    QFETCH(QStringList, lines);
    // Readings outside the HRC curve's range: the line about them follows the identification.
    auto state = std::make_unique<MainState>();
    Conditions c;
    c.hs = 3;
    const TDataGroup &cur = showGroup(*state, {509.9f, 600.0f, 700.0f, 710.0f, 720.0f}, c);
    const ReportPage plain = LayoutReport(cur, QStringLiteral("12/03/2024"));
    const ReportPage page = LayoutReport(cur, QStringLiteral("12/03/2024"), info);
    const QList<const ReportText *> printed = textsNamed(page, QStringLiteral("MemoInfo"));
    QStringList texts;
    for (const ReportText *t : printed)
        texts << t->Text;
    QCOMPARE(texts, lines);
    if (lines.isEmpty()) {
        // Nothing filled in: the page of a group without identification, to the unit.
        QVERIFY(page == plain);
        return;
    }
    // One line each, in Courier 10 pt at the left margin, from the header's end downwards.
    double y = kTopMargin + kHeaderHeight;
    for (const ReportText *t : printed) {
        QVERIFY2(t->Y >= y, qPrintable(t->Text));
        QCOMPARE(t->X, 36.0);
        QCOMPARE(t->Font.Family, QStringLiteral("Courier New"));
        QCOMPARE(t->Font.PointSize, 10.0);
        y = t->Y + t->Height;
    }
    // Everything below moves down by the lines, and nothing else changes.
    const double shift = 20.0 * double(lines.size()) + 6.0;
    QCOMPARE(textsNamed(page, QStringLiteral("MemoNote")).value(0)->Y,
             textsNamed(plain, QStringLiteral("MemoNote")).value(0)->Y + shift);
    QVERIFY(textsNamed(page, QStringLiteral("MemoNote")).value(0)->Y >= y);
    QCOMPARE(textsNamed(page, QStringLiteral("Memo2")).value(0)->Y,
             textsNamed(plain, QStringLiteral("Memo2")).value(0)->Y + shift);
    QCOMPARE(lineNamed(page, QStringLiteral("Line2"))->Y1,
             lineNamed(plain, QStringLiteral("Line2"))->Y1 + shift);
    QCOMPARE(textOf(page, QStringLiteral("Memo4")), textOf(plain, QStringLiteral("Memo4")));
    QCOMPARE(page.Texts.size(), plain.Texts.size() + std::size_t(lines.size()));
}

void TestReportLayout::aLongNoteIsWrappedAndCutShortOnTheOnePage()
{
    // 500 characters of words, and every other field at its longest.
    QString words;
    while (words.size() < 495)
        words += QStringLiteral("abrasion ");
    words = words.left(500);
    const std::string longest(64, 'W');
    TGroupInfo info = identification(longest.c_str(), longest.c_str(), longest.c_str(),
                                     longest.c_str(), "");
    info.Note = words.toStdString();
    auto state = std::make_unique<MainState>();
    Conditions c;
    c.hs = 3;
    QList<float> values = ascending(32);
    values[0] = 300.0f; // no result: the range line too
    const ReportPage page = LayoutReport(showGroup(*state, values, c), QString(), info);
    const QList<const ReportText *> lines = textsNamed(page, QStringLiteral("MemoInfo"));
    // Four fields, then the note in lines of at most 88 characters broken at blanks.
    QVERIFY(lines.size() > 4 + 5);
    QString joined;
    for (qsizetype k = 4; k < lines.size(); ++k) {
        QVERIFY2(lines[k]->Text.size() <= 88, qPrintable(lines[k]->Text));
        QVERIFY2(!lines[k]->Text.startsWith(' '), qPrintable(lines[k]->Text));
        joined += (k > 4 ? QStringLiteral(" ") : QString()) + lines[k]->Text;
    }
    QCOMPARE(joined.simplified(), (QStringLiteral("Note: ") + words).simplified());

    // A note of many short lines stops after 12 of them, the last cut short.
    info.Note.clear();
    for (int k = 1; k <= 40; ++k)
        info.Note += "line " + std::to_string(k) + "\n";
    const ReportPage many = LayoutReport(showGroup(*state, values, c), QString(), info);
    const QList<const ReportText *> cut = textsNamed(many, QStringLiteral("MemoInfo"));
    QCOMPARE(cut.size(), 4 + 12);
    QCOMPARE(cut[4]->Text, QStringLiteral("Note: line 1"));
    QCOMPARE(cut.last()->Text, QStringLiteral("line 12..."));
    // The footer still ends inside the bottom margin.
    for (const ReportPage *p : {&page, &many}) {
        const ReportText *min = textsNamed(*p, QStringLiteral("Memo14")).value(0);
        QVERIFY(min->Y + min->Height <= kPageHeight - kBottomMargin);
        QCOMPARE(p->TotalPages, 1);
    }
}

QTEST_APPLESS_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
