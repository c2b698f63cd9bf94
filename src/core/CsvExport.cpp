// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvExport.h"

#include "CurrentGroup.h"
#include "DateTime.h"

#include <NameTables.h>

#include <charconv>
#include <cstdio>

std::string CsvHeaderRow()
{
    return "group,reading,date,probe,direction,material,scale,hl,value,average,stddev,maximum,"
           "minimum,part,lot,location,operator,note\r\n";
}

std::string CsvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string ShortestDecimal(float value)
{
    char buffer[64];
    const auto result
            = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

namespace {

std::string isoDate(double days)
{
    const TCalendarDate date = DaysToDate(days);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.Year, date.Month, date.Day);
    return buffer;
}

} // namespace

std::string CsvGroupRows(int64_t groupNumber, const TDataGroup &record)
{
    return CsvGroupRows(groupNumber, record, BuiltInCurves());
}

std::string CsvGroupRows(int64_t groupNumber, const TDataGroup &record, const CurveSet &curves)
{
    static const TGroupInfo none;
    return CsvGroupRows(groupNumber, record, curves, none);
}

TCsvGroup CsvGroupOf(const TDataGroup &record, const CurveSet &curves, TNameLanguage names)
{
    TCsvGroup group;
    group.Shown = MakeShownGroup(record, curves);
    const TDataGroup &shown = group.Shown;
    const TTestSetting &s = shown.Setting;
    // The scale, and after it the origin of an operator's curve: the column count and the
    // header stay as they are, and a value from a lab's own curve is never taken for one of
    // the program's.
    group.Scale = TableName(TNameTable::Scale, shown.ShownInHL() ? 0 : s.HS, names);
    if (shown.OperatorCurve)
        group.Scale += " (" + English(OperatorCurveNote(*shown.OperatorCurve)) + ")";
    group.Date = isoDate(s.Time);
    group.Probe = TableName(TNameTable::Probe, s.Dev, names);
    group.Direction = TableName(TNameTable::Direction, s.Dir, names);
    group.Material = TableName(s.Mode == 0 ? TNameTable::Material : TNameTable::StrengthMaterial,
                               s.Mat, names);
    return group;
}

std::string CsvGroupRows(int64_t groupNumber, const TDataGroup &record, const CurveSet &curves,
                         const TGroupInfo &info, TNameLanguage names)
{
    const int count = record.Count < kMaxValues ? record.Count : kMaxValues;
    if (count < 1)
        return {};
    const TCsvGroup group = CsvGroupOf(record, curves, names);
    const TDataGroup &shown = group.Shown;

    // Fields shared by every reading of the group, from "date" to "scale".
    std::string conditions = group.Date;
    for (const std::string *name :
         {&group.Probe, &group.Direction, &group.Material, &group.Scale}) {
        conditions += ',';
        conditions += CsvField(*name);
    }
    // A statistic the group does not have (no reading with a result; the standard deviation
    // of fewer than two) is an empty field.
    const auto statistic = [](bool present, float value) {
        return present ? ShortestDecimal(value) : std::string();
    };
    const std::string statistics = statistic(shown.HasStatistics(), shown.Average) + ','
                                   + statistic(shown.HasStdDev(), shown.StdDev) + ','
                                   + statistic(shown.HasStatistics(), shown.Maximum) + ','
                                   + statistic(shown.HasStatistics(), shown.Minimum);
    // The identification, shared by every reading of the group.
    std::string identification;
    for (const std::string *field :
         {&info.Part, &info.Lot, &info.Location, &info.Operator, &info.Note}) {
        identification += ',';
        identification += CsvField(*field);
    }

    std::string rows;
    for (int k = 1; k <= count; ++k) {
        const auto i = static_cast<std::size_t>(k);
        rows += std::to_string(groupNumber) + ',' + std::to_string(k) + ',' + conditions + ','
                + ShownNumber(record.Values[i]) + ','
                + statistic(shown.HasResult[i], shown.Values[i]) + ',' + statistics + identification
                + "\r\n";
    }
    return rows;
}
