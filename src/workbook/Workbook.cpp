// SPDX-License-Identifier: GPL-3.0-or-later
#include "Workbook.h"

#include "WorkbookSystem.h"

#include <CsvExport.h>
#include <CurrentGroup.h>
#include <DateTime.h>
#include <LotStatistics.h>
#include <NameTables.h>
#include <OutputFile.h>
#include <Texts.h>

#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#ifndef QUORVAL_VERSION
#define QUORVAL_VERSION "unknown"
#endif

namespace {

// The names of the sheets, the same in every language.
constexpr char kReadingsSheet[] = "Readings";
constexpr char kGroupsSheet[] = "Groups";
constexpr char kStatisticsSheet[] = "Statistics";

// Excel's own limits: the characters a cell holds, the rows of a sheet.
constexpr std::size_t kMaxCellCharacters = 32767;
constexpr int kSheetRows = 1048576;
// A column is as wide as its widest text and this room beside it, a title with a filter button
// the button's room more; a note of hundreds of characters stops at the widest column.
constexpr double kColumnMargin = 1.5;
constexpr double kFilterButton = 2.5;
constexpr double kWidestColumn = 100.0;
// Days Excel shows as the same calendar day as the records count them: from 1 March 1900 (its
// day 61; Excel counts a 29 February 1900 that never was) to 31 December 9999. A date outside
// them is written as its ISO text.
constexpr double kFirstExcelDay = 61.0;
constexpr double kLastExcelDay = 2958465.0;
// Group numbers up to 2^53 are whole numbers as doubles; a larger one is written as its text.
constexpr int64_t kExactWholeNumbers = int64_t(1) << 53;

// The "Statistics" sheet: one band of columns per scale, side by side. In a band: the heading,
// the figures (a label and its value) from kFiguresRow, the histogram's bins from
// kBinsTitleRow, the group means in time order from kRunTitleRow; the two charts to the right
// of the figures.
constexpr int kBandColumns = 16;
constexpr int kChartColumn = 6;
constexpr int kFiguresRow = 2;
constexpr int kBinsTitleRow = 16;
constexpr int kRunTitleRow = 38;
constexpr int kRunChartRow = 19;
// The most bins a histogram has (MakeLotHistogram): the run's rows never meet them.
static_assert(kBinsTitleRow + 1 + 20 < kRunTitleRow);

// The double nearest a decimal text written with a point.
double nearestDouble(std::string_view text)
{
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

int decimalsOf(std::string_view text)
{
    const auto point = text.find('.');
    return point == std::string_view::npos ? 0 : int(text.size() - point - 1);
}

bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF)
           || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF)
           || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
           || (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
}

// The width of a UTF-8 text in characters of the sheet's font: an East Asian wide character
// takes two; a text of several lines is as wide as its longest line.
double textWidth(std::string_view text)
{
    double widest = 0.0;
    double line = 0.0;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        char32_t c = byte;
        std::size_t length = 1;
        if (byte >= 0xF0)
            length = 4;
        else if (byte >= 0xE0)
            length = 3;
        else if (byte >= 0xC0)
            length = 2;
        if (length > 1 && i + length <= text.size()) {
            c = byte & (0x3F >> (length - 1));
            for (std::size_t k = 1; k < length; ++k)
                c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        i += length;
        if (c == '\n') {
            widest = std::max(widest, line);
            line = 0.0;
        } else if (c != '\r') {
            line += isWide(c) ? 2.0 : 1.0;
        }
    }
    return std::max(widest, line);
}

// A text cut to what a cell holds, on a character's boundary.
std::string_view cellText(std::string_view text)
{
    if (text.size() <= kMaxCellCharacters)
        return text;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80
            && ++characters > kMaxCellCharacters)
            return text.substr(0, i);
    }
    return text;
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// The widths the texts of a sheet's columns need, as they are written.
class ColumnWidths
{
public:
    void see(int column, double width)
    {
        if (int(m_widths.size()) <= column)
            m_widths.resize(std::size_t(column) + 1, 0.0);
        double &widest = m_widths[std::size_t(column)];
        widest = std::max(widest, width);
    }
    // Sets the widths; after the rows, which constant-memory mode allows.
    lxw_error apply(lxw_worksheet *sheet) const
    {
        for (std::size_t c = 0; c < m_widths.size(); ++c) {
            if (m_widths[c] <= 0.0)
                continue;
            const double width = std::min(m_widths[c] + kColumnMargin, kWidestColumn);
            if (const lxw_error e
                = worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr))
                return e;
        }
        return LXW_NO_ERROR;
    }

private:
    std::vector<double> m_widths;
};

// One cell of a row kept for later: the rows of "Groups" wait in a temporary file while the
// readings fill their sheets, so that "Groups" and "Statistics" follow the last "Readings"
// sheet.
enum class CellKind : unsigned char { Number, Text, Date, End };

// A number with the decimals it is printed with; none when the group lacks it.
struct Figure
{
    bool Present = false;
    double Value = 0.0;
    int Decimals = 0;
    double Width = 0.0;
};

Figure figureOf(bool present, float value)
{
    if (!present)
        return {};
    const std::string text = ShortestDecimal(value);
    return {true, nearestDouble(text), decimalsOf(text), double(text.size())};
}

} // namespace

struct WorkbookWriter::Impl
{
    Impl(const QString &path, WorkbookOptions options)
        : Options(std::move(options))
        , File(path, OutputFile::Mode::WholeFileByName)
        , Lot(Options.Limits)
    { }

