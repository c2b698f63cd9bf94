// SPDX-License-Identifier: GPL-3.0-or-later
// The Excel workbook as a spreadsheet shows it, read back with openpyxl: "Readings" cell by cell
// against the CSV, "Groups" against the window's statistics, "Statistics" against the lot's
// figures with its charts' ranges, sheets that go on when full, the words of a Chinese run,
// column widths, the document's properties, and numbers whatever the locale.

#include <fakes/ScopedChinese.h>
#include <fakes/WorkbookReader.h>

#include <CsvExport.h>
#include <CurrentGroup.h>
#include <DateTime.h>
#include <LotStatistics.h>
#include <Texts.h>
#include <Workbook.h>

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

// Test conditions, restated: probe D 0, E 6, G 4; Steel 0, GC. Iron 3, NC. Iron 4; HL 0, HV 1,
// HB 2, HRC 3.
constexpr uint8_t kProbeD = 0;
constexpr uint8_t kProbeE = 6;
constexpr uint8_t kProbeG = 4;
constexpr uint8_t kSteel = 0;
constexpr uint8_t kGreyIron = 3;
constexpr uint8_t kNodularIron = 4;
constexpr uint8_t kHL = 0;
constexpr uint8_t kHV = 1;
constexpr uint8_t kHB = 2;
constexpr uint8_t kHRC = 3;

// Curve 42 (probe G, GC. Iron, HB) from an operator: HB = 0.3 x HL from 400 to 600 HL. Curve
// 43 (probe G, NC. Iron, HB) stays without coefficients on this PC.
const CurveSet &curves()
{
    static const CurveSet set = [] {
        CurveSet s;
        s.Install("lab.csv", "curve 42, coefficients, 400, 600, 0, 0.3, 0, 0, 0\n");
        return s;
    }();
    return set;
}

struct Group
{
    int64_t Number = 0;
    TDataGroup Record;
    TGroupInfo Info;
};

Group group(int64_t number, uint8_t dev, uint8_t mat, uint8_t hs, std::vector<float> readings,
            double day = DateToDays(2026, 3, 12) + 0.4)
{
    Group g;
    g.Number = number;
    g.Record.State = 2;
    g.Record.Count = uint8_t(readings.size());
    g.Record.Setting.Dev = dev;
    g.Record.Setting.Mat = mat;
    g.Record.Setting.HS = hs;
    g.Record.Setting.Mode = hs == 7 ? 1 : 0;
    g.Record.Setting.Dir = 1;
    g.Record.Setting.Num = uint8_t(readings.size());
    g.Record.Setting.Time = day;
    for (std::size_t k = 0; k < readings.size(); ++k)
        g.Record.Values[k + 1] = readings[k];
    return g;
}

// Groups of every kind the CSV knows: readings outside their curve's range, groups in HL, an
// operator's curve, a curve missing here, a single reading, no readings, texts that a
// spreadsheet would take for formulas, a note of two lines, Chinese words, a number beyond
// int.
std::vector<Group> everyKind()
{
    std::vector<Group> groups;
    // 509.9 HL lies below the HRC curve's range: no value, and no part in the statistics.
    groups.push_back(group(7, kProbeD, kSteel, kHRC, {509.9f, 510.0f, 600.0f, 733.3f}));
    // 562.3 is a float a hair below 562.3: the cell holds 562.3 all the same.
    Group hl = group(8, kProbeE, 9, kHL, {400.0f, 562.3f, 500.0f}, DateToDays(2026, 3, 11));
    hl.Info.Part = "=SUM(A1:A2)";
    hl.Info.Lot = "+49 711";
    hl.Info.Location = "-3 dB";
    hl.Info.Operator = "@home";
    hl.Info.Note = "line one\nline two";
    groups.push_back(hl);
    groups.push_back(group(9, kProbeG, kGreyIron, kHB, {450.0f, 350.0f, 550.0f, 512.5f}));
    groups.push_back(group(10, kProbeG, kNodularIron, kHB, {300.0f, 320.0f}));
    Group one = group(11, kProbeD, kSteel, kHV, {612.5f}, DateToDays(2026, 3, 14));
    one.Info.Part = "零件-甲";
    one.Info.Operator = "K. Meyer";
    groups.push_back(one);
    groups.push_back(group(12, kProbeD, kSteel, kHV, {}));
    groups.push_back(group(4294967297LL, kProbeD, kSteel, kHV, {550.0f, 560.0f, 570.0f}));
    return groups;
}

