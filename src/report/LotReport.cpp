// SPDX-License-Identifier: GPL-3.0-or-later
#include "LotReport.h"

#include "LotCharts.h"
#include "ReportPainter.h"
#include "ReportVariables.h"

#include <Conversion.h>
#include <CurveSet.h>
#include <Texts.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// The lot report's words, under one translation context.
struct LotReport
{
    // Declares LotReport::tr with "LotReport" as its translation context, the same context the
    // charts' struct of the same name declares, so the words of the report and of its charts share
    // one context.
    Q_DECLARE_TR_FUNCTIONS(LotReport)
};

// The sheet's printable area, in units (the one-group report's margins).
constexpr double kLeft = 36.0;
// The margins are 36 units left and right and 54 units top and bottom; kWidth, the width every
// full-width text and rule uses, is the page width less 72.
constexpr double kRight = kReportPageWidth - 36.0;
constexpr double kTop = 54.0;
constexpr double kBottom = kReportPageHeight - 54.0;
constexpr double kWidth = kRight - kLeft;

// The fields are printed in a typewriter font, so that the readings of a row stand in columns;
// their lines are laid out by the measured width of each text, since a Chinese character takes
// about two of its Latin cells and a label may be longer in one language than in another.
constexpr double kMonoPoints = 8.0;
// A Courier character is 0.6 of its point size wide, so one Latin cell at 8 points is 4.8 points,
// converted to units; kItemGap is three such cells.
constexpr double kMonoAdvance = 0.6 * kMonoPoints * kReportUnitsPerPoint; // one Latin cell
constexpr double kMonoLine = 13.0;
constexpr double kItemGap = 3 * kMonoAdvance; // between two fields on one line

// Heights below are the boxes handed to the charts and the gaps added after blocks, all in units.
constexpr double kLogoBox = 72.0;
constexpr double kHistogramHeight = 190.0;
constexpr double kRunChartHeight = 170.0;
constexpr double kGroupGap = 7.0;
constexpr double kSectionGap = 14.0;

// Readings of a group per row, and a row's columns: its label, then per reading its number in
// brackets, its value and the mark of a reading outside the limits.
constexpr int kReadingsPerRow = 8;
// A reading's cell is kNumberChars + kValueChars + 1 characters: its number right-justified in 5,
// its value in 7, then the mark or a blank.
constexpr int kRowLabelChars = 6;
constexpr int kNumberChars = 5;
constexpr int kValueChars = 7;
constexpr char kOutsideMark = '*';

// The typewriter font at kMonoPoints, bold when asked; flow() measures every field in it.
ReportFont mono(bool bold = false)
{
    return {QStringLiteral("Courier New"), true, kMonoPoints, bold};
}

ReportFont sans(double points, bool bold = false)
{
    return {QStringLiteral("Arial"), false, points, bold};
}

// A line is 1.35 times the font's size in units; every text box and every line() step uses this
// height.
double lineHeight(const ReportFont &font)
{
    return font.PointSize * kReportUnitsPerPoint * 1.35;
}

QString number(double value)
{
    return FromUtf8(ShownNumber(value));
}

// A part of a page laid out from its own top, y = 0, placed on a page whole.
struct Block
{
    // The block's items, in coordinates whose y starts at 0 at the block's top; x is already the
    // page's.
    ReportPage Items;
    // The y at which the writer stopped, so place() can decide whether the block fits.
    double Height = 0.0;
};

// Copies every item of the block onto the page with its y moved down by top: both ends of a line,
// every point of a polyline. x is left as it is, and the block itself is not changed.
void placeBlock(ReportPage &page, const Block &block, double top)
{
    for (ReportText t : block.Items.Texts) {
        t.Y += top;
        page.Texts.push_back(std::move(t));
    }
    for (ReportLine l : block.Items.Lines) {
        l.Y1 += top;
        l.Y2 += top;
        page.Lines.push_back(std::move(l));
    }
    for (ReportRect r : block.Items.Rects) {
        r.Y += top;
        page.Rects.push_back(std::move(r));
    }
    for (ReportImage i : block.Items.Images) {
        i.Y += top;
        page.Images.push_back(std::move(i));
    }
    for (ReportPolyline p : block.Items.Polylines) {
        for (QPointF &point : p.Points)
            point.ry() += top;
        page.Polylines.push_back(std::move(p));
    }
}