    WorkbookOptions Options;
    OutputFile File;
    LotBuilder Lot;
    std::unique_ptr<WorkbookSystem::PointNumbers> PointNumbers;
    QByteArray FilePath;
    QByteArray TemporaryFolder;
    lxw_workbook *Book = nullptr;
    lxw_format *Titles = nullptr;
    lxw_format *Heading = nullptr;
    lxw_format *Dates = nullptr;
    std::vector<lxw_format *> Decimals;
    std::vector<std::string> Header;
    struct ReadingSheet
    {
        lxw_worksheet *Sheet = nullptr;
        int Rows = 0;
        ColumnWidths Widths;
    };
    std::vector<ReadingSheet> Readings;
    // Every sheet in the order it was added, as the library numbers their parts.
    std::vector<lxw_worksheet *> Sheets;
    std::FILE *Spool = nullptr;
    ColumnWidths GroupWidths;
    int SpooledRows = 0;
    // The numbers of the groups in the order they came: the lot's run points name them so.
    std::vector<int64_t> Numbers;
    // Texts the library points to until it closes the workbook.
    std::deque<std::string> Kept;
    QString Error;

    const CurveSet &curves() const { return Options.Curves ? *Options.Curves : BuiltInCurves(); }

    bool fail(const QString &reason)
    {
        if (Error.isEmpty())
            Error = reason;
        return false;
    }
    bool failed(lxw_error error)
    {
        return error == LXW_NO_ERROR ? false
                                     : !fail(QString::fromUtf8(lxw_strerror(error)).trimmed());
    }

    const char *keep(std::string text)
    {
        Kept.push_back(std::move(text));
        return Kept.back().c_str();
    }

    lxw_format *decimals(int places)
    {
        places = std::clamp(places, 0, 30);
        if (Decimals.size() <= std::size_t(places))
            Decimals.resize(std::size_t(places) + 1, nullptr);
        lxw_format *&format = Decimals[std::size_t(places)];
        if (!format) {
            format = workbook_add_format(Book);
            format_set_num_format(
                    format, keep(places == 0 ? std::string("0") : "0." + std::string(places, '0')));
        }
        return format;
    }

    bool writeTitles(lxw_worksheet *sheet, const std::vector<std::string> &titles,
                     ColumnWidths &widths)
    {
        for (std::size_t c = 0; c < titles.size(); ++c) {
            if (failed(worksheet_write_string(sheet, 0, lxw_col_t(c), titles[c].c_str(), Titles)))
                return false;
            widths.see(int(c), textWidth(titles[c]) + kFilterButton);
        }
        // The titles stay in sight while the rows scroll.
        worksheet_freeze_panes(sheet, 1, 0);
        return true;
    }

    // The "Readings" sheet with room for a row: a full one goes on in the next.
    ReadingSheet *readingsWithRoom()
    {
        if (!Readings.empty() && Readings.back().Rows < Options.ReadingRowsPerSheet)
            return &Readings.back();
        const std::string name = Readings.empty() ? std::string(kReadingsSheet)
                                                  : std::string(kReadingsSheet) + ' '
                                                            + std::to_string(Readings.size() + 1);
        lxw_worksheet *sheet = workbook_add_worksheet(Book, keep(name));
        if (!sheet) {
            fail(WorkbookWriter::tr("the sheet %1 could not be added")
                         .arg(QString::fromStdString(name)));
            return nullptr;
        }
        Readings.push_back({sheet, 0, {}});
        Sheets.push_back(sheet);
        if (!writeTitles(sheet, Header, Readings.back().Widths))
            return nullptr;
        return &Readings.back();
    }

    bool writeNumber(lxw_worksheet *sheet, lxw_row_t row, int column, double value,
                     lxw_format *format)
    {
        return !failed(worksheet_write_number(sheet, row, lxw_col_t(column), value, format));
    }
    bool writeText(lxw_worksheet *sheet, lxw_row_t row, int column, std::string_view text)
    {
        if (text.empty())
            return true;
        const std::string cell(cellText(text));
        return !failed(
                worksheet_write_string(sheet, row, lxw_col_t(column), cell.c_str(), nullptr));
    }
    bool writeFigure(lxw_worksheet *sheet, lxw_row_t row, int column, const Figure &figure)
    {
        return !figure.Present
               || writeNumber(sheet, row, column, figure.Value, decimals(figure.Decimals));
    }
    // A group number as a number, or as its text beyond the whole numbers a double holds.
    bool writeGroupNumber(lxw_worksheet *sheet, lxw_row_t row, int column, int64_t number)
    {
        if (number > -kExactWholeNumbers && number < kExactWholeNumbers)
            return writeNumber(sheet, row, column, double(number), nullptr);
        return writeText(sheet, row, column, std::to_string(number));
    }
    // A date as a date cell showing its ISO form, or as the CSV's text where Excel has no such
    // day.
    bool writeDate(lxw_worksheet *sheet, lxw_row_t row, int column, double days,
                   std::string_view text)
    {
        const double day = std::floor(days);
        if (std::isfinite(days) && day >= kFirstExcelDay && day <= kLastExcelDay)
            return writeNumber(sheet, row, column, day, Dates);
        return writeText(sheet, row, column, text);
    }