bool write(const QString &path, const std::vector<Group> &groups, WorkbookOptions options,
           QString *error = nullptr)
{
    WorkbookWriter writer(path, options);
    bool good = writer.open();
    for (const Group &g : groups)
        good = good && writer.addGroup(g.Number, g.Record, g.Info);
    good = good && writer.commit();
    if (error)
        *error = writer.errorString();
    return good;
}

WorkbookOptions options(TLimits limits = {})
{
    WorkbookOptions o;
    o.Curves = &curves();
    o.Limits = limits;
    o.Title = QStringLiteral("Groups of the test");
    return o;
}

double nearest(const QString &decimal)
{
    return ReadCell {QStringLiteral("number"), decimal, {}}.number();
}

// Where a chart's range lies: "Statistics!$C$18:$C$25" as its column and first and last rows,
// counted from 0.
struct Range
{
    int Column = -1;
    int First = -1;
    int Last = -1;
};

Range rangeOf(const QString &reference)
{
    // One cell is named alone: "Statistics!$A$40".
    static const QRegularExpression pattern(
            QStringLiteral("^Statistics!\\$([A-Z]+)\\$(\\d+)(?::\\$([A-Z]+)\\$(\\d+))?$"));
    const auto match = pattern.match(reference);
    if (!match.hasMatch() || (match.hasCaptured(3) && match.captured(1) != match.captured(3)))
        return {};
    int column = 0;
    for (const QChar c : match.captured(1))
        column = column * 26 + (c.unicode() - 'A' + 1);
    const int first = match.captured(2).toInt() - 1;
    return {column - 1, first, match.hasCaptured(4) ? match.captured(4).toInt() - 1 : first};
}

QString letter(int column)
{
    QString name;
    for (++column; column > 0; column = (column - 1) / 26)
        name.prepend(QChar('A' + (column - 1) % 26));
    return name;
}

// The text the window shows for a statistic: one decimal, or nothing.
QString shown(bool present, double value)
{
    return present ? QString::fromStdString(ShownNumber(value)) : QString();
}

// A cell as the spreadsheet shows a number with one decimal.
QString shownCell(const ReadCell &cell)
{
    if (cell.empty())
        return QString();
    if (cell.Format != QLatin1String("0.0"))
        return QStringLiteral("format %1").arg(cell.Format);
    return QString::fromStdString(ShownNumber(cell.number()));
}

} // namespace

class TestWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void readingsHoldTheCsvsRowsWithNumbersAsNumbers();
    void groupsShowTheWindowsStatisticsOfEachGroup();
    void statisticsHoldTheLotsFiguresWithTheirCharts_data();
    void statisticsHoldTheLotsFiguresWithTheirCharts();
    void aFullSheetGoesOnInTheNextWithTheSameHeader();
    void aChineseRunTitlesGroupsAndStatisticsInChinese();
    void columnsAreWideEnoughForWhatTheyHold();
    void propertiesNameTheTitleTheProgramAndTheTime();
    void numbersKeepTheirPointInACommaLocale();
    void aDeviceOrFifoIsRefusedAndAFailedWriteLeavesNothing();
    void theLibrarysOwnFailureLinesStayOffStandardError();
};