// Writes a block from its top down.
class BlockWriter
{
public:
    // The name is prefixed to the part name of every text and rule the writer adds, e.g. "Lot." +
    // "Summary".
    explicit BlockWriter(QString name)
        : m_name(std::move(name))
    { }

    // Records the height reached and moves the block out; it is called once, when the block is
    // complete.
    Block take()
    {
        m_block.Height = m_y;
        return std::move(m_block);
    }
    double y() const { return m_y; }
    void gap(double units) { m_y += units; }
    ReportPage &items() { return m_block.Items; }
    const QString &name() const { return m_name; }

    // One line of text at x, the line moving down by the font's line height.
    void line(const QString &part, const QString &text, const ReportFont &font, double x = kLeft,
              double width = kWidth, ReportAlign align = ReportAlign::Left)
    {
        place(part, text, font, x, m_y, width, align);
        m_y += lineHeight(font);
    }

    // Adds one text box a line of the font high at the given place without moving y; flow() uses
    // it for pieces that sit side by side.
    void place(const QString &part, const QString &text, const ReportFont &font, double x, double y,
               double width, ReportAlign align = ReportAlign::Left)
    {
        ReportText t;
        t.Name = m_name + part;
        t.Text = text;
        t.X = x;
        t.Y = y;
        t.Width = width;
        t.Height = lineHeight(font);
        t.Font = font;
        t.Align = align;
        m_block.Items.Texts.push_back(std::move(t));
    }

    // Fields in the typewriter font, side by side while they fit across, each a whole text in a
    // box of its measured width; a field wider than a line is broken over lines of its own. The
    // first `bold` fields are bold.
    void flow(const QString &part, const QStringList &fields, int bold = 0)
    {
        // x is measured from kLeft, so kLeft + x is the page position.
        double x = 0.0; // where the line's next field may start; 0 on an empty line
        for (qsizetype f = 0; f < fields.size(); ++f) {
            const QString &field = fields[f];
            // Empty fields are dropped, which is how blank identification fields and optional
            // counts disappear from the output.
            if (field.isEmpty())
                continue;
            const ReportFont font = mono(f < bold);
            const QStringList pieces = wrap(field, font);
            const bool broken = pieces.size() > 1;
            // A field starts a new line when the current line already holds something and the
            // field is broken or would pass kWidth after the gap. Example: with x = 300 and kWidth
            // = 523, a 250-wide field goes to the next line, a 200-wide one stays.
            if (x > 0.0 && (broken || x + kItemGap + boxWidth(font, field) > kWidth)) {
                m_y += kMonoLine;
                x = 0.0;
            }
            for (const QString &piece : pieces) {
                // The first piece of a line starts at the margin, any later one after a gap of
                // kItemGap.
                const double at = x == 0.0 ? 0.0 : x + kItemGap;
                const double width = boxWidth(font, piece);
                place(part, piece, font, kLeft + at, m_y, width);
                x = at + width;
                // A broken field's pieces each take a line of their own, so nothing follows them
                // on it.
                if (broken) {
                    m_y += kMonoLine;
                    x = 0.0;
                }
            }
        }
        // Closes the last line if it holds anything; a call with only empty fields moves y not at
        // all.
        if (x > 0.0)
            m_y += kMonoLine;
    }

    // The box a text takes on one line: its measured width and the padding either side.
    static double boxWidth(const ReportFont &font, const QString &text)
    {
        return ReportTextWidth(font, text) + 2.0 * kReportTextPadX;
    }

    // A text as lines no wider than the printable width, broken after blanks where it can be
    // and between any two characters where it cannot (Chinese has no blanks).
    static QStringList wrap(QString text, const ReportFont &font)
    {
        // The loop ends because each pass removes at least one character: fit starts at 1 and a
        // blank is used only when it is past index 0.
        QStringList lines;
        while (boxWidth(font, text) > kWidth) {
            // The most characters that fit, then back to the last blank among them.
            qsizetype fit = 1;
            // Grows fit while one more character still fits; a single character wider than the
            // line still yields a piece of one character.
            while (fit < text.size() && boxWidth(font, text.left(fit + 1)) <= kWidth)
                ++fit;
            // lastIndexOf searches backward from index fit, so a blank just after the fitting
            // characters counts too and the cut falls on it.
            const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), fit);
            const qsizetype cut = blank > 0 ? blank : fit;
            // Both sides of the cut are trimmed, so no piece starts or ends with the blank it was
            // broken at.
            lines << text.left(cut).trimmed();
            text = text.mid(cut).trimmed();
        }
        // An empty text gives one empty piece, so the caller always gets at least one.
        if (!text.isEmpty() || lines.isEmpty())
            lines << text;
        return lines;
    }

    void rule(const QString &part, double thickness)
    {
        // A horizontal rule across the printable width at the current y; it does not move y, so
        // callers add gaps around it.
        m_block.Items.Lines.push_back({m_name + part, kLeft, m_y, kRight, m_y, thickness});
    }