    bool spoolNumber(int column, double value, int decimals)
    {
        const unsigned char head[]
                = {static_cast<unsigned char>(CellKind::Number), static_cast<unsigned char>(column),
                   static_cast<unsigned char>(decimals)};
        return std::fwrite(head, sizeof head, 1, Spool) == 1
               && std::fwrite(&value, sizeof value, 1, Spool) == 1;
    }
    bool spoolDate(int column, double days, const std::string &text)
    {
        const unsigned char head[] = {static_cast<unsigned char>(CellKind::Date),
                                      static_cast<unsigned char>(column), 0};
        const auto length = uint32_t(text.size());
        return std::fwrite(head, sizeof head, 1, Spool) == 1
               && std::fwrite(&days, sizeof days, 1, Spool) == 1
               && std::fwrite(&length, sizeof length, 1, Spool) == 1
               && (length == 0 || std::fwrite(text.data(), length, 1, Spool) == 1);
    }
    bool spoolText(int column, std::string_view text)
    {
        if (text.empty())
            return true;
        const unsigned char head[] = {static_cast<unsigned char>(CellKind::Text),
                                      static_cast<unsigned char>(column), 0};
        const auto length = uint32_t(text.size());
        GroupWidths.see(column, textWidth(text));
        return std::fwrite(head, sizeof head, 1, Spool) == 1
               && std::fwrite(&length, sizeof length, 1, Spool) == 1
               && std::fwrite(text.data(), length, 1, Spool) == 1;
    }
    bool spoolFigure(int column, const Figure &figure)
    {
        if (!figure.Present)
            return true;
        GroupWidths.see(column, figure.Width);
        return spoolNumber(column, figure.Value, figure.Decimals);
    }
    bool spoolEnd()
    {
        const unsigned char end[] = {static_cast<unsigned char>(CellKind::End), 0, 0};
        ++SpooledRows;
        return std::fwrite(end, sizeof end, 1, Spool) == 1;
    }

    // Why the library's temporary files failed: the system's reason when there is one.
    static QString temporaryFilesFailed()
    {
        if (errno != 0)
            return QString::fromLocal8Bit(std::strerror(errno));
        return WorkbookWriter::tr("the temporary files beside the workbook could not be written");
    }
    bool sheetsWhole(const std::vector<long> &streamed);

    bool addReadings(int64_t number, const TDataGroup &record, const TGroupInfo &info,
                     const TCsvGroup &group);
    bool spoolGroup(int64_t number, const TDataGroup &record, const TGroupInfo &info,
                    const TCsvGroup &group);
    bool writeGroups();
    bool writeStatistics();
    bool closeBook();
};

bool WorkbookWriter::Impl::addReadings(int64_t number, const TDataGroup &record,
                                       const TGroupInfo &info, const TCsvGroup &group)
{
    const TDataGroup &shown = group.Shown;
    const int count = std::min(int(record.Count), kMaxValues);
    const std::string numberText = std::to_string(number);
    const std::string_view names[] = {group.Probe, group.Direction, group.Material, group.Scale};
    const std::string_view identification[]
            = {info.Part, info.Lot, info.Location, info.Operator, info.Note};
    // The group's statistics as the CSV prints them: the shortest decimal of each.
    const Figure statistics[] = {figureOf(shown.HasStatistics(), shown.Average),
                                 figureOf(shown.HasStdDev(), shown.StdDev),
                                 figureOf(shown.HasStatistics(), shown.Maximum),
                                 figureOf(shown.HasStatistics(), shown.Minimum)};
    ReadingSheet *measured = nullptr;
    for (int k = 1; k <= count; ++k) {
        ReadingSheet *sheet = readingsWithRoom();
        if (!sheet)
            return false;
        // What every row of the group shares is measured once a sheet.
        if (sheet != measured) {
            measured = sheet;
            sheet->Widths.see(0, double(numberText.size()));
            sheet->Widths.see(2, double(group.Date.size()));
            for (int c = 0; c < 4; ++c)
                sheet->Widths.see(3 + c, textWidth(names[c]));
            for (int c = 0; c < 4; ++c)
                sheet->Widths.see(9 + c, statistics[c].Width);
            for (int c = 0; c < 5; ++c)
                sheet->Widths.see(13 + c, textWidth(identification[c]));
        }
        const auto row = lxw_row_t(++sheet->Rows);
        lxw_worksheet *ws = sheet->Sheet;
        const auto i = std::size_t(k);
        // The reading in HL with the one decimal every reading is shown with.
        const double tenths = double(ShownTenths(record.Values[i]));
        const Figure value = figureOf(shown.HasResult[i], shown.Values[i]);
        sheet->Widths.see(1, k >= 10 ? 2.0 : 1.0);
        sheet->Widths.see(7, double(ShownNumber(record.Values[i]).size()));
        sheet->Widths.see(8, value.Width);
        bool good = writeGroupNumber(ws, row, 0, number) && writeNumber(ws, row, 1, k, nullptr)
                    && writeDate(ws, row, 2, shown.Setting.Time, group.Date);
        for (int c = 0; good && c < 4; ++c)
            good = writeText(ws, row, 3 + c, names[c]);
        good = good && writeNumber(ws, row, 7, tenths / 10.0, decimals(1))
               && writeFigure(ws, row, 8, value);
        for (int c = 0; good && c < 4; ++c)
            good = writeFigure(ws, row, 9 + c, statistics[c]);
        for (int c = 0; good && c < 5; ++c)
            good = writeText(ws, row, 13 + c, identification[c]);
        if (!good)
            return false;
    }
    return true;
}