void TestWorkbook::readingsHoldTheCsvsRowsWithNumbersAsNumbers()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("groups.xlsx");
    const std::vector<Group> groups = everyKind();
    QString error;
    QVERIFY2(write(path, groups, options(), &error), qPrintable(error));
    const ReadWorkbook book = ReadBackWorkbook(path);
    QVERIFY2(book.Read, qPrintable(book.Error));
    QCOMPARE(book.Sheets, QStringList({"Readings", "Groups", "Statistics"}));

    std::string csv = CsvHeaderRow();
    for (const Group &g : groups)
        csv += CsvGroupRows(g.Number, g.Record, curves(), g.Info);
    const QList<QStringList> table = ParseCsv(QByteArray::fromStdString(csv));
    const ReadSheet &sheet = book.Sheet["Readings"];
    QCOMPARE(CompareWithCsv(sheet, table), QString());
    // The hair below 562.3 is not what the cell holds: the decimal the CSV prints is.
    QCOMPARE(sheet.at(6, 8).number(), 562.3);
    QVERIFY(sheet.at(6, 8).number() != double(562.3f));
    // Texts stay texts, whatever they begin with.
    for (int c = 13; c <= 16; ++c)
        QCOMPARE(sheet.at(5, c).Kind, QStringLiteral("text"));
    QCOMPARE(sheet.at(5, 13).Value, QStringLiteral("=SUM(A1:A2)"));
    QCOMPARE(sheet.at(5, 17).Value, QStringLiteral("line one\nline two"));
    // The title row stays in sight and carries the filter over every row.
    QCOMPARE(sheet.Freeze, QStringLiteral("A2"));
    QCOMPARE(sheet.Filter, QStringLiteral("A1:R%1").arg(table.size()));
}

void TestWorkbook::groupsShowTheWindowsStatisticsOfEachGroup()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("groups.xlsx");
    const std::vector<Group> groups = everyKind();
    QVERIFY(write(path, groups, options()));
    const ReadWorkbook book = ReadBackWorkbook(path);
    QVERIFY2(book.Read, qPrintable(book.Error));
    const ReadSheet &sheet = book.Sheet["Groups"];
    QStringList titles;
    for (const ReadCell &cell : sheet.Rows.value(0))
        titles << cell.Value;
    QCOMPARE(titles,
             QStringList({"Group", "Date", "Probe", "Direction", "Material", "Scale", "Readings",
                          "With a result", "Mean", "Standard deviation", "Minimum", "Maximum",
                          "Range", "Part", "Lot", "Location", "Operator", "Note"}));
    QCOMPARE(sheet.Rows.size(), int(groups.size()) + 1);
    QCOMPARE(sheet.Freeze, QStringLiteral("A2"));
    QCOMPARE(sheet.Filter, QStringLiteral("A1:R%1").arg(groups.size() + 1));
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const Group &g = groups[i];
        const int row = int(i) + 1;
        // What the window shows for the group on show.
        const TDataGroup window = MakeShownGroup(g.Record, curves());
        QCOMPARE(sheet.at(row, 0).number(), double(g.Number));
        QCOMPARE(sheet.at(row, 1).Kind, QStringLiteral("date"));
        QCOMPARE(sheet.at(row, 2).Value, TranslatedName(TNameTable::Probe, window.Setting.Dev));
        QCOMPARE(sheet.at(row, 4).Value,
                 TranslatedMaterial(window.Setting.Mode, window.Setting.Mat));
        QCOMPARE(sheet.at(row, 6).number(), double(g.Record.Count));
        QCOMPARE(sheet.at(row, 7).number(), double(window.WithResult));
        QCOMPARE(shownCell(sheet.at(row, 8)), shown(window.HasStatistics(), window.Average));
        QCOMPARE(shownCell(sheet.at(row, 9)), shown(window.HasStdDev(), window.StdDev));
        QCOMPARE(shownCell(sheet.at(row, 10)), shown(window.HasStatistics(), window.Minimum));
        QCOMPARE(shownCell(sheet.at(row, 11)), shown(window.HasStatistics(), window.Maximum));
        QCOMPARE(shownCell(sheet.at(row, 12)),
                 shown(window.HasStatistics(), window.Maximum - window.Minimum));
        // Each figure is the decimal the CSV prints of it, only shown with one decimal.
        if (window.HasStatistics())
            QCOMPARE(sheet.at(row, 8).number(),
                     nearest(QString::fromStdString(ShortestDecimal(window.Average))));
        QCOMPARE(sheet.at(row, 13).Value, QString::fromStdString(g.Info.Part));
    }
    // The operator's curve and the curve missing here, as the window names them.
    QCOMPARE(sheet.at(3, 5).Value, QStringLiteral("HB (operator curve, lab.csv line 1)"));
    QCOMPARE(sheet.at(4, 5).Value, QStringLiteral("HL"));
    // A group beyond int keeps its number.
    QCOMPARE(sheet.at(7, 0).number(), 4294967297.0);
}

