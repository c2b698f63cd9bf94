// SPDX-License-Identifier: GPL-3.0-or-later
#include <CsvExport.h>
#include <DateTime.h>

#include <QTest>

#include <clocale>

namespace {

// Builds a group whose readings fill Values[1..n] (index 0 is left alone), with Count and
// Setting.Num both set to n. The time lands 0.6 of a day into the last day of 2007, so every row's
// date column reads 2007-12-31.
TDataGroup group(uint8_t dev, uint8_t mat, uint8_t hs, std::initializer_list<float> values)
{
    TDataGroup g;
    g.State = 1;
    g.Count = uint8_t(values.size());
    g.Setting.Dev = dev;
    g.Setting.Mat = mat;
    g.Setting.HS = hs;
    g.Setting.Dir = 1;
    g.Setting.Num = g.Count;
    g.Setting.Time = DateToDays(2007, 12, 31) + 0.6;
    // Readings start at index 1, matching the 1-based reading column of the CSV rows.
    int k = 1;
    for (float v : values)
        g.Values[std::size_t(k++)] = v;
    return g;
}

// The writer returns UTF-8 bytes; decoding them lets the comparisons treat "°" and "ü" as single
// characters.
QString text(const std::string &s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

} // namespace

class TestCsv : public QObject
{
    Q_OBJECT

private slots:
    void writesTheHeaderRowExactly();
    void writesOneRowPerReadingInTheGroupsScale();
    void writesHlGroupsWithTheirReadingsAsValues();
    void namesHlForAGroupWhoseCurveThisPcLacks();
    void leavesEveryStatisticEmptyWithoutAResult();
    void quotesFieldsAsRfc4180Wants_data();
    void quotesFieldsAsRfc4180Wants();
    void keepsTheDotWhateverTheLocale();
    void writesNothingForAGroupWithoutReadings();
    void writesTheIdentificationInTheLastFiveColumns();
};

// The header, like every row, ends in CR LF.
void TestCsv::writesTheHeaderRowExactly()
{
    // The 13 columns first, as they always were; the identification after them.
    QCOMPARE(text(CsvHeaderRow()),
             QString("group,reading,date,probe,direction,material,scale,hl,value,average,stddev,"
                     "maximum,minimum,part,lot,location,operator,note\r\n"));
}

void TestCsv::writesOneRowPerReadingInTheGroupsScale()
{
    // Probe D, Steel, HRC: 509.9 lies below the curve's range, so it has no value in HRC (an
    // empty field) and counts in no statistic.
    const auto rows = text(CsvGroupRows(7, group(0, 0, 3, {509.9f, 510.0f, 600.0f}))).split("\r\n");
    // Three readings give three rows. The final CR LF leaves an empty fourth piece after the
    // split, which the next line checks.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[3], QString());
    // Every row of a group carries the group's statistics. These come from the two readings that
    // have an HRC value. The average is (20.00229 + 34.5029) / 2 = 27.2526, and the sample
    // deviation is 14.50061 / sqrt(2) = 10.2535.
    QCOMPARE(rows[0],
             QString("7,1,2007-12-31,D,45°Down,Steel,HRC,509.9,,27.252594,10.253479,34.5029,"
                     "20.00229,,,,,"));
    // Fields 0 to 8 run from the group number to the value; 510.0, at the curve's lower end,
    // already gets a value.
    QCOMPARE(rows[1].section(',', 0, 8),
             QString("7,2,2007-12-31,D,45°Down,Steel,HRC,510.0,20.00229"));
    // Fields 7 and 8 are the hl reading and its HRC value.
    QCOMPARE(rows[2].section(',', 7, 8), QString("600.0,34.5029"));
}

void TestCsv::writesHlGroupsWithTheirReadingsAsValues()
{
    // Scale 0 is HL, so each value is its reading. The deviation of 400 and 500 is 50 * sqrt(2) =
    // 70.71068.
    const auto rows = text(CsvGroupRows(1, group(6, 9, 0, {400.0f, 500.0f}))).split("\r\n");
    // Material 9 has no English name: an empty field.
    QCOMPARE(rows[0], QString("1,1,2007-12-31,E,45°Down,,HL,400.0,400,450,70.71068,500,400,,,,,"));
    QCOMPARE(rows[1], QString("1,2,2007-12-31,E,45°Down,,HL,500.0,500,450,70.71068,500,400,,,,,"));
}

// Although the group's scale is HB, the expected row shows HL in the scale column and the readings
// as values.
void TestCsv::namesHlForAGroupWhoseCurveThisPcLacks()
{
    // Probe G, GC. Iron, HB: listed, but without coefficients on this PC.
    const auto rows = text(CsvGroupRows(3, group(4, 3, 2, {450.5f}))).split("\r\n");
    // One reading: no standard deviation.
    QCOMPARE(rows[0],
             QString("3,1,2007-12-31,G,45°Down,GC. Iron,HL,450.5,450.5,450.5,,450.5,450.5,,,,,"));
}

void TestCsv::leavesEveryStatisticEmptyWithoutAResult()
{
    // Probe D, Steel, HRC: both readings lie below 510 HL.
    const auto rows = text(CsvGroupRows(2, group(0, 0, 3, {300.0f, 509.9f}))).split("\r\n");
    // With no convertible reading, the value and all four statistics stay empty, as do the five
    // identification fields.
    QCOMPARE(rows[0], QString("2,1,2007-12-31,D,45°Down,Steel,HRC,300.0,,,,,,,,,,"));
    QCOMPARE(rows[1], QString("2,2,2007-12-31,D,45°Down,Steel,HRC,509.9,,,,,,,,,,"));
}

// A field is quoted when it holds a comma, a quote or a line break; an inner quote is doubled, so
// a "b" becomes "a ""b""" inside quotes. An empty field stays unquoted.
void TestCsv::quotesFieldsAsRfc4180Wants_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "Steel"
                           << "Steel";
    QTest::newRow("comma") << "Cr, Ni"
                           << "\"Cr, Ni\"";
    QTest::newRow("quote") << "a \"b\""
                           << "\"a \"\"b\"\"\"";
    QTest::newRow("line break") << "a\nb"
                                << "\"a\nb\"";
    QTest::newRow("empty") << ""
                           << "";
}