private:
    QString m_name;
    Block m_block;
    double m_y = 0.0;
};

// One line break or more in a field that is printed on one line becomes " / ".
QString oneLine(const QString &text)
{
    // Empty and blank lines are dropped: "A\n\n  B " becomes "A / B", and a text of only line
    // breaks becomes empty.
    QStringList parts;
    for (const QString &part : text.split(QLatin1Char('\n'))) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            parts << trimmed;
    }
    return parts.join(QStringLiteral(" / "));
}

// The identification fields of a group as printed, in their order: "Part: 4711-B", ...
QStringList identificationFields(const LotIdentification &id)
{
    // The five fields always come back in this order, empty ones as empty strings, so sharedFields
    // can compare groups position by position.
    const QString part = oneLine(id.Part);
    const QString lot = oneLine(id.Lot);
    const QString location = oneLine(id.Location);
    const QString operatorName = oneLine(id.Operator);
    const QString note = oneLine(id.Note);
    return {part.isEmpty() ? QString() : LotReport::tr("Part: %1").arg(part),
            lot.isEmpty() ? QString() : LotReport::tr("Lot: %1").arg(lot),
            location.isEmpty() ? QString() : LotReport::tr("Location: %1").arg(location),
            operatorName.isEmpty() ? QString() : LotReport::tr("Operator: %1").arg(operatorName),
            note.isEmpty() ? QString() : LotReport::tr("Note: %1").arg(note)};
}

// What the one-group report prints of a group, taken from its variables: the test conditions
// and the statistics.
struct GroupTexts
{
    QString Date;
    QStringList Conditions; // probe, direction, material, scale
    QStringList Statistics; // average, standard deviation, maximum, minimum
};

GroupTexts groupTexts(const TLotGroup &group)
{
    // The date is computed first because BuildReportVariables takes it too.
    GroupTexts texts;
    texts.Date = ReportDateText(group.Record.Setting.Time);
    const ReportVariables variables = BuildReportVariables(group.Shown, texts.Date);
    // A variable that is not found gives an empty string, which flow() then leaves out.
    auto value = [&variables](const char *name) {
        const ReportVariable *v = FindReportVariable(variables, QLatin1String(name));
        return v ? v->value.trimmed() : QString();
    };
    // These names pick the one-group report's variables; the order is the order the lot report
    // prints them in.
    texts.Conditions = {value("Dev"), value("Dir"), value("Mat"), value("HS")};
    texts.Statistics = {value("Mean"), value("SDev"), value("Max"), value("Min")};
    return texts;
}

// Per field, whether every group prints the same and it is printed once for the lot.
std::vector<bool> sharedFields(const std::vector<QStringList> &perGroup)
{
    // No groups give no flags, and pick() then returns nothing.
    if (perGroup.empty())
        return {};
    const QStringList &first = perGroup.front();
    // The count of fields is taken from the first group; QStringList::value gives an empty string
    // for a position another group lacks, so a shorter list counts as differing there unless the
    // first's field is empty too. With one group every field is shared.
    std::vector<bool> shared(std::size_t(first.size()), true);
    for (const QStringList &fields : perGroup) {
        for (qsizetype f = 0; f < first.size(); ++f) {
            if (fields.value(f) != first[f])
                shared[std::size_t(f)] = false;
        }
    }
    return shared;
}

// Fields past the end of shared are picked in neither case.
QStringList pick(const QStringList &fields, const std::vector<bool> &shared, bool wantShared)
{
    QStringList picked;
    for (qsizetype f = 0; f < fields.size(); ++f) {
        if (std::size_t(f) < shared.size() && shared[std::size_t(f)] == wantShared)
            picked << fields[f];
    }
    return picked;
}