bool WorkbookWriter::Impl::spoolGroup(int64_t number, const TDataGroup &record,
                                      const TGroupInfo &info, const TCsvGroup &group)
{
    // The group as the window shows it, in the words of the run: its conditions by name, its
    // statistics with one decimal.
    const TDataGroup &shown = group.Shown;
    const TTestSetting &s = shown.Setting;
    QString scale = TranslatedName(TNameTable::Scale, shown.ShownInHL() ? 0 : s.HS);
    if (shown.OperatorCurve)
        scale = WorkbookWriter::tr("%1 (%2)").arg(
                scale, Translated(OperatorCurveNote(*shown.OperatorCurve)));
    const std::string texts[] = {utf8(TranslatedName(TNameTable::Probe, s.Dev)),
                                 utf8(TranslatedName(TNameTable::Direction, s.Dir)),
                                 utf8(TranslatedMaterial(s.Mode, s.Mat)), utf8(scale)};
    const auto oneDecimal = [](bool present, float value) {
        Figure figure = figureOf(present, value);
        figure.Decimals = 1;
        figure.Width = double(ShownNumber(value).size());
        return figure;
    };
    const std::string numberText = std::to_string(number);
    bool good = true;
    if (number > -kExactWholeNumbers && number < kExactWholeNumbers) {
        GroupWidths.see(0, double(numberText.size()));
        good = spoolNumber(0, double(number), 0);
    } else {
        good = spoolText(0, numberText);
    }
    GroupWidths.see(1, double(group.Date.size()));
    good = good && spoolDate(1, s.Time, group.Date);
    for (int c = 0; good && c < 4; ++c)
        good = spoolText(2 + c, texts[c]);
    const int count = std::min(int(record.Count), kMaxValues);
    GroupWidths.see(6, double(std::to_string(count).size()));
    GroupWidths.see(7, double(std::to_string(shown.WithResult).size()));
    good = good && spoolNumber(6, count, 0) && spoolNumber(7, shown.WithResult, 0)
           && spoolFigure(8, oneDecimal(shown.HasStatistics(), shown.Average))
           && spoolFigure(9, oneDecimal(shown.HasStdDev(), shown.StdDev))
           && spoolFigure(10, oneDecimal(shown.HasStatistics(), shown.Minimum))
           && spoolFigure(11, oneDecimal(shown.HasStatistics(), shown.Maximum))
           && spoolFigure(12, oneDecimal(shown.HasStatistics(), GroupRange(shown)));
    const std::string *identification[]
            = {&info.Part, &info.Lot, &info.Location, &info.Operator, &info.Note};
    for (int c = 0; good && c < 5; ++c)
        good = spoolText(13 + c, cellText(*identification[c]));
    good = good && spoolEnd();
    if (!good)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    return true;
}

bool WorkbookWriter::Impl::writeGroups()
{
    lxw_worksheet *sheet = workbook_add_worksheet(Book, kGroupsSheet);
    if (!sheet)
        return fail(WorkbookWriter::tr("the sheet %1 could not be added")
                            .arg(QLatin1String(kGroupsSheet)));
    Sheets.push_back(sheet);
    const std::vector<std::string> titles
            = {utf8(WorkbookWriter::tr("Group")),    utf8(WorkbookWriter::tr("Date")),
               utf8(WorkbookWriter::tr("Probe")),    utf8(WorkbookWriter::tr("Direction")),
               utf8(WorkbookWriter::tr("Material")), utf8(WorkbookWriter::tr("Scale")),
               utf8(WorkbookWriter::tr("Readings")), utf8(WorkbookWriter::tr("With a result")),
               utf8(WorkbookWriter::tr("Mean")),     utf8(WorkbookWriter::tr("Standard deviation")),
               utf8(WorkbookWriter::tr("Minimum")),  utf8(WorkbookWriter::tr("Maximum")),
               utf8(WorkbookWriter::tr("Range")),    utf8(WorkbookWriter::tr("Part")),
               utf8(WorkbookWriter::tr("Lot")),      utf8(WorkbookWriter::tr("Location")),
               utf8(WorkbookWriter::tr("Operator")), utf8(WorkbookWriter::tr("Note"))};
    if (!writeTitles(sheet, titles, GroupWidths))
        return false;
    errno = 0;
    if (std::fflush(Spool) != 0 || std::ferror(Spool) || std::fseek(Spool, 0, SEEK_SET) != 0)
        return fail(temporaryFilesFailed());
    std::string text;
    const auto readText = [&]() {
        uint32_t length = 0;
        if (std::fread(&length, sizeof length, 1, Spool) != 1)
            return false;
        text.resize(length);
        return length == 0 || std::fread(text.data(), length, 1, Spool) == 1;
    };
    for (int row = 1; row <= SpooledRows;) {
        unsigned char head[3];
        if (std::fread(head, sizeof head, 1, Spool) != 1)
            return fail(WorkbookWriter::tr("the rows of the sheet %1 could not be read back")
                                .arg(QLatin1String(kGroupsSheet)));
        const auto kind = static_cast<CellKind>(head[0]);
        const int column = head[1];
        bool good = true;
        double value = 0.0;
        switch (kind) {
        case CellKind::End:
            ++row;
            continue;
        case CellKind::Number:
            good = std::fread(&value, sizeof value, 1, Spool) == 1
                   && writeNumber(sheet, lxw_row_t(row), column, value,
                                  column >= 8 ? decimals(head[2]) : nullptr);
            break;
        case CellKind::Date:
            good = std::fread(&value, sizeof value, 1, Spool) == 1 && readText()
                   && writeDate(sheet, lxw_row_t(row), column, value, text);
            break;
        case CellKind::Text:
            good = readText() && writeText(sheet, lxw_row_t(row), column, text);
            break;
        }
        if (!good)
            return fail(WorkbookWriter::tr("the rows of the sheet %1 could not be read back")
                                .arg(QLatin1String(kGroupsSheet)));
    }
    if (failed(worksheet_autofilter(sheet, 0, 0, lxw_row_t(SpooledRows),
                                    lxw_col_t(titles.size() - 1))))
        return false;
    return !failed(GroupWidths.apply(sheet));
}

