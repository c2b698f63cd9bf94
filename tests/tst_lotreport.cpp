// SPDX-License-Identifier: GPL-3.0-or-later
// The lot report: its pages as laid out (page breaking, the header, what is printed once and
// what per group), painted, and read back from its PDF.

#include "fakes/ScopedChinese.h"
#include "fakes/ScratchSettings.h"

#include <CurveSet.h>
#include <DateTime.h>
#include <LabHeader.h>
#include <LotReport.h>
#include <LotStatistics.h>
#include <ReportPainter.h>
#include <ReportPrinting.h>
#include <ReportVariables.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <climits>
#include <map>

// The sheet's printable area, restated: A4 is 758 by 1072 units, with margins of 36 units left
// and right and 54 at the top and bottom.
constexpr double kLeft = 36.0;
// The right and bottom edges are the sheet size less the margin: 758 − 36 = 722 across and 1072 −
// 54 = 1018 down. The checks below test every text against these four bounds.
constexpr double kRight = 722.0;
constexpr double kTop = 54.0;
constexpr double kBottom = 1018.0;
// Test conditions, restated: probe D is 0, Steel 0, HL 0, HV 1.
constexpr uint8_t kHL = 0;
// Scale codes go into `TLotGroup::Record.Setting.HS` and into the last field of `TLimits`. Codes 2
// and 3 appear as plain numbers further down, named HB and HRC by those tests' own comments.
constexpr uint8_t kHV = 1;

namespace {

// Group n of a lot: `count` readings scattered round 560 HL (or given), measured on day n / 10
// after 12 March 2024, in HV unless told.
TLotGroup group(int n, int count, uint8_t hs = kHV, QList<float> readings = {})
{
    // `Number` is the group's index as the caller gives it. The later checks look groups up by
    // zero-based indexes through `LotGroupElementPrefix`.
    TLotGroup g;
    g.Number = n;
    g.Record.State = 2;
    // Explicit readings take precedence over `count`, which is why callers that pass readings give
    // 0 as the count.
    g.Record.Count = uint8_t(readings.isEmpty() ? count : readings.size());
    g.Record.Setting.HS = hs;
    g.Record.Setting.Num = g.Record.Count;
    // Integer division sets the day: groups 1 to 9 share the base day, 10 to 19 fall one day
    // later, and group 25 falls two days later.
    g.Record.Setting.Time = DateToDays(2024, 3, 12) + n / 10;
    // Readings are stored from index 1 up to `Count`. The generated value 540 + (n·7 + k·13) mod
    // 41 lies in 540..580; for example, n = 1, k = 1 gives 20, so 560.
    for (int k = 1; k <= g.Record.Count; ++k)
        g.Record.Values[std::size_t(k)]
                = readings.isEmpty() ? 540.0f + float((n * 7 + k * 13) % 41) : readings[k - 1];
    return g;
}

// A lot of n groups of 32 readings, every fifth in HL so that it has two scales.
TLot lotOf(int n, const TLimits &limits = {})
{
    // Groups are numbered 1..n in lot order. Because `i % 5 == 0` picks HL, `lotOf(5)` has four HV
    // groups and one HL group, and `lotOf(4)` would have a single scale.
    std::vector<TLotGroup> groups;
    for (int i = 1; i <= n; ++i)
        groups.push_back(group(i, 32, i % 5 == 0 ? kHL : kHV));
    return MakeLot(std::move(groups), BuiltInCurves(), limits);
}

LotReportInput inputFor(const TLot &lot)
{
    // The input holds pointers to the lot and the curves, so the lot must outlive every layout
    // call made with this input. Each test keeps its lot as a local for that reason.
    LotReportInput input;
    input.Lot = &lot;
    input.Curves = &BuiltInCurves();
    input.Header.LabName = QStringLiteral("Materials Testing Laboratory Nord");
    input.Header.Address = {QStringLiteral("Hafenstrasse 12"), QStringLiteral("20457 Hamburg")};
    input.Header.Procedure = QStringLiteral("ISO 16859-1");
    return input;
}

// Matches the whole name and returns the texts in the page's order, so a comparison also checks
// how often and in what order a name occurs.
QStringList textsNamed(const ReportPage &page, const QString &name)
{
    QStringList found;
    for (const ReportText &t : page.Texts) {
        if (t.Name == name)
            found << t.Text;
    }
    return found;
}

// Every text of a page whose name begins with prefix.
QStringList textsUnder(const ReportPage &page, const QString &prefix)
{
    QStringList found;
    for (const ReportText &t : page.Texts) {
        if (t.Name.startsWith(prefix))
            found << t.Text;
    }
    return found;
}

// The same over every page.
QStringList textsUnder(const std::vector<ReportPage> &pages, const QString &prefix)
{
    QStringList found;
    for (const ReportPage &page : pages)
        found += textsUnder(page, prefix);
    return found;
}

// The vertical extent of the elements of one group on a page: top and bottom.
struct Extent
{
    // The sentinels keep `any()` false until an element is found. A single text with its top at Y
    // and bottom at Y + Height then makes bottom ≥ top.
    double top = 1e9;
    double bottom = -1e9;
    bool any() const { return bottom >= top; }
};

Extent extentOf(const ReportPage &page, const QString &prefix)
{
    Extent e;
    for (const ReportText &t : page.Texts) {
        if (t.Name.startsWith(prefix)) {
            // A text occupies Y to Y + Height. A line may run either way, so the next loop takes
            // the lesser and greater of its two ends.
            e.top = std::min(e.top, t.Y);
            e.bottom = std::max(e.bottom, t.Y + t.Height);
        }
    }
    for (const ReportLine &l : page.Lines) {
        if (l.Name.startsWith(prefix)) {
            e.top = std::min(e.top, std::min(l.Y1, l.Y2));
            e.bottom = std::max(e.bottom, std::max(l.Y1, l.Y2));
        }
    }
    return e;
}

// Runs the PDF text extractor in raw order and writes to standard output ("-"). Failure becomes a
// marker string carrying stderr, so the comparisons that follow fail and show why.
QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")});
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>")
                .arg(QString::fromLocal8Bit(process.readAllStandardError()));
    QStringList lines;
    // Each line is simplified, collapsing runs of blanks. So a layout row such as "HL      [1]
    // 500.0" reads back as "HL [1] 500.0", which is the form the PDF tests expect.
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n'))
        lines.append(line.simplified());
    return lines.join(u'\n');
}