// A reading's value in a row: one decimal right-justified, "----" without a result, and the
// mark of a reading outside the limits.
QString cell(int number, bool withNumber, bool hasResult, float value, bool outside)
{
    // Example: reading 3, number shown, gives "  [3]" followed by its value padded to 7 and the
    // mark. rightJustified does not cut, so a longer text widens the cell.
    const QString numberText = withNumber ? QStringLiteral("[%1]").arg(number) : QString();
    const QString valueText
            = hasResult ? FromUtf8(ShownNumber(value)) : QString::fromLatin1(kNoResultText);
    return numberText.rightJustified(kNumberChars) + valueText.rightJustified(kValueChars)
           + QLatin1Char(outside ? kOutsideMark : ' ');
}

// Holds references to the input and its lot, which must outlive the layout; pages, the y reached
// and the per-group texts are its state during run().
class LotLayout
{
public:
    explicit LotLayout(const LotReportInput &input)
        : m_in(input)
        , m_lot(*input.Lot)
    { }

    // The order matters: collectFields fills the texts and shared flags the blocks read, the first
    // page must exist before place(), and numberPages needs the final page count.
    std::vector<ReportPage> run()
    {
        // Every later step reads the first group, so an empty lot gives no pages.
        if (m_lot.Groups.empty())
            return {};
        collectFields();
        startPage(true);
        place(lotBlock());
        for (const TLotSection &section : m_lot.Sections)
            place(sectionBlock(section));
        for (std::size_t i = 0; i < m_lot.Groups.size(); ++i) {
            Block group = groupBlock(int(i));
            if (i == 0) {
                // The table's heading stays with its first group.
                Block heading = groupsHeading();
                // The heading and the first group are measured together, so the heading never ends
                // a page alone.
                if (m_y + heading.Height + group.Height > kBottom && !m_pageEmpty)
                    startPage(false);
                place(heading);
            }
            place(group);
        }
        numberPages();
        return std::move(m_pages);
    }

private:
    // The caller's title wins, then the lab header's, then the default.
    QString title() const
    {
        if (!m_in.Title.trimmed().isEmpty())
            return m_in.Title.trimmed();
        if (!m_in.Header.Title.trimmed().isEmpty())
            return m_in.Header.Title.trimmed();
        return LotReport::tr("Lot Report");
    }

    void collectFields()
    {
        // Identification is used only when there is one entry per group; otherwise every group
        // gets blank fields and none is printed.
        const bool known = m_in.Identification.size() == m_lot.Groups.size();
        std::vector<QStringList> conditions;
        std::vector<QStringList> identification;
        for (std::size_t i = 0; i < m_lot.Groups.size(); ++i) {
            m_texts.push_back(groupTexts(m_lot.Groups[i]));
            conditions.push_back(m_texts.back().Conditions);
            identification.push_back(
                    identificationFields(known ? m_in.Identification[i] : LotIdentification {}));
        }
        m_identification = identification;
        m_sharedConditions = sharedFields(conditions);
        m_sharedIdentification = sharedFields(identification);
    }

    // Builds the page's header as a block at y 0 and places it at kTop. Its texts are 150 units
    // short of the right edge because numberPages puts the page number there at kTop.
    void startPage(bool first)
    {
        ReportPage page;
        BlockWriter header(QStringLiteral("Header."));
        if (first) {
            const LabHeader &lab = m_in.Header;
            double x = kLeft;
            if (!m_in.Logo.isNull()) {
                header.items().Images.push_back(
                        {QStringLiteral("Header.Logo"), kLeft, 0.0, kLogoBox, kLogoBox, m_in.Logo});
                x = kLeft + kLogoBox + 12.0;
            }
            const double width = kRight - 150.0 - x;
            if (!lab.LabName.trimmed().isEmpty())
                header.line(QStringLiteral("LabName"), lab.LabName.trimmed(), sans(12.0, true), x,
                            width);
            // At most kLabAddressLines address lines, blank ones skipped.
            for (int i = 0; i < lab.Address.size() && i < kLabAddressLines; ++i) {
                if (!lab.Address[i].trimmed().isEmpty())
                    header.line(QStringLiteral("Address%1").arg(i + 1), lab.Address[i].trimmed(),
                                sans(9.0), x, width);
            }
            // The title goes below the lower of the lab text and the logo, 8 units further.
            // Example: logo present, lab text 40 units high: the gap is 72 - 40 + 8 = 40, so the
            // title starts at y 80. With neither there is no gap.
            const double below = std::max(header.y(), m_in.Logo.isNull() ? 0.0 : kLogoBox);
            header.gap(below - header.y() + (below > 0.0 ? 8.0 : 0.0));
            header.line(QStringLiteral("Title"), title(), sans(16.0, true));
            if (!lab.Procedure.trimmed().isEmpty())
                header.line(QStringLiteral("Procedure"),
                            LotReport::tr("Test procedure: %1").arg(lab.Procedure.trimmed()),
                            sans(9.0));
        } else {
            header.line(QStringLiteral("Title"), title(), sans(11.0, true), kLeft, kWidth - 150.0);
            if (!m_in.Header.LabName.trimmed().isEmpty())
                header.line(QStringLiteral("LabName"), m_in.Header.LabName.trimmed(), sans(9.0),
                            kLeft, kWidth - 150.0);
        }
        header.gap(3.0);
        header.rule(QStringLiteral("Rule"), 1.2);
        header.gap(10.0);
        const Block block = header.take();
        placeBlock(page, block, kTop);
        m_pages.push_back(std::move(page));
        // The page counts as empty until a block is placed, so the next block goes on it whatever
        // its height.
        m_y = kTop + block.Height;
        m_pageEmpty = true;
    }