bool WorkbookWriter::Impl::writeStatistics()
{
    TLot lot = Lot.finish();
    lxw_worksheet *sheet = workbook_add_worksheet(Book, kStatisticsSheet);
    if (!sheet)
        return fail(WorkbookWriter::tr("the sheet %1 could not be added")
                            .arg(QLatin1String(kStatisticsSheet)));
    Sheets.push_back(sheet);
    ColumnWidths widths;
    const std::string limitsText = utf8(Translated(LotLimitsText(lot)));
    if (lot.Sections.empty()) {
        const std::string none = utf8(WorkbookWriter::tr("There are no readings to sum up."));
        return writeText(sheet, 0, 0, none) && writeText(sheet, 1, 0, limitsText);
    }

    // What each band shows, its rows in order.
    struct Band
    {
        const TLotSection *Section = nullptr;
        int Column = 0;
        std::string Scale;
        std::string Heading;
        std::vector<std::pair<std::string, Figure>> Figures; // a label and its value
        std::vector<std::pair<std::string, std::string>> Words;
        std::vector<Figure> Edges; // the bins' edges, the first one's lower to the last's upper
        int Bins = 0;
        int RunRows = 0; // group means written: as many as fit below their title
        bool RunCut = false;
    };
    const auto figure = [](bool present, double value, int places) {
        Figure f;
        f.Present = present;
        f.Value = value;
        f.Decimals = places;
        return f;
    };
    std::vector<Band> bands;
    int lastRow = kRunTitleRow;
    for (const TLotSection &section : lot.Sections) {
        Band band;
        band.Section = &section;
        band.Column = int(bands.size()) * kBandColumns;
        band.Scale = utf8(TranslatedName(TNameTable::Scale, section.Scale));
        band.Heading = utf8(
                section.CurveMissing ? QCoreApplication::translate(
                        "LotReport", "Statistics in HL of the groups whose curve is "
                                     "missing on this PC")
                                     : QCoreApplication::translate("LotReport", "Statistics in %1")
                                               .arg(QString::fromStdString(band.Scale)));
        const TLotStatistics &s = section.Statistics;
        band.Figures = {
                {utf8(WorkbookWriter::tr("Groups")), figure(true, s.Groups, 0)},
                {utf8(WorkbookWriter::tr("Readings")), figure(true, s.Readings, 0)},
                {utf8(WorkbookWriter::tr("Readings without a result")),
                 figure(true, s.WithoutResult, 0)},
                {utf8(WorkbookWriter::tr("Mean")), figure(s.HasStatistics(), s.Mean, 1)},
                {utf8(WorkbookWriter::tr("Standard deviation")),
                 figure(s.HasStdDev(), s.StdDev, 1)},
                {utf8(WorkbookWriter::tr("Minimum")), figure(s.HasStatistics(), s.Minimum, 1)},
                {utf8(WorkbookWriter::tr("Maximum")), figure(s.HasStatistics(), s.Maximum, 1)},
                {utf8(WorkbookWriter::tr("Range")), figure(s.HasStatistics(), s.Range, 1)},
                {utf8(WorkbookWriter::tr("Lower limit")),
                 figure(section.LimitsApply, double(lot.Limits.Lower), 1)},
                {utf8(WorkbookWriter::tr("Upper limit")),
                 figure(section.LimitsApply, double(lot.Limits.Upper), 1)},
                {utf8(WorkbookWriter::tr("Readings outside the limits")),
                 figure(section.LimitsApply, s.Outside, 0)},
        };
        band.Words = {
                {utf8(WorkbookWriter::tr("Limits")), limitsText},
                {utf8(WorkbookWriter::tr("Verdict")), utf8(Translated(LotVerdictText(section)))}};
        // The edges with the decimals of the bins' width (2.5 has one, 0.25 two), at least the
        // one every reading is shown with.
        const TLotHistogram &h = section.Histogram;
        const int places = std::max(1, decimalsOf(ShortestNumber(h.Width)));
        for (std::size_t i = 0; !h.Counts.empty() && i <= h.Counts.size(); ++i) {
            const std::string text = FixedNumber(h.Start + h.Width * double(i), places);
            band.Edges.push_back({true, nearestDouble(text), places, double(text.size())});
        }
        band.Bins = int(h.Counts.size());
        const int room = kSheetRows - 1 - kRunTitleRow;
        band.RunRows = std::min(int(section.Run.size()), room);
        band.RunCut = band.RunRows < int(section.Run.size());
        lastRow = std::max(lastRow, kRunTitleRow + band.RunRows);
        bands.push_back(std::move(band));
    }

    const std::string binTitles[]
            = {utf8(WorkbookWriter::tr("From")), utf8(WorkbookWriter::tr("To")),
               utf8(WorkbookWriter::tr("Readings"))};
    const std::string runTitles[]
            = {utf8(WorkbookWriter::tr("Group")), utf8(WorkbookWriter::tr("Date")),
               utf8(WorkbookWriter::tr("Mean")), utf8(WorkbookWriter::tr("Lower limit")),
               utf8(WorkbookWriter::tr("Upper limit"))};
    const std::string noResult = utf8(
            QCoreApplication::translate("LotReport", "No reading has a result in this scale."));
    // Row by row across the bands: constant-memory mode writes a row once it is left.
    for (int row = 0; row <= lastRow; ++row) {
        const auto r = lxw_row_t(row);
        for (const Band &band : bands) {
            const TLotSection &section = *band.Section;
            const int c = band.Column;
            bool good = true;
            const int figureRow = row - kFiguresRow;
            const int figures = int(band.Figures.size());
            const int binRow = row - kBinsTitleRow - 1;
            const int runRow = row - kRunTitleRow - 1;
            if (row == 0) {
                good = !failed(worksheet_write_string(sheet, r, lxw_col_t(c), band.Heading.c_str(),
                                                      Heading));
            } else if (figureRow >= 0 && figureRow < figures) {
                const auto &[label, value] = band.Figures[std::size_t(figureRow)];
                widths.see(c, textWidth(label));
                widths.see(c + 1, value.Present ? double(ShownNumber(value.Value).size()) : 0.0);
                good = writeText(sheet, r, c, label) && writeFigure(sheet, r, c + 1, value);
            } else if (figureRow >= figures && figureRow < figures + int(band.Words.size())) {
                const auto &[label, words] = band.Words[std::size_t(figureRow - figures)];
                widths.see(c, textWidth(label));
                widths.see(c + 1, textWidth(words));
                good = writeText(sheet, r, c, label) && writeText(sheet, r, c + 1, words);
            } else if (row == kBinsTitleRow - 1 && !section.Statistics.HasStatistics()) {
                good = writeText(sheet, r, c, noResult);
            } else if (row == kBinsTitleRow && band.Bins > 0) {
                for (int t = 0; good && t < 3; ++t) {
                    widths.see(c + t, textWidth(binTitles[t]));
                    good = !failed(worksheet_write_string(sheet, r, lxw_col_t(c + t),
                                                          binTitles[t].c_str(), Titles));
                }
            } else if (binRow >= 0 && binRow < band.Bins) {
                const TLotHistogram &h = section.Histogram;
                const auto i = std::size_t(binRow);
                const Figure from = band.Edges[i];
                const Figure to = band.Edges[i + 1];
                widths.see(c, from.Width);
                widths.see(c + 1, to.Width);
                widths.see(c + 2, double(std::to_string(h.Counts[i]).size()));
                good = writeFigure(sheet, r, c, from) && writeFigure(sheet, r, c + 1, to)
                       && writeNumber(sheet, r, c + 2, h.Counts[i], nullptr);
            } else if (row == kRunTitleRow && band.RunRows > 0) {
                const int titles = section.LimitsApply ? 5 : 3;
                for (int t = 0; good && t < titles; ++t) {
                    widths.see(c + t, textWidth(runTitles[t]));
                    good = !failed(worksheet_write_string(sheet, r, lxw_col_t(c + t),
                                                          runTitles[t].c_str(), Titles));
                }
                if (good && band.RunCut)
                    good = writeText(
                            sheet, r, c + titles,
                            utf8(WorkbookWriter::tr(
                                         "The first %1 of %2 groups: a sheet holds no more.")
                                         .arg(band.RunRows)
                                         .arg(section.Run.size())));
            } else if (runRow >= 0 && runRow < band.RunRows) {
                const TLotRunPoint &point = section.Run[std::size_t(runRow)];
                const int64_t number = Numbers[std::size_t(point.Group)];
                const std::string date = [&] {
                    const TCalendarDate d = DaysToDate(point.Time);
                    char text[16];
                    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.Year, d.Month, d.Day);
                    return std::string(text);
                }();
                // The mean as the group's own row prints it: the shortest decimal of the
                // single-precision average.
                const Figure mean = figureOf(true, float(point.Mean));
                widths.see(c, double(std::to_string(number).size()));
                widths.see(c + 1, double(date.size()));
                widths.see(c + 2, mean.Width);
                good = writeGroupNumber(sheet, r, c, number)
                       && writeDate(sheet, r, c + 1, point.Time, date)
                       && writeNumber(sheet, r, c + 2, mean.Value, decimals(1));
                if (good && section.LimitsApply)
                    good = writeNumber(sheet, r, c + 3, double(lot.Limits.Lower), decimals(1))
                           && writeNumber(sheet, r, c + 4, double(lot.Limits.Upper), decimals(1));
            }
            if (!good)
                return false;
        }
    }

    // The charts, beside each band's figures; their data is the band's own rows above.
    for (const Band &band : bands) {
        const TLotSection &section = *band.Section;
        const int c = band.Column;
        lxw_chart_options place = {};
        place.x_scale = 1.25;
        place.y_scale = 1.0;
        place.x_offset = 8;
        if (band.Bins > 0) {
            lxw_chart *chart = workbook_add_chart(Book, LXW_CHART_COLUMN);
            lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
            const auto first = lxw_row_t(kBinsTitleRow + 1);
            const auto last = lxw_row_t(kBinsTitleRow + band.Bins);
            // Each bin named by its lower edge, with the edges' decimals.
            chart_series_set_categories(series, kStatisticsSheet, first, lxw_col_t(c), last,
                                        lxw_col_t(c));
            chart_series_set_values(series, kStatisticsSheet, first, lxw_col_t(c + 2), last,
                                    lxw_col_t(c + 2));
            chart_series_set_name(series, keep(binTitles[2]));
            chart_title_set_name(
                    chart, keep(utf8(QCoreApplication::translate("LotReport",
                                                                 "Histogram of the readings in %1")
                                             .arg(QString::fromStdString(band.Scale)))));
            chart_axis_set_name(chart->x_axis, keep(section.LimitsApply ? limitsText : band.Scale));
            chart_axis_set_name(chart->y_axis, keep(binTitles[2]));
            chart_axis_set_num_format(
                    chart->x_axis,
                    keep("0." + std::string(std::size_t(band.Edges.front().Decimals), '0')));
            chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
            // Bins side by side, as a histogram's are.
            chart_set_series_gap(chart, 0);
            if (failed(worksheet_insert_chart_opt(sheet, 0, lxw_col_t(c + kChartColumn), chart,
                                                  &place)))
                return false;
        }
        if (band.RunRows > 0) {
            lxw_chart *chart = workbook_add_chart(Book, LXW_CHART_LINE);
            const auto first = lxw_row_t(kRunTitleRow + 1);
            const auto last = lxw_row_t(kRunTitleRow + band.RunRows);
            const int columns = section.LimitsApply ? 3 : 1;
            for (int k = 0; k < columns; ++k) {
                lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
                chart_series_set_categories(series, kStatisticsSheet, first, lxw_col_t(c), last,
                                            lxw_col_t(c));
                chart_series_set_values(series, kStatisticsSheet, first, lxw_col_t(c + 2 + k), last,
                                        lxw_col_t(c + 2 + k));
                chart_series_set_name(series, keep(runTitles[2 + k]));
                if (k == 0) {
                    chart_series_set_marker_type(series, LXW_CHART_MARKER_CIRCLE);
                } else {
                    // The limits as plain red lines.
                    lxw_chart_line line = {};
                    line.color = 0xC00000;
                    line.width = 1.25;
                    line.dash_type = LXW_CHART_LINE_DASH_DASH;
                    chart_series_set_line(series, &line);
                    chart_series_set_marker_type(series, LXW_CHART_MARKER_NONE);
                }
            }
            chart_title_set_name(
                    chart, keep(utf8(QCoreApplication::translate("LotReport",
                                                                 "Group means in time order in %1")
                                             .arg(QString::fromStdString(band.Scale)))));
            chart_axis_set_name(chart->x_axis, keep(runTitles[0]));
            chart_axis_set_name(chart->y_axis, keep(band.Scale));
            chart_legend_set_position(chart, section.LimitsApply ? LXW_CHART_LEGEND_BOTTOM
                                                                 : LXW_CHART_LEGEND_NONE);
            if (failed(worksheet_insert_chart_opt(sheet, lxw_row_t(kRunChartRow),
                                                  lxw_col_t(c + kChartColumn), chart, &place)))
                return false;
        }
    }
    return !failed(widths.apply(sheet));
}