// The two PDF tests skip instead of failing when the extractor is not on the path.
bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// A run of text as painted: its characters and the box they take on the device (advance across,
// ascent and descent down).
struct PaintedText
{
    // The painted characters of one run, as the engine receives them.
    QString Text;
    // In device pixels, after the painter's transform, so every run is compared in one space
    // whatever scaling `PaintReportPage` applies.
    QRectF Box;
};

// An A4 sheet at 300 dpi that records every run of text painted on it and nothing else.
class TextRecorder : public QPaintDevice
{
public:
    std::vector<PaintedText> Texts;

    // The method is const but hands out a non-const engine, hence the mutable member below.
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    // The sheet size follows from A4 at 300 dpi: 210 / 25.4 × 300 ≈ 2480 pixels across and 297 /
    // 25.4 × 300 ≈ 3508 down.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return 2480;
        case PdmHeight:
            return 3508;
        case PdmWidthMM:
            return 210;
        case PdmHeightMM:
            return 297;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 300;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // The scaled ratio is the library's fixed scale factor times a ratio of 1.
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        // Any metric not listed above reads as 0.
        return 0;
    }

private:
    // Everything except text is accepted and dropped. State updates are ignored because each text
    // box is mapped through the painter's transform at the moment it is recorded.
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(std::vector<PaintedText> &texts)
            : QPaintEngine(QPaintEngine::AllFeatures)
            , m_texts(texts)
        { }
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override { }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
        void drawPath(const QPainterPath &) override { }
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override { }
        Type type() const override { return User; }
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            // `p` is the baseline origin. The box starts one ascent above it, is as wide as the
            // run's advance, and is ascent plus descent tall.
            const QRectF box(p.x(), p.y() - item.ascent(), item.width(),
                             item.ascent() + item.descent());
            m_texts.push_back({item.text(), painter()->transform().mapRect(box)});
        }

    private:
        // A reference into the recorder's `Texts`, filled as runs are painted.
        std::vector<PaintedText> &m_texts;
    };
    // Declared after `Texts`, so that vector is constructed before the engine binds to it.
    // Reordering the two members would bind a reference to an unconstructed vector.
    mutable Engine m_engine {Texts};
};

// Every two runs of text painted on the page that overprint each other, one line each.
QStringList overprints(const ReportPage &page)
{
    // The page is painted once onto the recording sheet. Every pair of runs is then compared, with
    // j starting after i so each pair is reported at most once.
    TextRecorder sheet;
    PaintReportPage(sheet, page);
    QStringList found;
    const std::vector<PaintedText> &texts = sheet.Texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Runs that merely touch (two scripts of one text, one line above the next) do not.
        const QRectF a = texts[i].Box.adjusted(0.5, 0.5, -0.5, -0.5);
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            if (a.intersects(texts[j].Box.adjusted(0.5, 0.5, -0.5, -0.5)))
                found << QStringLiteral("\"%1\" over \"%2\"").arg(texts[i].Text, texts[j].Text);
        }
    }
    return found;
}

} // namespace

// Each private slot is one test case. A slot ending in `_data` supplies the rows for the slot of
// the same name without that suffix.
class TestLotReport : public QObject
{
    Q_OBJECT

private slots:
    void pagesBreakBetweenGroupsNeverInside_data();
    void pagesBreakBetweenGroupsNeverInside();
    void aLotWithoutGroupsHasNoPages();

    void headerComesFromTheLabSettings();
    void titleOnTheCommandLineComesFirst();
    void aLogoThatIsMissingOrNotAnImageIsLeftOutWithOneWarning_data();
    void aLogoThatIsMissingOrNotAnImageIsLeftOutWithOneWarning();

    void fieldsSharedByEveryGroupArePrintedOnceElsePerGroup();
    void eachScaleHasItsStatisticsVerdictConversionAndCharts();
    void groupRowsShowHLAndConvertedReadingsWithTheirMarks();

    void chartsAndLogoArePainted();
    void pdfReadsBackTheLot();
    void aChineseLotReportReadsBackInChinese();
    void noTextOverprintsAnother_data();
    void noTextOverprintsAnother();
    void aOneGroupRunChartHasItsMeanMidAxis();
    void aFittedCurveIsPrintedWithItsSourcesName();
};

void TestLotReport::pagesBreakBetweenGroupsNeverInside_data()
{
    QTest::addColumn<int>("groups");
    QTest::newRow("1 group") << 1;
    QTest::newRow("20 groups") << 20;
    // 1500 groups spread the report over many pages, exercising page breaks and the "of N" total
    // at scale.
    QTest::newRow("1500 groups") << 1500;
}