    // A block goes on the page where there is room for it whole, else at the top of the next.
    void place(const Block &block)
    {
        // A block taller than the room of an empty page is still placed there, running past
        // kBottom, since a new page would give it no more room.
        if (m_y + block.Height > kBottom && !m_pageEmpty)
            startPage(false);
        placeBlock(m_pages.back(), block, m_y);
        m_y += block.Height;
        m_pageEmpty = false;
    }

    // Runs after all pages exist, so every page gets "Page p of n" with the final n.
    void numberPages()
    {
        const int total = int(m_pages.size());
        for (int p = 0; p < total; ++p) {
            ReportPage &page = m_pages[std::size_t(p)];
            page.PageNumber = p + 1;
            page.TotalPages = total;
            ReportText t;
            t.Name = QStringLiteral("PageNumber");
            t.Text = LotReport::tr("Page %1 of %2").arg(p + 1).arg(total);
            t.X = kRight - 150.0;
            t.Y = kTop;
            t.Width = 150.0;
            t.Font = sans(9.0);
            t.Height = lineHeight(t.Font);
            t.Align = ReportAlign::Right;
            // First on the page, as a reader of the file meets it.
            page.Texts.insert(page.Texts.begin(), t);
        }
    }

    // What the lot shares: identification, test conditions, its dates and its limits.
    Block lotBlock()
    {
        // Only the first group's fields are read, since those picked are the same in every group.
        BlockWriter w(QStringLiteral("Lot."));
        w.flow(QStringLiteral("Identification"),
               pick(m_identification.front(), m_sharedIdentification, true));
        w.flow(QStringLiteral("Conditions"),
               pick(m_texts.front().Conditions, m_sharedConditions, true));
        // The range is the earliest and latest time of all groups, whatever their order.
        double first = m_lot.Groups.front().Record.Setting.Time;
        double last = first;
        for (const TLotGroup &g : m_lot.Groups) {
            first = std::min(first, g.Record.Setting.Time);
            last = std::max(last, g.Record.Setting.Time);
        }
        const QString from = ReportDateText(first);
        const QString to = ReportDateText(last);
        const int groups = int(m_lot.Groups.size());
        // The summary gives the group count, the measuring date or date range and the limits text.
        w.flow(QStringLiteral("Summary"),
               {groups == 1 ? LotReport::tr("1 group") : LotReport::tr("%1 groups").arg(groups),
                from == to ? LotReport::tr("Measured: %1").arg(from)
                           : LotReport::tr("Measured: %1 to %2").arg(from, to),
                Translated(LotLimitsText(m_lot))});
        // Where the pages can be held against the database later (quorval-cli audit log).
        if (!m_in.TrailHead.isEmpty())
            w.flow(QStringLiteral("Trail"), {m_in.TrailHead});
        // The section gap after the lot block separates it from the first section.
        w.gap(kSectionGap);
        return w.take();
    }