// The library copies each sheet's rows into the workbook through one more temporary file,
// again without looking whether its writes failed. The workbook's own list of its parts (the ZIP
// file's central directory) tells how large each sheet came out: never smaller than the rows
// streamed for it.
bool WorkbookWriter::Impl::sheetsWhole(const std::vector<long> &streamed)
{
    const auto partsLost = [this] {
        return fail(WorkbookWriter::tr("the workbook came out shorter than its rows: the disk "
                                       "may be full"));
    };
    QFile zip(File.besidePath());
    if (!zip.open(QIODevice::ReadOnly))
        return fail(zip.errorString());
    const auto u16 = [](const QByteArray &b, qsizetype at) {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8;
    };
    const auto u32 = [&u16](const QByteArray &b, qsizetype at) {
        return u16(b, at) | u16(b, at + 2) << 16;
    };
    // The end record: its signature within the last 64 KiB and 22 bytes (its comment's room).
    constexpr qint64 kEndRecord = 22;
    const qint64 tail = std::min<qint64>(zip.size(), kEndRecord + 65535);
    zip.seek(zip.size() - tail);
    const QByteArray end = zip.read(tail);
    const qsizetype at = end.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (at < 0 || end.size() - at < kEndRecord)
        return partsLost();
    const uint32_t entries = u16(end, at + 10);
    const uint32_t size = u32(end, at + 12);
    const uint32_t offset = u32(end, at + 16);
    if (!zip.seek(offset))
        return partsLost();
    const QByteArray directory = zip.read(size);
    if (directory.size() != qsizetype(size))
        return partsLost();
    static const QByteArray sheetPart("xl/worksheets/sheet");
    std::size_t found = 0;
    qsizetype p = 0;
    for (uint32_t i = 0; i < entries; ++i) {
        if (p + 46 > directory.size() || u32(directory, p) != 0x02014b50)
            return partsLost();
        const uint32_t unpacked = u32(directory, p + 24);
        const uint32_t nameLength = u16(directory, p + 28);
        const uint32_t more = u16(directory, p + 30) + u16(directory, p + 32);
        const QByteArray name = directory.mid(p + 46, nameLength);
        if (name.startsWith(sheetPart) && name.endsWith(".xml")) {
            bool number = false;
            const int n
                    = name.mid(sheetPart.size(), name.size() - sheetPart.size() - 4).toInt(&number);
            if (number && n >= 1 && std::size_t(n) <= streamed.size()) {
                ++found;
                // A part past 4 GiB gives its size elsewhere (ZIP64): not measured here.
                if (unpacked != 0xFFFFFFFFu && unpacked < uint32_t(streamed[std::size_t(n - 1)]))
                    return partsLost();
            }
        }
        p += 46 + nameLength + more;
    }
    return found == streamed.size() || partsLost();
}