void TestLotReport::pagesBreakBetweenGroupsNeverInside()
{
    QFETCH(int, groups);
    // The limits read as upper 320 and lower 250 in HV, matching how a later test sees them
    // printed: "250.0 to 320.0 HV".
    const TLot lot = lotOf(groups, {true, 320.0f, 250.0f, kHV});
    const std::vector<ReportPage> pages = LayoutLotReport(inputFor(lot));
    const int total = int(pages.size());
    QVERIFY(total >= 1);
    if (groups == 1)
        QCOMPARE(total, 1);

    // Where each group lies: one page, whole.
    std::map<int, int> pageOf;
    for (int p = 0; p < total; ++p) {
        const ReportPage &page = pages[std::size_t(p)];
        // Each page carries its own number, the total, and exactly one page-number text built from
        // them.
        QCOMPARE(page.PageNumber, p + 1);
        QCOMPARE(page.TotalPages, total);
        QCOMPARE(textsNamed(page, QStringLiteral("PageNumber")),
                 QStringList {QStringLiteral("Page %1 of %2").arg(p + 1).arg(total)});
        for (const ReportText &t : page.Texts) {
            // Inside the printable area.
            QVERIFY2(t.Y >= kTop - 1e-6 && t.Y + t.Height <= kBottom + 1e-6 && t.X >= kLeft - 1e-6
                             && t.X + t.Width <= kRight + 1e-6,
                     qPrintable(QStringLiteral("%1 \"%2\" at %3,%4 on page %5")
                                        .arg(t.Name, t.Text)
                                        .arg(t.X)
                                        .arg(t.Y)
                                        .arg(p + 1)));
            // Only a group's head texts are considered, and only the one beginning "Group " is its
            // heading. The other head lines, such as the lot or the note, are skipped.
            if (!t.Name.startsWith(QStringLiteral("Group"))
                || !t.Name.endsWith(QStringLiteral(".Head")))
                continue;
            if (!t.Text.startsWith(QStringLiteral("Group ")))
                continue;
            // The index sits between the five letters of "Group" and the first dot. For
            // "Group12.Head" the dot is at 7, so `mid(5, 2)` gives "12".
            const int index = t.Name.mid(5, t.Name.indexOf(u'.') - 5).toInt();
            // A group's heading must appear only once in the whole report; a second sighting means
            // the group was repeated.
            QVERIFY2(!pageOf.count(index), qPrintable(t.Name));
            pageOf[index] = p;
        }
    }
    // Every group of the lot has a heading somewhere.
    QCOMPARE(int(pageOf.size()), groups);
    for (const auto &[index, p] : pageOf) {
        const QString prefix = LotGroupElementPrefix(index);
        // No element carrying the group's prefix may appear on any other page, which shows the
        // group was never split across a break.
        for (int other = 0; other < total; ++other) {
            if (other != p)
                QVERIFY2(!extentOf(pages[std::size_t(other)], prefix).any(),
                         qPrintable(QStringLiteral("group %1 on pages %2 and %3")
                                            .arg(index)
                                            .arg(p + 1)
                                            .arg(other + 1)));
        }
    }
    // The groups follow each other in the lot's order, and a page ends only where the next
    // group would not fit below the last one: no more pages than the groups need.
    int previousPage = 0;
    for (int i = 0; i < groups; ++i) {
        // Page numbers never decrease along the lot's order. Before this loop, `pageOf` is known
        // to hold one entry per group.
        QVERIFY(pageOf[i] >= previousPage);
        previousPage = pageOf[i];
        if (i == 0 || pageOf[i] == pageOf[i - 1])
            continue;
        const Extent last
                = extentOf(pages[std::size_t(pageOf[i - 1])], LotGroupElementPrefix(i - 1));
        const Extent next = extentOf(pages[std::size_t(pageOf[i])], LotGroupElementPrefix(i));
        // A group that starts a new page must not have fitted with 8 units to spare. For example,
        // a last bottom of 950 plus a height of 70 gives 1020, which is over 1010, so the break
        // was due.
        QVERIFY2(last.bottom + (next.bottom - next.top) > kBottom - 8.0,
                 qPrintable(QStringLiteral("group %1 moved to page %2 though it fitted below "
                                           "group %3 (%4 + %5)")
                                    .arg(i)
                                    .arg(pageOf[i] + 1)
                                    .arg(i - 1)
                                    .arg(last.bottom)
                                    .arg(next.bottom - next.top)));
    }
}

void TestLotReport::aLotWithoutGroupsHasNoPages()
{
    // Both an empty lot and a default-constructed input yield no pages rather than failing.
    const TLot lot = MakeLot({}, BuiltInCurves(), {});
    QCOMPARE(LayoutLotReport(inputFor(lot)).size(), std::size_t(0));
    QCOMPARE(LayoutLotReport({}).size(), std::size_t(0));
}

void TestLotReport::headerComesFromTheLabSettings()
{
    // The header as the window remembers it and quorval-cli reads it back.
    ScratchSettings scratch;
    LabHeader written;
    written.LabName = QStringLiteral("Materials Testing Laboratory Nord");
    // The middle address line is left empty to check that positions are kept when a line is blank.
    written.Address
            = {QStringLiteral("Hafenstrasse 12"), QString(), QStringLiteral("Tel. +49 40 1234567")};
    written.Title = QStringLiteral("Inspection Report");
    written.Procedure = QStringLiteral("ISO 16859-1:2015");
    WriteLabHeader(scratch.settings, written);
    // A second store is opened read-only on the same file, so the round trip goes through what was
    // actually written.
    const SettingsStore readOnly(scratch.settings.filePath(), SettingsStore::Access::ReadOnly);
    const LabHeader read = ReadLabHeader(readOnly);
    QCOMPARE(read, written);

    const TLot lot = lotOf(40);
    LotReportInput input = inputFor(lot);
    input.Header = read;
    const std::vector<ReportPage> pages = LayoutLotReport(input);
    QVERIFY(pages.size() >= 2);
    const ReportPage &first = pages.front();
    QCOMPARE(textsNamed(first, QStringLiteral("Header.LabName")), QStringList {written.LabName});
    QCOMPARE(textsNamed(first, QStringLiteral("Header.Address1")),
             QStringList {written.Address[0]});
    // An empty line keeps the others in their places.
    QCOMPARE(textsNamed(first, QStringLiteral("Header.Address2")), QStringList {});
    QCOMPARE(textsNamed(first, QStringLiteral("Header.Address3")),
             QStringList {written.Address[2]});
    QCOMPARE(textsNamed(first, QStringLiteral("Header.Title")), QStringList {written.Title});
    QCOMPARE(textsNamed(first, QStringLiteral("Header.Procedure")),
             QStringList {QStringLiteral("Test procedure: ISO 16859-1:2015")});
    // The pages after the first carry the title and the lab's name.
    for (std::size_t p = 1; p < pages.size(); ++p) {
        QCOMPARE(textsNamed(pages[p], QStringLiteral("Header.Title")), QStringList {written.Title});
        QCOMPARE(textsNamed(pages[p], QStringLiteral("Header.LabName")),
                 QStringList {written.LabName});
        QCOMPARE(textsNamed(pages[p], QStringLiteral("Header.Address1")), QStringList {});
    }

    // Without a title of the lab's own the report is a lot report; a remembered value that no
    // longer fits (a line break in a one-line field) is passed over.
    input.Header.Title.clear();
    // With the title cleared, the built-in title is used in its place.
    QCOMPARE(textsNamed(LayoutLotReport(input).front(), QStringLiteral("Header.Title")),
             QStringList {QStringLiteral("Lot Report")});
    // The value is written straight into the writable store, bypassing `WriteLabHeader`, to plant
    // a line break in a one-line field.
    scratch.settings.set(QStringLiteral("LabHeader/Name"), QStringLiteral("two\nlines"));
    QCOMPARE(ReadLabHeader(scratch.settings).LabName, QString());
}