void TestWorkbook::statisticsHoldTheLotsFiguresWithTheirCharts_data()
{
    QTest::addColumn<TLimits>("limits");
    QTest::newRow("no limits") << TLimits {};
    // HV limits: they judge the HV section, whose run chart draws them.
    QTest::newRow("HV limits") << TLimits {true, 565.0f, 555.0f, kHV};
}

void TestWorkbook::statisticsHoldTheLotsFiguresWithTheirCharts()
{
    QFETCH(TLimits, limits);
    QTemporaryDir dir;
    const QString path = dir.filePath("groups.xlsx");
    const std::vector<Group> groups = everyKind();
    QVERIFY(write(path, groups, options(limits)));
    const ReadWorkbook book = ReadBackWorkbook(path);
    QVERIFY2(book.Read, qPrintable(book.Error));
    const ReadSheet &sheet = book.Sheet["Statistics"];

    // The lot as the lot report makes it.
    std::vector<TLotGroup> lotGroups;
    for (const Group &g : groups) {
        TLotGroup lg;
        lg.Number = int(g.Number);
        lg.Record = g.Record;
        lotGroups.push_back(lg);
    }
    const TLot lot = MakeLot(lotGroups, curves(), limits);
    QCOMPARE(int(lot.Sections.size()), 5); // HL, HV, HB, HRC, and HL for want of a curve
    int charts = 0;
    for (std::size_t s = 0; s < lot.Sections.size(); ++s) {
        const TLotSection &section = lot.Sections[s];
        const TLotStatistics &st = section.Statistics;
        // The band of the section: its heading, then a label and its figure a row.
        int band = -1;
        for (int c = 0; c < sheet.Rows.value(0).size(); ++c) {
            const QString heading = sheet.at(0, c).Value;
            const QString scale = TranslatedName(TNameTable::Scale, section.Scale);
            if (section.CurveMissing ? heading.contains("curve is missing")
                                     : heading == QStringLiteral("Statistics in %1").arg(scale))
                band = c;
        }
        QVERIFY2(band >= 0, qPrintable(QString::number(s)));
        QMap<QString, ReadCell> figures;
        for (int row = 1; row < 16; ++row)
            figures.insert(sheet.at(row, band).Value, sheet.at(row, band + 1));
        QCOMPARE(figures["Groups"].number(), double(st.Groups));
        QCOMPARE(figures["Readings"].number(), double(st.Readings));
        QCOMPARE(figures["Readings without a result"].number(), double(st.WithoutResult));
        // The lot's own doubles, shown with the report's one decimal.
        QCOMPARE(figures["Mean"].empty(), !st.HasStatistics());
        if (st.HasStatistics()) {
            QCOMPARE(figures["Mean"].number(), st.Mean);
            QCOMPARE(figures["Mean"].Format, QStringLiteral("0.0"));
            QCOMPARE(figures["Minimum"].number(), st.Minimum);
            QCOMPARE(figures["Maximum"].number(), st.Maximum);
            QCOMPARE(figures["Range"].number(), st.Range);
        }
        QCOMPARE(figures["Standard deviation"].empty(), !st.HasStdDev());
        if (st.HasStdDev())
            QCOMPARE(figures["Standard deviation"].number(), st.StdDev);
        QCOMPARE(figures["Verdict"].Value,
                 QString::fromStdString(English(LotVerdictText(section))));
        QCOMPARE(figures["Limits"].Value, QString::fromStdString(English(LotLimitsText(lot))));
        QCOMPARE(figures["Readings outside the limits"].empty(), !section.LimitsApply);
        if (section.LimitsApply)
            QCOMPARE(figures["Readings outside the limits"].number(), double(st.Outside));

        // The charts beside the band, their data the band's own rows.
        QList<QJsonObject> own;
        for (const QJsonValue &chart : sheet.Charts) {
            const QJsonObject c = chart.toObject();
            if (c.value("column").toInt() > band && c.value("column").toInt() < band + 16)
                own << c;
        }
        if (!st.HasStatistics()) {
            QCOMPARE(own.size(), 0);
            continue;
        }
        QCOMPARE(own.size(), 2);
        const QJsonObject histogram = own[0].value("kind") == "BarChart" ? own[0] : own[1];
        const QJsonObject run = own[0].value("kind") == "LineChart" ? own[0] : own[1];
        QCOMPARE(histogram.value("kind").toString(), QStringLiteral("BarChart"));
        QCOMPARE(run.value("kind").toString(), QStringLiteral("LineChart"));
        QCOMPARE(histogram.value("title").toString(),
                 QStringLiteral("Histogram of the readings in %1")
                         .arg(TranslatedName(TNameTable::Scale, section.Scale)));
        const QJsonArray bins = histogram.value("series").toArray();
        QCOMPARE(bins.size(), 1);
        const Range counts = rangeOf(bins[0].toObject().value("values").toString());
        const Range edges = rangeOf(bins[0].toObject().value("categories").toString());
        QCOMPARE(counts.Last - counts.First + 1, int(section.Histogram.Counts.size()));
        QCOMPARE(edges.First, counts.First);
        for (int i = 0; i < int(section.Histogram.Counts.size()); ++i) {
            QCOMPARE(sheet.at(counts.First + i, counts.Column).number(),
                     double(section.Histogram.Counts[std::size_t(i)]));
            QCOMPARE(ShownNumber(sheet.at(edges.First + i, edges.Column).number()),
                     ShownNumber(section.Histogram.Start + section.Histogram.Width * i));
        }
        const QJsonArray lines = run.value("series").toArray();
        QCOMPARE(lines.size(), section.LimitsApply ? 3 : 1);
        const Range means = rangeOf(lines[0].toObject().value("values").toString());
        const Range numbers = rangeOf(lines[0].toObject().value("categories").toString());
        QCOMPARE(means.Last - means.First + 1, int(section.Run.size()));
        for (int i = 0; i < int(section.Run.size()); ++i) {
            const TLotRunPoint &p = section.Run[std::size_t(i)];
            QCOMPARE(sheet.at(numbers.First + i, numbers.Column).number(),
                     double(groups[std::size_t(p.Group)].Number));
            QCOMPARE(ShownNumber(sheet.at(means.First + i, means.Column).number()),
                     ShownNumber(p.Mean));
        }
        if (section.LimitsApply) {
            QCOMPARE(lines[1].toObject().value("name").toString(), QStringLiteral("Lower limit"));
            const Range lower = rangeOf(lines[1].toObject().value("values").toString());
            QCOMPARE(lower.First, means.First);
            QCOMPARE(sheet.at(lower.First, lower.Column).number(), double(limits.Lower));
            const Range upper = rangeOf(lines[2].toObject().value("values").toString());
            QCOMPARE(sheet.at(upper.Last, upper.Column).number(), double(limits.Upper));
        }
        charts += 2;
    }
    QCOMPARE(sheet.Charts.size(), charts);
}