bool WorkbookWriter::Impl::closeBook()
{
    for (ReadingSheet &sheet : Readings) {
        if (failed(worksheet_autofilter(sheet.Sheet, 0, 0, lxw_row_t(sheet.Rows),
                                        lxw_col_t(Header.size() - 1)))
            || failed(sheet.Widths.apply(sheet.Sheet)))
            return false;
    }
    // The document's title, the program that wrote it and when.
    const std::string title = utf8(Options.Title);
    const std::string program = std::string("Quorval ") + QUORVAL_VERSION;
    lxw_doc_properties properties = {};
    properties.title = const_cast<char *>(title.c_str());
    properties.comments = const_cast<char *>(program.c_str());
    properties.created = std::time(nullptr);
    if (failed(workbook_set_properties(Book, &properties)))
        return false;

    // The library writes each sheet's rows into a temporary file as they come and never looks
    // whether a write failed (a full disk): a sheet would lose rows without a word. Each one's
    // last row goes out now, and the file is asked; what each holds is kept to be found again
    // in the workbook.
    std::vector<long> streamed;
    for (lxw_worksheet *sheet : Sheets) {
        lxw_worksheet_write_single_row(sheet);
        errno = 0;
        if (std::fflush(sheet->optimize_tmpfile) != 0 || std::ferror(sheet->optimize_tmpfile))
            return fail(temporaryFilesFailed());
        streamed.push_back(std::ftell(sheet->optimize_tmpfile));
    }

    // The library tells its failures on standard error, with its own source lines: the
    // failure is told once, with the system's reason.
    lxw_error closed = LXW_NO_ERROR;
    int reason = 0;
    {
        const WorkbookSystem::QuietLibrary quiet;
        errno = 0;
        closed = workbook_close(Book);
        reason = errno;
    }
    Book = nullptr;
    if (closed == LXW_NO_ERROR)
        return sheetsWhole(streamed);
    if (reason != 0)
        return fail(QString::fromLocal8Bit(std::strerror(reason)));
    return !failed(closed);
}