void TestLotReport::titleOnTheCommandLineComesFirst()
{
    const TLot lot = lotOf(2);
    LotReportInput input = inputFor(lot);
    input.Header.Title = QStringLiteral("Inspection Report");
    input.Title = QStringLiteral("Incoming goods 2024-11");
    // `input.Title` is preferred even when the lab header also has a title.
    QCOMPARE(textsNamed(LayoutLotReport(input).front(), QStringLiteral("Header.Title")),
             QStringList {input.Title});
}

void TestLotReport::aLogoThatIsMissingOrNotAnImageIsLeftOutWithOneWarning_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("image");
    QTest::addColumn<QString>("warning");
    // An empty file name means no logo was asked for, so there is no warning.
    QTest::newRow("none named") << QString() << QByteArray() << false << QString();
    QTest::newRow("missing") << QStringLiteral("missing.png") << QByteArray() << false
                             << QStringLiteral("was not found");
    QTest::newRow("not an image") << QStringLiteral("logo.png") << QByteArray("just text\n")
                                  << false << QStringLiteral("is not an image");
    // "png" marks a row whose logo is written as a real image; it is not used as file content.
    QTest::newRow("an image") << QStringLiteral("logo.png") << QByteArray("png") << true
                              << QString();
}

void TestLotReport::aLogoThatIsMissingOrNotAnImageIsLeftOutWithOneWarning()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, image);
    QFETCH(QString, warning);
    QTemporaryDir dir;
    // With no name given the path stays empty, and `LoadLabLogo` is called with an empty path.
    const QString path = file.isEmpty() ? QString() : dir.filePath(file);
    if (content == "png") {
        QImage logo(1200, 400, QImage::Format_RGB32);
        logo.fill(QColor(20, 60, 140));
        // The format follows from the ".png" suffix. The 1200 × 400 size is large enough that
        // loading scales it down.
        QVERIFY(logo.save(path));
    } else if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QString told;
    const QImage logo = LoadLabLogo(path, &told);
    QCOMPARE(!logo.isNull(), image);
    if (warning.isEmpty()) {
        QCOMPARE(told, QString());
    } else {
        // The warning must name the reason and the path, and end with the sentence saying the
        // report goes without a logo.
        QVERIFY2(told.contains(warning) && told.contains(path)
                         && told.endsWith(QStringLiteral("The report is printed without a logo.")),
                 qPrintable(told));
    }
    // A large logo is made smaller, keeping its proportions.
    if (image)
        QCOMPARE(logo.size(), QSize(600, 200));

    const TLot lot = lotOf(1);
    LotReportInput input = inputFor(lot);
    input.Logo = logo;
    const ReportPage page = LayoutLotReport(input).front();
    // A null image places nothing on the page; a loaded one places exactly one image.
    QCOMPARE(int(page.Images.size()), image ? 1 : 0);
}