void TestWorkbook::aFullSheetGoesOnInTheNextWithTheSameHeader()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("groups.xlsx");
    // 23 readings, 10 rows a sheet: three sheets of readings, a group split between two.
    std::vector<Group> groups;
    for (int k = 1; k <= 5; ++k)
        groups.push_back(group(k, kProbeD, kSteel, kHL,
                               std::vector<float>(k == 5 ? 3 : 5, 400.0f + float(k))));
    WorkbookOptions o = options();
    o.ReadingRowsPerSheet = 10;
    QVERIFY(write(path, groups, o));
    const ReadWorkbook book = ReadBackWorkbook(path);
    QVERIFY2(book.Read, qPrintable(book.Error));
    QCOMPARE(book.Sheets,
             QStringList({"Readings", "Readings 2", "Readings 3", "Groups", "Statistics"}));
    QList<QStringList> rows;
    QList<QStringList> headers;
    for (const QString name : {"Readings", "Readings 2", "Readings 3"}) {
        const ReadSheet &sheet = book.Sheet[name];
        QCOMPARE(sheet.Freeze, QStringLiteral("A2"));
        QCOMPARE(sheet.Filter, QStringLiteral("A1:R%1").arg(sheet.Rows.size()));
        for (int r = 0; r < sheet.Rows.size(); ++r) {
            QStringList fields;
            for (const ReadCell &cell : sheet.Rows[r])
                fields << cell.Value;
            (r == 0 ? headers : rows) << fields;
        }
    }
    QCOMPARE(headers[1], headers[0]);
    QCOMPARE(headers[2], headers[0]);
    QCOMPARE(headers[0].first(), QStringLiteral("group"));
    QCOMPARE(rows.size(), 23);
    QCOMPARE(book.Sheet["Readings"].Rows.size(), 11);
    QCOMPARE(book.Sheet["Readings 3"].Rows.size(), 4);
    // Group 3's readings 1 to 5 go on from one sheet to the next, in order.
    for (int r = 0; r < rows.size(); ++r) {
        QCOMPARE(rows[r][0].toDouble(), double(r / 5 + 1));
        QCOMPARE(rows[r][1].toDouble(), double(r % 5 + 1));
    }

    // A sheet holds a row at least, whatever it is asked to hold.
    o.ReadingRowsPerSheet = 0;
    QVERIFY(write(path, {group(1, kProbeD, kSteel, kHL, {400.0f, 410.0f})}, o));
    const ReadWorkbook small = ReadBackWorkbook(path);
    QVERIFY2(small.Read, qPrintable(small.Error));
    QCOMPARE(small.Sheets, QStringList({"Readings", "Readings 2", "Groups", "Statistics"}));
}

