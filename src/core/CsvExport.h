// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Records.h"

#include <CurveSet.h>
#include <Text.h>

#include <cstdint>
#include <string>
#include <string_view>

// Groups as CSV (RFC 4180, UTF-8, CR LF line ends), one row per reading. The window's export,
// the command line's download, live capture and database export all write through here.

// The header row, with its line end:
// group,reading,date,probe,direction,material,scale,hl,value,average,stddev,maximum,minimum
// and after these 13 the group's identification: part,lot,location,operator,note. Columns are
// only ever added at the end, so a reader of the first 13 by position keeps working.
std::string CsvHeaderRow();

// The rows of one buffer record (HL readings) numbered `groupNumber` (a database's GID may lie
// beyond int): each reading with its value in the group's scale as the window shows it, and
// the group's statistics in that scale, converted with `curves` (MakeShownGroup). A reading
// without a result in the scale (outside its curve's range) has an empty value field; a
// statistic the group lacks is an empty field. A group converted by an operator's curve names
// the curve's origin in its scale field after the scale, e.g. "HB (operator curve, curves.csv
// line 3)". The last five fields are the group's identification from `info` (empty where
// nothing is known). The probe, direction, material and scale are named from the `names`
// half of the name tables (the header stays English). A group without readings gives no row.
std::string CsvGroupRows(int64_t groupNumber, const TDataGroup &record, const CurveSet &curves,
                         const TGroupInfo &info, TNameLanguage names = TNameLanguage::English);
// The same without identification.
std::string CsvGroupRows(int64_t groupNumber, const TDataGroup &record, const CurveSet &curves);
// The same with the built-in curves.
std::string CsvGroupRows(int64_t groupNumber, const TDataGroup &record);

// What the CSV prints of one group before it becomes text: the group as shown (MakeShownGroup)
// and the fields all its rows share, named from the `names` half of the name tables. The
// workbook prints the same fields.
struct TCsvGroup
{
    TDataGroup Shown;
    std::string Date; // yyyy-MM-dd
    std::string Probe;
    std::string Direction;
    std::string Material;
    std::string Scale; // after it, the origin of an operator's curve that converted the group
};
TCsvGroup CsvGroupOf(const TDataGroup &record, const CurveSet &curves,
                     TNameLanguage names = TNameLanguage::English);

// One field as RFC 4180 wants it: quoted when it holds a comma, a quote or a line break,
// with inner quotes doubled.
std::string CsvField(std::string_view text);

// The shortest decimal text that reads back as the same single-precision value, with a dot
// as decimal separator whatever the locale, and never an exponent.
std::string ShortestDecimal(float value);