void TestLotReport::fieldsSharedByEveryGroupArePrintedOnceElsePerGroup()
{
    const TLot lot = lotOf(3);
    LotReportInput input = inputFor(lot);
    // Each entry belongs to one group in lot order. Its five fields, as the printed labels show,
    // are part, lot, location, operator and note.
    input.Identification = {
            {QStringLiteral("4711-B"), QStringLiteral("H2231"), QStringLiteral("Hall 3"),
             QStringLiteral("K. Meier"), QString()},
            {QStringLiteral("4711-B"), QStringLiteral("H2232"), QStringLiteral("Hall 3"),
             QStringLiteral("K. Meier"), QStringLiteral("Ground\nbefore testing")},
            {QStringLiteral("4711-B"), QStringLiteral("H2233"), QStringLiteral("Hall 3"),
             QStringLiteral("K. Meier"), QString()},
    };
    const std::vector<ReportPage> pages = LayoutLotReport(input);
    const ReportPage &page = pages.front();
    // Part, location and operator are equal in all three entries, so they are printed once for the
    // lot. The lot field differs per group and goes into each group's head.
    QCOMPARE(textsUnder(page, QStringLiteral("Lot.Identification")),
             (QStringList {"Part: 4711-B", "Location: Hall 3", "Operator: K. Meier"}));
    // Probe D, Down, Steel and HV are shared by the three groups.
    QCOMPARE(textsUnder(page, QStringLiteral("Lot.Conditions")),
             (QStringList {"Probe Type: D", "Impact Dir.: Down", "Material: Steel",
                           "Hardness system: HV"}));
    // A group's head starts with its heading and date, then its lot. An empty note adds no line.
    QCOMPARE(textsUnder(pages, LotGroupElementPrefix(0) + QStringLiteral("Head")),
             (QStringList {
                     QStringLiteral("Group 1, %1").arg(ReportDateText(DateToDays(2024, 3, 12))),
                     "Lot: H2231"}));
    // A note's line breaks print as " / " on its one line.
    QCOMPARE(textsUnder(pages, LotGroupElementPrefix(1) + QStringLiteral("Head")).mid(1),
             (QStringList {"Lot: H2232", "Note: Ground / before testing"}));
    QCOMPARE(textsUnder(pages, LotGroupElementPrefix(2) + QStringLiteral("Head")).mid(1),
             (QStringList {"Lot: H2233"}));

    // Without identification nothing of it is printed; a group in another scale prints its
    // conditions with it.
    const TLot mixed = lotOf(5);
    const std::vector<ReportPage> plainPages = LayoutLotReport(inputFor(mixed));
    const ReportPage &plain = plainPages.front();
    QCOMPARE(textsUnder(plain, QStringLiteral("Lot.Identification")), QStringList {});
    QCOMPARE(textsUnder(plain, QStringLiteral("Lot.Conditions")),
             (QStringList {"Probe Type: D", "Impact Dir.: Down", "Material: Steel"}));
    QCOMPARE(textsUnder(plainPages, LotGroupElementPrefix(0) + QStringLiteral("Head")).mid(1),
             (QStringList {"Hardness system: HV"}));
}

void TestLotReport::eachScaleHasItsStatisticsVerdictConversionAndCharts()
{
    // Groups 1..4 in HV, group 5 in HL: two sections, never mixed, by scale code; the limits
    // are in HV and judge the HV section only.
    const TLot lot = lotOf(5, {true, 320.0f, 250.0f, kHV});
    const std::vector<ReportPage> pages = LayoutLotReport(inputFor(lot));
    // HL (code 0) comes before HV (code 1), so `Section0` is the HL section and `Section1` the HV
    // section.
    QCOMPARE(textsUnder(pages, QStringLiteral("Section0.Heading")),
             QStringList {QStringLiteral("Statistics in HL")});
    QCOMPARE(textsUnder(pages, QStringLiteral("Section0.Conversion")),
             QStringList {QStringLiteral("Conversion: none, the readings are in HL")});
    QCOMPARE(textsUnder(pages, QStringLiteral("Section0.Counts")),
             (QStringList {"Groups: 1", "Readings: 32"}));
    QCOMPARE(textsUnder(pages, QStringLiteral("Section1.Heading")),
             QStringList {QStringLiteral("Statistics in HV")});
    // The limits line is the last of the lot summary.
    QCOMPARE(textsUnder(pages, QStringLiteral("Lot.Summary")).last(),
             QStringLiteral("Limits: 250.0 to 320.0 HV"));
    // The HL readings (540 to 580 HL) lie far outside 250..320 but are not in HV: not judged.
    QCOMPARE(lot.Sections[0].Statistics.Outside, 0);
    QCOMPARE(textsUnder(pages, QStringLiteral("Section0.Verdict")),
             QStringList {QStringLiteral("Verdict: no limits applied")});
    QCOMPARE(textsUnder(pages, QStringLiteral("Section0.Outside")), QStringList {});
    // The HV readings are counted where their printed value lies outside.
    int outsideHV = 0;
    // Outside readings are recounted independently from each group's shown values. Only readings
    // with a result are counted, and `OutsideLimits` takes the value, then the lower limit, then
    // the upper.
    for (int i : lot.Sections[1].Groups) {
        const TDataGroup &shown = lot.Groups[std::size_t(i)].Shown;
        for (int k = 1; k <= shown.Count; ++k)
            outsideHV += shown.HasResult[std::size_t(k)]
                                         && OutsideLimits(shown.Values[std::size_t(k)], 250.0f,
                                                          320.0f)
                                 ? 1
                                 : 0;
    }
    QCOMPARE(lot.Sections[1].Statistics.Outside, outsideHV);
    QCOMPARE(textsUnder(pages, QStringLiteral("Section1.Outside")),
             QStringList {QStringLiteral("Readings outside the limits: %1").arg(outsideHV)});
    // The verdict's wording depends on the count: pass for none, the singular form for one, and
    // the plural with the number otherwise.
    QCOMPARE(textsUnder(pages, QStringLiteral("Section1.Verdict")),
             QStringList {outsideHV == 0   ? QStringLiteral("Verdict: pass")
                          : outsideHV == 1 ? QStringLiteral("Verdict: fail: 1 reading outside")
                                           : QStringLiteral("Verdict: fail: %1 readings "
                                                            "outside")
                                                     .arg(outsideHV)});
    // Four HV groups of 32 readings make 128.
    QCOMPARE(textsUnder(pages, QStringLiteral("Section1.Counts")),
             (QStringList {"Groups: 4", "Readings: 128"}));
    QCOMPARE(textsUnder(pages, QStringLiteral("Section1.Conversion")),
             QStringList {QStringLiteral("Conversion into HV: curve 1 for probe D, DC, Steel, "
                                         "300-890 HL (given): the instrument's tables")});
    QCOMPARE(textsUnder(pages, QStringLiteral("Section1.Histogram.Caption")),
             QStringList {QStringLiteral("Histogram of the readings in HV")});
    QCOMPARE(textsUnder(pages, QStringLiteral("Section1.Run.Caption")),
             QStringList {QStringLiteral("Group means in time order in HV")});
    // The statistics print what core computed, with one decimal.
    const TLotStatistics &s = lot.Sections[1].Statistics;
    // The first figure is the mean, formatted by `ShownNumber` exactly as the lot statistics
    // computed it.
    QCOMPARE(textsUnder(pages, QStringLiteral("Section1.Figures")).first(),
             QStringLiteral("Mean: %1").arg(QString::fromStdString(ShownNumber(s.Mean))));
    // A bar for each bin that holds readings.
    int bars = 0;
    for (const ReportPage &page : pages) {
        for (const ReportRect &r : page.Rects)
            bars += r.Name == QStringLiteral("Section1.Histogram.Bar") ? 1 : 0;
    }
    // Empty bins draw no bar, so the bar count must equal the number of bins holding at least one
    // reading.
    int filled = 0;
    for (int c : lot.Sections[1].Histogram.Counts)
        filled += c > 0 ? 1 : 0;
    QCOMPARE(bars, filled);

    // One scale: the limits apply and judge it.
    std::vector<TLotGroup> groups {group(1, 0, kHV, {560.0f, 600.0f}), group(2, 0, kHV, {580.0f})};
    // Three readings in one HV section, limited to 300..330 HV, so at least one converted value is
    // expected outside.
    const TLot judged = MakeLot(groups, BuiltInCurves(), {true, 330.0f, 300.0f, kHV});
    const ReportPage one = LayoutLotReport(inputFor(judged)).front();
    QCOMPARE(textsUnder(one, QStringLiteral("Section0.Outside")),
             QStringList {QStringLiteral("Readings outside the limits: %1")
                                  .arg(judged.Sections[0].Statistics.Outside)});
    QVERIFY(judged.Sections[0].Statistics.Outside > 0);
    QCOMPARE(textsUnder(one, QStringLiteral("Section0.Verdict")),
             QStringList {QStringLiteral("Verdict: fail: %1 readings outside")
                                  .arg(judged.Sections[0].Statistics.Outside)});
    // The legend explaining the * mark is printed when limits are applied.
    QCOMPARE(textsUnder(one, QStringLiteral("Groups.Legend")),
             QStringList {QStringLiteral("Readings marked * lie outside the limits.")});
    int limitLines = 0;
    for (const ReportPolyline &l : one.Polylines)
        limitLines += l.Name.endsWith(QStringLiteral(".Limit")) ? 1 : 0;
    // The limit lines are named with the ".Limit" ending; at least two are expected, one per limit
    // or more when several charts show them.
    QVERIFY(limitLines >= 2);
}