void TestWorkbook::aChineseRunTitlesGroupsAndStatisticsInChinese()
{
    const ScopedChinese chinese(true);
    QVERIFY(chinese.ready());
    QTemporaryDir dir;
    const QString path = dir.filePath("groups.xlsx");
    WorkbookOptions o = options();
    o.Names = TNameLanguage::Chinese;
    QVERIFY(write(path, everyKind(), o));
    const ReadWorkbook book = ReadBackWorkbook(path);
    QVERIFY2(book.Read, qPrintable(book.Error));
    // The sheets' names stay, as the CSV's header does.
    QCOMPARE(book.Sheets, QStringList({"Readings", "Groups", "Statistics"}));
    QCOMPARE(book.Sheet["Readings"].at(0, 0).Value, QStringLiteral("group"));
    QCOMPARE(book.Sheet["Readings"].at(0, 17).Value, QStringLiteral("note"));
    // The names in the readings' fields from the Chinese half of the tables, as the window's
    // CSV in Chinese has them.
    QCOMPARE(book.Sheet["Readings"].at(1, 5).Value,
             QString::fromUtf8(TableName(TNameTable::Material, kSteel, TNameLanguage::Chinese)));
    const ReadSheet &groups = book.Sheet["Groups"];
    const char *titles[]
            = {"Group",    "Date",          "Probe", "Direction",          "Material", "Scale",
               "Readings", "With a result", "Mean",  "Standard deviation", "Minimum",  "Maximum",
               "Range",    "Part",          "Lot",   "Location",           "Operator", "Note"};
    for (int c = 0; c < 18; ++c) {
        const QString title = QCoreApplication::translate("WorkbookWriter", titles[c]);
        QVERIFY2(title != QLatin1String(titles[c]), titles[c]);
        QCOMPARE(groups.at(0, c).Value, title);
    }
    QCOMPARE(groups.at(1, 3).Value, TranslatedName(TNameTable::Direction, 1));
    QVERIFY(groups.at(1, 3).Value != QLatin1String(EnglishName(TNameTable::Direction, 1).data()));
    const ReadSheet &statistics = book.Sheet["Statistics"];
    QCOMPARE(statistics.at(0, 0).Value,
             QCoreApplication::translate("LotReport", "Statistics in %1").arg("HL"));
    QVERIFY(!statistics.at(0, 0).Value.startsWith(QLatin1String("Statistics")));
    QCOMPARE(statistics.at(2, 0).Value, QCoreApplication::translate("WorkbookWriter", "Groups"));
    QVERIFY(statistics.Charts.first().toObject().value("title").toString().startsWith(
            QCoreApplication::translate("LotReport", "Histogram of the readings in %1")
                    .section("%1", 0, 0)));
}

