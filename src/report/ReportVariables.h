// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Records.h>

#include <QList>
#include <QString>

// The named texts of the data report, set from the group on show before every print.

// Names the print job; the preview's caption shows it after its own words and " - ".
inline constexpr char kReportJobName[] = "Quorval Report          ";

struct ReportVariable
{
    QString name;
    QString value;

    bool operator==(const ReportVariable &) const = default;
};

using ReportVariables = QList<ReportVariable>;

// What the report prints for a reading without a result and for a statistic the group lacks.
inline constexpr char kNoResultText[] = "----";

// The variables in the order they are set: Title, Describ1, Dir, Mat, Dev, HS, AvgNum, Time,
// Mean, SDev, Max, Min, Note (the line under the header about readings outside the curve's
// range; empty when there are none), then the group's identification from `info`: Part, Lot,
// Location, Operator and GroupNote ("Part: 4711-B"; each empty when the field is not filled
// in), and Trail: "Group 12 · trail entry 40 · 3f9a…" (16 hex digits) for a group whose number
// and last trail entry are known. `curData` is the group on show as core computed it
// (MakeShownGroup); `dateText` is its date as the report prints it (see ReportDateText).
ReportVariables BuildReportVariables(const TDataGroup &curData, const QString &dateText,
                                     const TGroupInfo &info = {});

// The identification lines printed under the report's header, in this order: Part, Lot,
// Location, Operator and Trail where filled in, one line each, then the note, wrapped at blanks
// into lines of at most kReportLineCharacters characters (its own line breaks kept), at most
// kReportNoteLines of them, the last cut short with "..." when the note needs more. Empty when
// nothing is filled in.
inline constexpr int kReportLineCharacters = 88;
inline constexpr int kReportNoteLines = 12;
QStringList ReportIdentificationLines(const ReportVariables &variables);

// The value of a variable, its name matched without regard to case; nullptr when unknown.
const ReportVariable *FindReportVariable(const ReportVariables &variables, const QString &name);

// One value of the data band: its number in brackets, then the value with one decimal right
// in 8 characters, e.g. "[1]   512.3".
QString ReportDataText(int row, float value);
// The same for a reading that may have no result in the group's scale: "[3]    ----".
QString ReportDataText(int row, bool hasResult, float value);

// The date part of a day count in the short date format of the run (QLocale(): the system's,
// or Chinese for a run in Chinese on another system); empty for a day count no calendar
// holds.
QString ReportDateText(double days);