void TestLotReport::groupRowsShowHLAndConvertedReadingsWithTheirMarks()
{
    // Probe D, Steel, HRC (3) converts from 510 HL: 500 has no result. Limits 20..50 HRC.
    std::vector<TLotGroup> groups {group(
            1, 0, 3, {500.0f, 520.0f, 600.0f, 700.0f, 800.0f, 600.0f, 600.0f, 600.0f, 650.0f})};
    // Limits 20..50 in scale code 3 apply to the converted values, not to the HL readings.
    const TLot lot = MakeLot(groups, BuiltInCurves(), {true, 50.0f, 20.0f, 3});
    const TLotGroup &g = lot.Groups[0];
    const ReportPage page = LayoutLotReport(inputFor(lot)).front();
    const QString prefix = LotGroupElementPrefix(0);
    const QStringList hl = textsUnder(page, prefix + QStringLiteral("Row1HL"));
    // Because of prefix matching, this also picks up "Row1HL": the HL row comes first, and the
    // converted row is `hrc[1]`.
    const QStringList hrc = textsUnder(page, prefix + QStringLiteral("Row1"));
    QCOMPARE(hl.size(), 1);
    // The row begins with the scale label padded to a fixed width, then each reading as "[k]" with
    // one decimal.
    QVERIFY2(hl[0].startsWith(QStringLiteral("HL      [1]  500.0   [2]  520.0 ")),
             qPrintable(hl[0]));
    // The converted row: ---- for the reading without a result, * after those outside.
    QVERIFY2(hrc.size() == 2 && hrc[1].startsWith(QStringLiteral("HRC           ----")),
             qPrintable(hrc.join(u'|')));
    // Reading 1 has no result and shows as "----". Readings 2..8 must each appear with a leading
    // blank, one decimal, and a * when outside.
    for (int k = 2; k <= 8; ++k) {
        const QString value = QString::asprintf("%.1f", double(g.Shown.Values[std::size_t(k)]))
                              + (g.OutsideAt[std::size_t(k)] ? QStringLiteral("*") : QString());
        QVERIFY2(hrc[1].contains(QStringLiteral(" ") + value), qPrintable(value));
    }
    QVERIFY(g.Outside > 0);
    // The ninth reading starts the next row, numbered on.
    QVERIFY(textsUnder(page, prefix + QStringLiteral("Row9HL"))
                    .value(0)
                    .contains(QStringLiteral("[9]  650.0")));
    const QStringList figures = textsUnder(page, prefix + QStringLiteral("Statistics"));
    // The last statistics line of a group reports its own outside count.
    QCOMPARE(figures.last(), QStringLiteral("Outside the limits: %1").arg(g.Outside));
    // Only reading 500 lies below the curve's 510 HL lower end, leaving 8 of the 9 in range.
    QCOMPARE(textsUnder(page, prefix + QStringLiteral("RangeNote")),
             QStringList {QStringLiteral("8 of 9 readings inside the range of the HRC curve "
                                         "(510-890 HL)")});
}

