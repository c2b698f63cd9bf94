// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportLayout.h"

#include <algorithm>
#include <array>

namespace {

// The report template. Positions are those of the design sheet, in units from the sheet's
// top-left corner; at print time each band is moved down to where it prints, and each object
// keeps its offset from the top of its band.

enum class Band { PageHeader, Identification, Note, MasterData, MasterFooter };

struct TemplateBand
{
    double DesignTop;
    double Height;
};

constexpr TemplateBand kPageHeader {16.0, 154.0};
// One line of the group's identification under the header, printed once for each line there is
// (none when nothing is filled in).
constexpr TemplateBand kIdentification {160.0, 20.0};
// Room left under the last identification line, so that the values below stand apart.
constexpr double kIdentificationGap = 6.0;
// A line under the header, printed only when the group needs it (readings without a result).
constexpr TemplateBand kNote {160.0, 24.0};
constexpr TemplateBand kMasterData {188.0, 38.0};
constexpr TemplateBand kMasterFooter {252.0, 50.0};

// The data band prints in four columns 150 units wide with a gap of 20.
constexpr int kDataColumns = 4;
constexpr double kColumnPitch = 150.0 + 20.0;

const TemplateBand &bandOf(Band band)
{
    switch (band) {
    case Band::PageHeader:
        return kPageHeader;
    case Band::Identification:
        return kIdentification;
    case Band::Note:
        return kNote;
    case Band::MasterData:
        return kMasterData;
    case Band::MasterFooter:
        break;
    }
    return kMasterFooter;
}

enum class Face { Title, Subtitle, PageNumber, Field };

ReportFont fontOf(Face face)
{
    switch (face) {
    case Face::Title:
        return {QStringLiteral("Arial"), false, 18.0, true};
    case Face::Subtitle:
        return {QStringLiteral("Arial"), false, 12.0, true};
    case Face::PageNumber:
        return {QStringLiteral("Arial"), false, 10.0, false};
    case Face::Field:
        break;
    }
    return {QStringLiteral("Courier New"), true, 10.0, false};
}

struct TemplateText
{
    const char *Name;
    Band InBand;
    const char *Text;
    double X, Y, Width, Height;
    Face Font;
    ReportAlign Align;
    bool FitsText;
    double BottomLine;
};

struct TemplateLine
{
    const char *Name;
    Band InBand;
    double X, Y, Length, Thickness;
};

using enum Band;
using enum Face;
constexpr ReportAlign L = ReportAlign::Left;
constexpr ReportAlign R = ReportAlign::Right;

// clang-format off
constexpr std::array kTexts{
    //           name      band          text                      x    y    w    h   font        align fits  line
    TemplateText{"Memo1",  PageHeader,   "[Title]",                36,  20,  97, 25, Title,      L, true,  0},
    TemplateText{"Memo3",  PageHeader,   "[describ1]",            206,  29,  96, 20, Subtitle,   L, true,  0},
    TemplateText{"Memo8",  PageHeader,   "[PAGE#] / [TOTALPAGES]", 475, 32, 247, 18, PageNumber, R, true,  0},
    TemplateText{"Memo4",  PageHeader,   "[Mat]",                  36,  71, 160, 18, Field,      L, true,  0},
    TemplateText{"Memo5",  PageHeader,   "[HS]",                  220,  71, 160, 18, Field,      L, true,  0},
    TemplateText{"Memo6",  PageHeader,   "[Dir]",                  36,  96, 160, 18, Field,      L, true,  0},
    TemplateText{"Memo9",  PageHeader,   "[Dev]",                 220,  96, 160, 18, Field,      L, true,  0},
    TemplateText{"Memo7",  PageHeader,   "[Time]",                 36, 121, 160, 18, Field,      L, true,  0},
    TemplateText{"Memo10", PageHeader,   "[AvgNum]",              220, 121, 160, 18, Field,      L, true,  0},
    TemplateText{"MemoInfo", Identification, "[Info]",             36, 163, 686, 18, Field,      L, true,  0},
    TemplateText{"MemoNote", Note,       "[Note]",                 36, 164, 686, 18, Field,      L, true,  0},
    TemplateText{"Memo2",  MasterData,   "[Data]",                 40, 196, 128, 18, Field,      R, false, 1},
    TemplateText{"Memo11", MasterFooter, "[Mean]",                 36, 276, 150, 18, Field,      L, true,  0},
    TemplateText{"Memo12", MasterFooter, "[SDev]",                208, 276, 150, 18, Field,      L, true,  0},
    TemplateText{"Memo13", MasterFooter, "[Max]",                 380, 276, 150, 18, Field,      L, true,  0},
    TemplateText{"Memo14", MasterFooter, "[Min]",                 552, 276, 150, 18, Field,      L, true,  0},
};

constexpr std::array kLines{
    //           name     band          x    y    length thickness
    TemplateLine{"Line1", PageHeader,   36, 154, 686, 2},
    TemplateLine{"Line2", MasterFooter, 36, 264, 686, 2},
};
// clang-format on

// What a bracketed name in a template text stands for while one band prints.
struct Lookup
{
    const ReportVariables &Variables;
    const TDataGroup &Group;
    int ReportRow; // the record of the value dataset, 1 .. Count
    int PageNumber;
    int TotalPages;
    QString InfoLine; // the identification line being printed