void TestCsv::quotesFieldsAsRfc4180Wants()
{
    QFETCH(QString, field);
    QFETCH(QString, written);
    QCOMPARE(text(CsvField(field.toStdString())), written);
}

void TestCsv::keepsTheDotWhateverTheLocale()
{
    // Tries a locale whose decimal separator is a comma; where it is missing, only LC_NUMERIC is
    // changed instead.
    const char *german = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!german)
        german = std::setlocale(LC_NUMERIC, "C.UTF-8");
    const auto rows = text(CsvGroupRows(1, group(0, 0, 1, {500.0f})));
    // The locale is restored before any check, so a failing check cannot leave later tests in the
    // German locale.
    std::setlocale(LC_ALL, "C");
    QVERIFY(rows.contains(",500.0,224.10817,"));
    // Unlike the hl column, which keeps one decimal as in "500.0", ShortestDecimal drops a zero
    // fraction: 3000.0f gives "3000".
    QCOMPARE(text(ShortestDecimal(954.9527f)), QString("954.9527"));
    QCOMPARE(text(ShortestDecimal(0.1f)), QString("0.1"));
    QCOMPARE(text(ShortestDecimal(3000.0f)), QString("3000"));
}

void TestCsv::writesNothingForAGroupWithoutReadings()
{
    // A group with Count 0 gives not even an empty line.
    QVERIFY(CsvGroupRows(1, group(0, 0, 1, {})).empty());
}

void TestCsv::writesTheIdentificationInTheLastFiveColumns()
{
    TGroupInfo info;
    info.Part = "4711-B";
    info.Lot = "H2231, second shift";
    info.Location = "Hall \"C\"";
    info.Operator = "K. Müller";
    info.Note = "rework\nafter grinding";
    info.Record = 12;
    // This is the four-argument form, which takes the curves and the group's identification.
    const QString rows
            = text(CsvGroupRows(1, group(6, 9, 0, {400.0f, 500.0f}), BuiltInCurves(), info));
    // Every reading of the group carries it, quoted where a field needs it; the note keeps its
    // line break inside its quotes, and the record number is no column.
    const QString identification
            = QString::fromUtf8("4711-B,\"H2231, second shift\",\"Hall \"\"C\"\"\",K. "
                                "Müller,\"rework\nafter grinding\"");
    // The whole output is compared: two rows, each followed by the same five identification fields
    // and CR LF.
    QCOMPARE(rows, "1,1,2007-12-31,E,45°Down,,HL,400.0,400,450,70.71068,500,400," + identification
                           + "\r\n1,2,2007-12-31,E,45°Down,,HL,500.0,500,450,70.71068,500,400,"
                           + identification + "\r\n");
}

QTEST_APPLESS_MAIN(TestCsv)
#include "tst_csv.moc"