void TestLotReport::chartsAndLogoArePainted()
{
    ReportPage page;
    ReportRect bar;
    bar.X = 100;
    bar.Y = 100;
    bar.Width = 50;
    bar.Height = 80;
    bar.Fill = QColor(0, 0, 255);
    page.Rects.push_back(bar);
    ReportPolyline limit;
    limit.Points = {{300.0, 100.0}, {300.0, 300.0}};
    limit.Colour = QColor(255, 0, 0);
    limit.Thickness = 4.0;
    page.Polylines.push_back(limit);
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(QColor(0, 160, 0));
    page.Images.push_back({QStringLiteral("Logo"), 500, 100, 80, 80, logo});

    // The sheet is exactly 758 × 1072, so the report coordinates below are read directly as pixel
    // positions.
    QImage sheet(758, 1072, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    PaintReportPage(sheet, page);
    // The bar spans x 100..150 and y 100..180, so (125, 140) is inside it.
    QCOMPARE(QColor(sheet.pixel(125, 140)), QColor(0, 0, 255));
    // The vertical limit line runs along x = 300 from y 100 to 300, 4 units thick, so (300, 200)
    // is on it.
    QCOMPARE(QColor(sheet.pixel(300, 200)), QColor(255, 0, 0));
    // The logo keeps its proportions: 80 units across, 40 down.
    QCOMPARE(QColor(sheet.pixel(540, 120)), QColor(0, 160, 0));
    // A 40 × 20 logo stretched to fill the 80 × 80 box would turn this pixel green.
    QCOMPARE(QColor(sheet.pixel(540, 160)), QColor(Qt::white));
    // (200, 140) lies between the bar and the line, where nothing is painted.
    QCOMPARE(QColor(sheet.pixel(200, 140)), QColor(Qt::white));
}

void TestLotReport::pdfReadsBackTheLot()
{
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    // Group 1 has a mean of 505.37 and a sample standard deviation of 6.80. Group 2 has a mean of
    // 500.0 and a standard deviation of √800 ≈ 28.3.
    std::vector<TLotGroup> groups {group(1, 0, kHL, {512.3f, 498.7f, 505.1f}),
                                   group(2, 0, kHL, {520.0f, 480.0f})};
    // With limits 490..515 HL, only 520.0 and 480.0 lie outside, giving the two outside readings
    // and the failing verdict.
    const TLot lot = MakeLot(groups, BuiltInCurves(), {true, 515.0f, 490.0f, kHL});
    LotReportInput input = inputFor(lot);
    input.Identification = {{QStringLiteral("4711-B"), QString(), QString(), QString(), QString()},
                            {QStringLiteral("4711-B"), QString(), QString(), QString(), QString()}};
    const QString path = dir.filePath(QStringLiteral("lot.pdf"));
    QString error;
    QVERIFY2(WriteReportPdf(LayoutLotReport(input), path, &error), qPrintable(error));

    const QString date = ReportDateText(DateToDays(2024, 3, 12));
    const QString text = pdfText(path);
    // Over all five readings the sum is 2516.1, so the mean is 503.2. The squared deviations add
    // to 927.1; divided by 4 that gives 231.8, whose root is 15.2. The range is 520 − 480 = 40.
    const QStringList expected {
            QStringLiteral("Page 1 of 1"),
            QStringLiteral("Materials Testing Laboratory Nord"),
            QStringLiteral("Hafenstrasse 12"),
            QStringLiteral("20457 Hamburg"),
            QStringLiteral("Lot Report"),
            QStringLiteral("Test procedure: ISO 16859-1"),
            QStringLiteral("Part: 4711-B"),
            QStringLiteral("Probe Type: D Impact Dir.: Down Material: Steel Hardness system: HL"),
            QStringLiteral("2 groups Measured: %1 Limits: 490.0 to 515.0 HL").arg(date),
            QStringLiteral("Statistics in HL"),
            QStringLiteral("Groups: 2 Readings: 5"),
            QStringLiteral("Mean: 503.2 Standard deviation: 15.2 Minimum: 480.0 Maximum: 520.0 "
                           "Range: 40.0"),
            QStringLiteral("Readings outside the limits: 2"),
            QStringLiteral("Verdict: fail: 2 readings outside"),
            QStringLiteral("Conversion: none, the readings are in HL"),
            QStringLiteral("Histogram of the readings in HL"),
    };
    const QStringList lines = text.split(u'\n');
    // The first lines of the extracted text must match in order, from the page number through the
    // histogram caption.
    QCOMPARE(lines.mid(0, expected.size()), expected);
    const QStringList groupLines {
            QStringLiteral("Groups"),
            QStringLiteral("Readings marked * lie outside the limits."),
            QStringLiteral("Group 1, %1").arg(date),
            QStringLiteral("HL [1] 512.3 [2] 498.7 [3] 505.1"),
            QStringLiteral("Average: 505.4 StdDev: 6.8 Maximum: 512.3 Minimum: 498.7 Outside the "
                           "limits: 0"),
            QStringLiteral("Group 2, %1").arg(date),
            QStringLiteral("HL [1] 520.0* [2] 480.0*"),
            QStringLiteral("Average: 500.0 StdDev: 28.3 Maximum: 520.0 Minimum: 480.0 Outside the "
                           "limits: 2"),
    };
    // The group block is located by its heading, because the charts before it read back as lines
    // that are not compared.
    const qsizetype at = lines.indexOf(QStringLiteral("Groups"));
    QVERIFY2(at > 0, qPrintable(text));
    QCOMPARE(lines.mid(at, groupLines.size()), groupLines);
}

void TestLotReport::aChineseLotReportReadsBackInChinese()
{
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    QTranslator chinese;
    QVERIFY(chinese.load(QStringLiteral(":/i18n/quorval_zh_CN.qm")));
    // The translator is installed while layout and writing run, since the report's strings are
    // translated as it is built.
    QCoreApplication::installTranslator(&chinese);
    QTemporaryDir dir;
    const TLot lot = MakeLot(
            {group(1, 0, kHL, {512.3f, 498.7f, 505.1f}), group(2, 0, kHL, {520.0f, 480.0f})},
            BuiltInCurves(), {true, 515.0f, 490.0f, kHL});
    const QString path = dir.filePath(QStringLiteral("lot.pdf"));
    QString error;
    const bool written = WriteReportPdf(LayoutLotReport(inputFor(lot)), path, &error);
    // The translator is removed before the result is checked, so a failing check cannot leave
    // Chinese in place for the tests that follow.
    QCoreApplication::removeTranslator(&chinese);
    QVERIFY2(written, qPrintable(error));
    // Fields laid out side by side read back on one line, a blank apart.
    const QStringList lines = pdfText(path).split(u'\n');
    for (const QString &line :
         {QStringLiteral("第 1 页，共 1 页"), QStringLiteral("检验规程：ISO 16859-1"),
          QStringLiteral("冲击装置：D 冲击方向：垂直向下 材料：钢和铸钢 硬度制：HL"),
          QStringLiteral("统计（HL）"), QStringLiteral("判定：不合格：2 个读数超限")})
        QVERIFY2(lines.contains(line), qPrintable(lines.join(u'\n')));
}

void TestLotReport::noTextOverprintsAnother_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<bool>("oneGroup");
    // Each row pairs a language with a lot shape: six HL groups with close limits, or a single HV
    // group without limits.
    QTest::newRow("English, limits a step apart") << false << false;
    QTest::newRow("Chinese, limits a step apart") << true << false;
    QTest::newRow("English, one group") << false << true;
    QTest::newRow("Chinese, one group") << true << true;
}