void TestWorkbook::columnsAreWideEnoughForWhatTheyHold()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("groups.xlsx");
    std::vector<Group> groups = everyKind();
    groups[0].Info.Location = "Hall 2, bay 14, the press by the north door";
    groups[0].Info.Note = std::string(300, 'n');
    QVERIFY(write(path, groups, options()));
    const ReadWorkbook book = ReadBackWorkbook(path);
    QVERIFY2(book.Read, qPrintable(book.Error));
    for (const QString &name : book.Sheets) {
        const ReadSheet &sheet = book.Sheet[name];
        QMap<int, int> widest;
        for (int r = 0; r < sheet.Rows.size(); ++r) {
            for (int c = 0; c < sheet.Rows[r].size(); ++c) {
                const ReadCell &cell = sheet.Rows[r][c];
                // What the cell shows: a number with its format's decimals, a date as ISO, a
                // text by its characters (a Chinese one twice as wide).
                QString text = cell.Value;
                if (cell.Kind == QLatin1String("number")) {
                    const qsizetype point = cell.Format.indexOf('.');
                    const int places = point < 0 ? 0 : int(cell.Format.size() - point - 1);
                    text = QString::number(cell.number(), 'f', places);
                }
                int width = 0;
                for (const QChar ch : text)
                    width += ch.unicode() >= 0x2E80 ? 2 : 1;
                // The statistics' headings stand over the charts' empty columns.
                if (name == QLatin1String("Statistics") && r == 0)
                    continue;
                widest[c] = std::max(widest[c], width);
            }
        }
        for (auto it = widest.begin(); it != widest.end(); ++it) {
            const double given = sheet.width(letter(it.key()));
            const QString what = QStringLiteral("%1 column %2: %3 for %4")
                                         .arg(name, letter(it.key()))
                                         .arg(given)
                                         .arg(it.value());
            QVERIFY2(given >= std::min(it.value(), 98), qPrintable(what));
            // Never absurdly wide: a 300-character note stops at the widest column.
            QVERIFY2(given <= std::max(it.value(), 10) + 5.0 || given < 101.0, qPrintable(what));
        }
    }
    const double note = book.Sheet["Readings"].width("R");
    QVERIFY2(note >= 100.0 && note < 101.0, qPrintable(QString::number(note)));
}

void TestWorkbook::propertiesNameTheTitleTheProgramAndTheTime()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("groups.xlsx");
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    QVERIFY(write(path, everyKind(), options()));
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
    const ReadWorkbook book = ReadBackWorkbook(path);
    QVERIFY2(book.Read, qPrintable(book.Error));
    QCOMPARE(book.Properties.value("title").toString(), QStringLiteral("Groups of the test"));
    QVERIFY2(QRegularExpression(QStringLiteral("^Quorval \\d+\\.\\d+\\.\\d+$"))
                     .match(book.Properties.value("description").toString())
                     .hasMatch(),
             qPrintable(book.Properties.value("description").toString()));
    const QDateTime created
            = QDateTime::fromString(book.Properties.value("created").toString(), Qt::ISODate);
    QVERIFY2(created >= before && created <= after, qPrintable(created.toString(Qt::ISODate)));
}