WorkbookWriter::WorkbookWriter(const QString &path, WorkbookOptions options)
    : d(std::make_unique<Impl>(path, std::move(options)))
{
    // A sheet holds a row at least, and no more than Excel's.
    d->Options.ReadingRowsPerSheet
            = std::clamp(d->Options.ReadingRowsPerSheet, 1, kReadingRowsPerSheet);
}

WorkbookWriter::~WorkbookWriter()
{
    discard();
}

QString WorkbookWriter::errorString() const
{
    return d->Error;
}

int WorkbookWriter::groups() const
{
    return int(d->Numbers.size());
}

bool WorkbookWriter::open()
{
    if (!d->File.open())
        return d->fail(d->File.errorString());
    d->PointNumbers = std::make_unique<WorkbookSystem::PointNumbers>();
    const QString beside = d->File.besidePath();
    d->FilePath = WorkbookSystem::LibraryPath(beside);
    // The library's temporary files beside the workbook: a folder that takes the workbook
    // takes them, and the system's temporary folder may be small.
    d->TemporaryFolder = WorkbookSystem::LibraryPath(QFileInfo(beside).absolutePath());
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = d->TemporaryFolder.data();
    d->Book = workbook_new_opt(d->FilePath.constData(), &options);
    if (!d->Book) {
        discard();
        return d->fail(tr("the workbook could not be made"));
    }
    d->Titles = workbook_add_format(d->Book);
    format_set_bold(d->Titles);
    d->Heading = workbook_add_format(d->Book);
    format_set_bold(d->Heading);
    format_set_font_size(d->Heading, 12);
    d->Dates = workbook_add_format(d->Book);
    format_set_num_format(d->Dates, "yyyy-mm-dd");
    // The CSV's header, word for word.
    std::string header = CsvHeaderRow();
    while (!header.empty() && (header.back() == '\n' || header.back() == '\r'))
        header.pop_back();
    for (std::size_t from = 0;;) {
        const std::size_t comma = header.find(',', from);
        d->Header.push_back(header.substr(from, comma - from));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    // The rows of "Groups" wait beside the workbook too, in a file the system removes however
    // the run ends.
    d->Spool = lxw_tmpfile(d->TemporaryFolder.data());
    if (!d->Spool) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        discard();
        return d->fail(reason);
    }
    // The first sheet is "Readings", even for groups without readings.
    if (!d->readingsWithRoom()) {
        discard();
        return false;
    }
    return true;
}

bool WorkbookWriter::addGroup(int64_t number, const TDataGroup &record, const TGroupInfo &info)
{
    if (!d->Book || !d->Error.isEmpty())
        return false;
    const TCsvGroup group = CsvGroupOf(record, d->curves(), d->Options.Names);
    d->Numbers.push_back(number);
    d->Lot.add(group.Shown);
    return d->addReadings(number, record, info, group)
           && d->spoolGroup(number, record, info, group);
}

bool WorkbookWriter::commit()
{
    if (!d->Book || !d->Error.isEmpty()) {
        const QString reason = d->Error.isEmpty() ? tr("the workbook is not open") : d->Error;
        discard();
        return d->fail(reason);
    }
    if (!d->writeGroups() || !d->writeStatistics() || !d->closeBook()) {
        const QString reason = d->Error;
        discard();
        return d->fail(reason);
    }
    std::fclose(d->Spool);
    d->Spool = nullptr;
    d->PointNumbers.reset();
    if (!d->File.commit())
        return d->fail(d->File.errorString());
    return true;
}

void WorkbookWriter::discard()
{
    if (d->Book) {
        // Nothing is written: the library's temporary files close, and with them go.
        lxw_workbook_free(d->Book);
        d->Book = nullptr;
    }
    if (d->Spool) {
        std::fclose(d->Spool);
        d->Spool = nullptr;
    }
    d->PointNumbers.reset();
    d->File.discard();
}