// Laid out by measured widths, in either language: the header and statistics lines, the group
// rows and the charts' labels (limits close together among them) are painted clear of each
// other, and Chinese words of any length too.
void TestLotReport::noTextOverprintsAnother()
{
    QFETCH(bool, chinese);
    QFETCH(bool, oneGroup);
    // Kept for the whole test, so the chosen language holds through layout and painting.
    const ScopedChinese language(chinese);
    QVERIFY(language.ready());
    std::vector<TLotGroup> groups;
    if (oneGroup) {
        groups.push_back(group(1, 0, kHV, {560.0f, 561.0f, 562.0f, 560.5f, 561.5f}));
    } else {
        // Group means from 21.9 to 40 HL round limits of 22.0 and 23.0: the limits lie a step
        // apart on both charts, the lower near the histogram's left edge.
        for (int n = 1; n <= 6; ++n)
            groups.push_back(
                    group(n, 0, kHL, {21.9f + 3.6f * float(n - 1), 22.5f + 3.5f * float(n - 1)}));
    }
    const TLot lot = MakeLot(std::move(groups), BuiltInCurves(),
                             oneGroup ? TLimits {} : TLimits {true, 23.0f, 22.0f, kHL});
    LotReportInput input = inputFor(lot);
    const QString chineseWords = QStringLiteral("齿轮轴淬火后硬度检验");
    // Every group gets the same identification. The note repeats the words twelve times to force
    // long lines with no spaces to break.
    input.Identification.assign(lot.Groups.size(),
                                {QStringLiteral("4711-B ") + chineseWords, chineseWords,
                                 QStringLiteral("二号车间"), QStringLiteral("王工程师"),
                                 chineseWords.repeated(12)});
    const std::vector<ReportPage> pages = LayoutLotReport(input);
    QVERIFY(!pages.empty());
    // Each page is painted on its own, so only runs on the same page are compared.
    for (const ReportPage &page : pages) {
        const QStringList found = overprints(page);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
}

// One group's mean is no run: the value axis is laid round it, not from it. 505 HL is
// 229.009 HV, a hair above a round step.
void TestLotReport::aOneGroupRunChartHasItsMeanMidAxis()
{
    // A single HV group with one reading, and no limits.
    const TLot lot = MakeLot({group(1, 0, kHV, {505.0f})}, BuiltInCurves(), {});
    const std::vector<ReportPage> pages = LayoutLotReport(inputFor(lot));
    QVERIFY(!pages.empty());
    QList<QPointF> axes;
    QList<QPointF> means;
    for (const ReportPolyline &p : pages.front().Polylines) {
        if (p.Name == QStringLiteral("Section0.Run.Axes"))
            axes = QList<QPointF>(p.Points.begin(), p.Points.end());
        if (p.Name == QStringLiteral("Section0.Run.Means"))
            means = QList<QPointF>(p.Points.begin(), p.Points.end());
    }
    // The axes are drawn as three points: the first gives the top of the value axis and the second
    // its bottom.
    QCOMPARE(axes.size(), 3);
    QCOMPARE(means.size(), 1);
    const double top = axes[0].y();
    const double bottom = axes[1].y();
    // The mean's height above the bottom, as a fraction of the axis. For example, a bottom of 500,
    // a top of 300 and a mean at 400 give 0.5.
    const double at = (bottom - means[0].y()) / (bottom - top);
    QVERIFY2(at > 0.25 && at < 0.75, qPrintable(QString::number(at)));
}

void TestLotReport::aFittedCurveIsPrintedWithItsSourcesName()
{
    // HB of probe D on steel (scale code 2): curve 2, fitted to reference points derived from
    // the given curve 1. The paper names where they come from, not the id of the data.
    const TLot lot = MakeLot({group(1, 8, 2), group(2, 8, 2)}, BuiltInCurves(), {});
    const std::vector<ReportPage> pages = LayoutLotReport(inputFor(lot));
    // The line is long: the report breaks it, at a space.
    QCOMPARE(textsUnder(pages, QStringLiteral("Section0.Conversion")).join(QLatin1Char(' ')),
             QStringLiteral("Conversion into HB: curve 2 for probe D, DC, Steel, 300-800 HL "
                            "(fitted from public data): fitted to curve 1 by ISO 18265 Table "
                            "A.1 and ASTM E140 Table 1"));
}

// Creates the application object and runs the slots in declaration order.
QTEST_MAIN(TestLotReport)
#include "tst_lotreport.moc"