void TestWorkbook::numbersKeepTheirPointInACommaLocale()
{
    // A German locale of the test's own (the system may have none generated): numbers printed
    // with a comma there.
    QTemporaryDir dir;
    const QString locales = dir.filePath("locales");
    QDir().mkpath(locales);
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
                    {"-i", "de_DE", "-f", "UTF-8", locales + "/de_DE.UTF-8"});
    if (!localedef.waitForFinished(60000) || localedef.exitCode() > 1)
        QSKIP("localedef could not make a German locale here");
    qputenv("LOCPATH", locales.toLocal8Bit());
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const char *german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // Loaded: the path goes again (glibc keeps 49 bytes of it for each locale made while it is
    // set, which the leak checker of the sanitizer build would name).
    qunsetenv("LOCPATH");
    char printed[32];
    std::snprintf(printed, sizeof printed, "%.1f", 612.5);
    const bool comma = german && QByteArray(printed) == "612,5";
    const QString path = dir.filePath("groups.xlsx");
    const bool written = comma && write(path, everyKind(), options());
    // The C library's numbers on this thread are German again once the workbook is written.
    std::snprintf(printed, sizeof printed, "%.1f", 612.5);
    const QByteArray after(printed);
    std::setlocale(LC_NUMERIC, before.c_str());
    if (!comma)
        QSKIP("the German locale prints no comma here");
    QVERIFY(written);
    QCOMPARE(after, QByteArray("612,5"));
    const ReadWorkbook book = ReadBackWorkbook(path);
    QVERIFY2(book.Read, qPrintable(book.Error));
    std::string csv = CsvHeaderRow();
    for (const Group &g : everyKind())
        csv += CsvGroupRows(g.Number, g.Record, curves(), g.Info);
    QCOMPARE(CompareWithCsv(book.Sheet["Readings"], ParseCsv(QByteArray::fromStdString(csv))),
             QString());
}

void TestWorkbook::aDeviceOrFifoIsRefusedAndAFailedWriteLeavesNothing()
{
    QTemporaryDir dir;
    // A device is no file to put a workbook in.
    WorkbookWriter device(QStringLiteral("/dev/null"), options());
    QVERIFY(!device.open());
    QVERIFY2(device.errorString().contains("only into a file"), qPrintable(device.errorString()));

    // A folder that cannot be written: the old file stays, nothing is added beside it.
    const QString folder = dir.filePath("locked");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/groups.xlsx";
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older workbook");
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    {
        WorkbookWriter locked(path, options());
        const bool opened = locked.open();
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Root writes into any folder; everyone else is told why not.
        if (!opened)
            QVERIFY(!locked.errorString().isEmpty());
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"groups.xlsx"}));

    // A workbook given up half way leaves the old file as it was and nothing beside it.
    {
        WorkbookWriter writer(path, options());
        QVERIFY(writer.open());
        const std::vector<Group> groups = everyKind();
        QVERIFY(writer.addGroup(groups[0].Number, groups[0].Record, groups[0].Info));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"groups.xlsx"}));
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("an older workbook"));
}

void TestWorkbook::theLibrarysOwnFailureLinesStayOffStandardError()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("groups.xlsx");
    WorkbookWriter writer(path, options());
    QVERIFY(writer.open());
    const std::vector<Group> groups = everyKind();
    QVERIFY(writer.addGroup(groups[0].Number, groups[0].Record, groups[0].Info));
    // The file beside the target becomes a folder: the library cannot make the workbook there
    // when it closes it, and says so on standard error in its own words.
    const QStringList beside = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(beside.size(), 1);
    QVERIFY(QFile::remove(dir.filePath(beside[0])));
    QVERIFY(QDir(dir.path()).mkdir(beside[0]));
    // Standard error into a file for the commit.
    QFile caught(dir.filePath("stderr"));
    QVERIFY(caught.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(caught.handle(), STDERR_FILENO);
    const bool committed = writer.commit();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    QVERIFY(!committed);
    QVERIFY2(writer.errorString().contains("Is a directory"), qPrintable(writer.errorString()));
    QVERIFY(caught.seek(0));
    QCOMPARE(caught.readAll(), QByteArray());
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