    // One line for an HL section whose curve is present; otherwise one line per distinct text
    // among the section's groups, in group order.
    QStringList conversionLines(const TLotSection &section)
    {
        QStringList lines;
        if (!section.CurveMissing && section.Scale == 0)
            return {LotReport::tr("Conversion: none, the readings are in HL")};
        for (int i : section.Groups) {
            const TDataGroup &shown = m_lot.Groups[std::size_t(i)].Shown;
            QString line;
            // A section whose curve is missing prints each group's curve note instead of a
            // listing.
            if (section.CurveMissing) {
                line = Translated(CurveNote(shown));
            } else if (const TCurveListing *listing = listingOf(shown)) {
                line = LotReport::tr("Conversion into %1: curve %2 for probe %3, %4, %5 (%6): %7")
                               .arg(TranslatedName(TNameTable::Scale, section.Scale),
                                    FromUtf8(listing->Curve), Translated(listing->Probe),
                                    Translated(listing->Material), Translated(listing->Range),
                                    Translated(listing->Status), Translated(listing->Source));
            }
            // A group whose curve is not listed gives an empty line, which is skipped, and a text
            // already present is not repeated.
            if (!line.isEmpty() && !lines.contains(line))
                lines << line;
        }
        return lines;
    }

    // The curves view's line of the curve that converted a group.
    const TCurveListing *listingOf(const TDataGroup &shown)
    {
        if (!m_in.Curves)
            return nullptr;
        if (m_listings.empty())
            m_listings = ListCurves(*m_in.Curves);
        const TTestSetting &s = shown.Setting;
        // The curve's id as the listing writes it: "S" and the material in strength mode, else the
        // number CurveNumber gives for probe, material and scale.
        const std::string id = s.Mode != 0 ? "S" + std::to_string(s.Mat)
                                           : std::to_string(CurveNumber(s.Dev, s.Mat, s.HS));
        for (const TCurveListing &listing : m_listings) {
            if (listing.Curve == id)
                return &listing;
        }
        return nullptr;
    }

    Block sectionBlock(const TLotSection &section)
    {
        // The section's position in the lot, from its address, so section must be an element of
        // m_lot.Sections, as run() passes it.
        const int index = int(&section - m_lot.Sections.data());
        BlockWriter w(QStringLiteral("Section%1.").arg(index));
        const QString scale = TranslatedName(TNameTable::Scale, section.Scale);
        w.line(QStringLiteral("Heading"),
               section.CurveMissing
                       ? LotReport::tr("Statistics in HL of the groups whose curve is missing on "
                                       "this PC")
                       : LotReport::tr("Statistics in %1").arg(scale),
               sans(11.0, true));
        w.gap(2.0);
        const TLotStatistics &s = section.Statistics;
        const QString none = QString::fromLatin1(kNoResultText);
        // The third field is empty, and so left out, when every reading has a result.
        w.flow(QStringLiteral("Counts"),
               {LotReport::tr("Groups: %1").arg(s.Groups),
                LotReport::tr("Readings: %1").arg(s.Readings),
                s.WithoutResult > 0 ? LotReport::tr("Readings without a result, not counted: %1")
                                              .arg(s.WithoutResult)
                                    : QString()});
        w.flow(QStringLiteral("Figures"),
               {LotReport::tr("Mean: %1").arg(s.HasStatistics() ? number(s.Mean) : none),
                LotReport::tr("Standard deviation: %1")
                        .arg(s.HasStdDev() ? number(s.StdDev) : none),
                LotReport::tr("Minimum: %1").arg(s.HasStatistics() ? number(s.Minimum) : none),
                LotReport::tr("Maximum: %1").arg(s.HasStatistics() ? number(s.Maximum) : none),
                LotReport::tr("Range: %1").arg(s.HasStatistics() ? number(s.Range) : none)});
        w.flow(QStringLiteral("Outside"),
               {section.LimitsApply
                        ? LotReport::tr("Readings outside the limits: %1").arg(s.Outside)
                        : QString()});
        // Only the verdict field is bold.
        w.flow(QStringLiteral("Verdict"),
               {LotReport::tr("Verdict: %1").arg(Translated(LotVerdictText(section)))}, 1);
        for (const QString &line : conversionLines(section))
            w.flow(QStringLiteral("Conversion"), {line});
        w.gap(8.0);
        // The charts are drawn in the block's coordinates at the current y, and placeBlock later
        // moves them with the rest; the gap afterwards steps over the chart's height.
        AddHistogramChart(w.items(), section, QRectF(kLeft, w.y(), kWidth, kHistogramHeight),
                          w.name() + QStringLiteral("Histogram"));
        w.gap(kHistogramHeight + 8.0);
        AddRunChart(w.items(), m_lot, section, QRectF(kLeft, w.y(), kWidth, kRunChartHeight),
                    w.name() + QStringLiteral("Run"));
        w.gap(kRunChartHeight + kSectionGap);
        return w.take();
    }