    // The value callback is asked first ("Data" and "Info", case matters), then the page
    // names, matched exactly in upper case, then the variables, matched without regard to
    // case; an unknown name prints as nothing.
    QString valueOf(const QString &name) const
    {
        if (name == QLatin1String("Data")) {
            const auto row = std::size_t(std::clamp(ReportRow, 1, kMaxValues));
            return ReportDataText(ReportRow, Group.HasResult[row], Group.Values[row]);
        }
        if (name == QLatin1String("Info"))
            return InfoLine;
        if (name == QLatin1String("PAGE#"))
            return QString::number(PageNumber);
        if (name == QLatin1String("TOTALPAGES"))
            return QString::number(TotalPages);
        if (const ReportVariable *v = FindReportVariable(Variables, name))
            return v->value;
        return {};
    }

    // Replaces every bracketed name of a template text. Values are not scanned again, so a
    // value holding brackets ("[1]   512.3") prints as it is.
    QString resolve(const QString &text) const
    {
        QString out;
        qsizetype i = 0;
        while (i < text.size()) {
            const qsizetype open = text.indexOf(QLatin1Char('['), i);
            const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
            if (close < 0) {
                out += text.mid(i);
                break;
            }
            out += text.mid(i, open - i);
            out += valueOf(text.mid(open + 1, close - open - 1));
            i = close + 1;
        }
        return out;
    }
};

// Prints one band with its top at `top`, shifted right by `shift` (the data band's column).
void printBand(ReportPage &page, Band band, double top, double shift, const Lookup &lookup)
{
    const double designTop = bandOf(band).DesignTop;
    for (const TemplateText &t : kTexts) {
        if (t.InBand != band)
            continue;
        ReportText text;
        text.Name = QString::fromLatin1(t.Name);
        text.Text = lookup.resolve(QString::fromLatin1(t.Text));
        text.X = t.X + shift;
        text.Y = top + (t.Y - designTop);
        text.Width = t.Width;
        text.Height = t.Height;
        text.Font = fontOf(t.Font);
        text.Align = t.Align;
        text.FitsText = t.FitsText;
        text.BottomLine = t.BottomLine;
        page.Texts.push_back(text);
    }
    for (const TemplateLine &l : kLines) {
        if (l.InBand != band)
            continue;
        const double y = top + (l.Y - designTop);
        page.Lines.push_back({QString::fromLatin1(l.Name), l.X + shift, y, l.X + shift + l.Length,
                              y, l.Thickness});
    }
}

} // namespace

ReportPage LayoutReport(const TDataGroup &curData, const QString &dateText, const TGroupInfo &info)
{
    const ReportVariables variables = BuildReportVariables(curData, dateText, info);
    const int count = std::clamp(int(curData.Count), 0, kMaxValues);

    // At most 8 rows of values: header, 16 identification lines, note, rows and footer end
    // 912 units down a sheet of 1072, so every report is one page.
    ReportPage page;
    page.PageNumber = 1;
    page.TotalPages = 1;

    // The value dataset starts at its first record on every print.
    Lookup lookup {variables, curData, 1, page.PageNumber, page.TotalPages, QString()};

    double top = page.Margins.Top;
    printBand(page, Band::PageHeader, top, 0.0, lookup);
    top += kPageHeader.Height;
    const QStringList identification = ReportIdentificationLines(variables);
    for (const QString &line : identification) {
        lookup.InfoLine = line;
        printBand(page, Band::Identification, top, 0.0, lookup);
        top += kIdentification.Height;
    }
    if (!identification.isEmpty())
        top += kIdentificationGap;
    const ReportVariable *note = FindReportVariable(variables, QStringLiteral("Note"));
    if (note && !note->value.isEmpty()) {
        printBand(page, Band::Note, top, 0.0, lookup);
        top += kNote.Height;
    }

    for (int k = 1; k <= count; ++k) {
        lookup.ReportRow = k;
        const int column = (k - 1) % kDataColumns;
        const int row = (k - 1) / kDataColumns;
        printBand(page, Band::MasterData, top + row * kMasterData.Height, column * kColumnPitch,
                  lookup);
    }
    const int rows = (count + kDataColumns - 1) / kDataColumns;
    top += rows * kMasterData.Height;

    printBand(page, Band::MasterFooter, top, 0.0, lookup);
    return page;
}