    Block groupsHeading()
    {
        BlockWriter w(QStringLiteral("Groups."));
        w.line(QStringLiteral("Heading"), LotReport::tr("Groups"), sans(11.0, true));
        // The legend for the outside mark is printed only when the limits are applied.
        if (m_lot.LimitsUse == TLotLimits::Applied)
            w.flow(QStringLiteral("Legend"),
                   {LotReport::tr("Readings marked %1 lie outside the limits.")
                            .arg(QLatin1Char(kOutsideMark))});
        w.gap(2.0);
        w.rule(QStringLiteral("Rule"), 0.5);
        w.gap(4.0);
        return w.take();
    }

    // Prints a group: its head and what it does not share, then its readings in rows of
    // kReadingsPerRow, then its statistics and range note, closed by a rule.
    Block groupBlock(int index)
    {
        const TLotGroup &g = m_lot.Groups[std::size_t(index)];
        const GroupTexts &texts = m_texts[std::size_t(index)];
        // The prefix ties the group's element names to LotGroupElementPrefix, e.g. "Group3.Head".
        BlockWriter w(LotGroupElementPrefix(index));
        const QString head = texts.Date.isEmpty()
                                     ? LotReport::tr("Group %1").arg(g.Number)
                                     : LotReport::tr("Group %1, %2").arg(g.Number).arg(texts.Date);
        // The head in bold, then what the group does not share with the others.
        QStringList fields {head};
        fields += pick(texts.Conditions, m_sharedConditions, false);
        fields += pick(m_identification[std::size_t(index)], m_sharedIdentification, false);
        // The group's trail entry is added only when the trail has one for this index.
        if (std::size_t(index) < m_in.Trail.size() && !m_in.Trail[std::size_t(index)].isEmpty())
            fields << m_in.Trail[std::size_t(index)];
        w.flow(QStringLiteral("Head"), fields, 1);

        // Readings are read at positions 1 to count, and count is held between 0 and kMaxValues.
        const int count = std::clamp(int(g.Shown.Count), 0, kMaxValues);
        if (count == 0) {
            w.flow(QStringLiteral("NoReadings"), {LotReport::tr("No readings.")});
        } else {
            const int scale = ShownScale(g.Shown);
            // A scale other than 0 means the readings were converted, and a second row under the
            // HL row shows the converted values.
            const bool converted = scale != 0;
            const QString hlLabel = TranslatedName(TNameTable::Scale, 0);
            const QString scaleLabel = TranslatedName(TNameTable::Scale, scale);
            // Example: 19 readings give the rows 1–8, 9–16 and 17–19.
            for (int first = 1; first <= count; first += kReadingsPerRow) {
                const int last = std::min(count, first + kReadingsPerRow - 1);
                QString hl = hlLabel.leftJustified(kRowLabelChars);
                QString values = scaleLabel.leftJustified(kRowLabelChars);
                for (int k = first; k <= last; ++k) {
                    const auto i = std::size_t(k);
                    const bool outside = g.OutsideAt[i];
                    // In a converted group every HL cell shows the raw value and the outside mark
                    // goes to the converted row; an HL-only group shows it in the HL row.
                    hl += cell(k, true, converted || g.Shown.HasResult[i], g.Record.Values[i],
                               !converted && outside);
                    values += cell(k, false, g.Shown.HasResult[i], g.Shown.Values[i], outside);
                }
                // Trimming drops the trailing blank of the last cell; a row too wide for the line
                // is broken by flow().
                w.flow(QStringLiteral("Row%1HL").arg(first), {hl.trimmed()});
                if (converted)
                    w.flow(QStringLiteral("Row%1").arg(first), {values.trimmed()});
            }
            QStringList figures = texts.Statistics;
            const int section = g.Section;
            // A group in no section, Section < 0, gets no outside count.
            if (section >= 0 && m_lot.Sections[std::size_t(section)].LimitsApply)
                figures << LotReport::tr("Outside the limits: %1").arg(g.Outside);
            w.flow(QStringLiteral("Statistics"), figures);
            w.flow(QStringLiteral("RangeNote"), {Translated(RangeNote(g.Shown))});
        }
        // The group gap is split around the rule, so the rule sits midway between two groups.
        w.gap(kGroupGap / 2.0);
        w.rule(QStringLiteral("Rule"), 0.3);
        w.gap(kGroupGap / 2.0);
        return w.take();
    }

    const LotReportInput &m_in;
    const TLot &m_lot;
    std::vector<ReportPage> m_pages;
    double m_y = kTop;
    bool m_pageEmpty = true;
    std::vector<GroupTexts> m_texts;
    std::vector<QStringList> m_identification;
    std::vector<bool> m_sharedConditions;
    std::vector<bool> m_sharedIdentification;
    std::vector<TCurveListing> m_listings;
};

} // namespace

QString LotGroupElementPrefix(int index)
{
    return QStringLiteral("Group%1.").arg(index);
}

std::vector<ReportPage> LayoutLotReport(const LotReportInput &input)
{
    // A null lot gives no pages, as an empty one does.
    if (!input.Lot)
        return {};
    return LotLayout(input).run();
}

QImage LoadLabLogo(const QString &path, QString *warning)
{
    // A logo never needs more pixels than this across its 20 mm box at print resolution.
    constexpr int kLogoMaxPixels = 600;
    // An empty path means no logo and no warning; a missing file or one that is not an image sets
    // the warning, when one is asked for, and gives a null image.
    if (path.trimmed().isEmpty())
        return {};
    if (!QFileInfo(path).isFile()) {
        if (warning)
            *warning = LotReport::tr("The logo file %1 was not found. The report is printed "
                                     "without a logo.")
                               .arg(path);
        return {};
    }
    QImageReader reader(path);
    // Auto-transform applies the image's orientation metadata, so a photo taken upright prints
    // upright.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        if (warning)
            *warning = LotReport::tr("The logo file %1 is not an image: %2. The report is "
                                     "printed without a logo.")
                               .arg(path, reader.errorString());
        return {};
    }
    // Only larger images are scaled, keeping their aspect: 1200 × 800 becomes 600 × 400.
    if (image.width() > kLogoMaxPixels || image.height() > kLogoMaxPixels)
        image = image.scaled(kLogoMaxPixels, kLogoMaxPixels, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    return image;
}

QString LotTrailEntryText(qint64 seq, const QString &hash)
{
    // Only the first 16 characters of the hash are printed.
    return LotReport::tr("Trail entry %1 · %2").arg(seq).arg(hash.left(16));
}

QString LotTrailHeadText(qint64 seq, const QString &hash, const QString &time)
{
    return LotReport::tr("Audit trail at printing: entry %1 · %2, %3")
            .arg(seq)
            .arg(hash.left(16), time);
}

LotIdentification LotIdentificationOf(const TGroupInfo &info)
{
    return {QString::fromStdString(info.Part), QString::fromStdString(info.Lot),
            QString::fromStdString(info.Location), QString::fromStdString(info.Operator),
            QString::fromStdString(info.Note)};
}

std::vector<LotIdentification> BufferLotIdentification(const MainState &state)
{
    std::vector<LotIdentification> identification;
    // The reservation is held at 0 should the count be negative.
    identification.reserve(std::size_t(std::max(int(state.Buffer.Count()), 0)));
    // Buffer groups are numbered from 1, and at most kMaxGroups are taken; the result is used only
    // when its size matches the lot's group count.
    for (int n = 1; n <= int(state.Buffer.Count()) && n <= kMaxGroups; ++n)
        identification.push_back(LotIdentificationOf(state.Buffer.Info(std::size_t(n))));
    return identification;
}

bool WriteLotReportPdf(const std::vector<ReportPage> &pages, QIODevice &device,
                       const QString &title)
{
    // No pages give no file and false.
    if (pages.empty())
        return false;
    QPdfWriter writer(&device);
    writer.setTitle(title);
    writer.setCreator(QCoreApplication::applicationName());
    // A4 portrait with no margins, so the writer's full area is the sheet the pages are painted
    // on.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    // The sheet in the writer's device coordinates, handed to PaintReportPage for every page.
    const QRectF sheet(0.0, 0.0, writer.width(), writer.height());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Every page after the first needs a new page from the writer; one that fails ends the
        // writing with false.
        if (i > 0 && !writer.newPage())
            return false;
        PaintReportPage(painter, pages[i], sheet);
    }
    // The result of finishing the painter is the result of the writing.
    return painter.end();
}
