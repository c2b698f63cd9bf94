// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportVariables.h"

#include <Conversion.h>
#include <CurrentGroup.h>
#include <CurveSet.h>
#include <DateTime.h>
#include <NameTables.h>
#include <Texts.h>

#include <QCoreApplication>
#include <QDate>
#include <QLocale>

#include <cmath>
#include <string_view>

namespace {

// The report's words, under one translation context.
struct Report
{
    Q_DECLARE_TR_FUNCTIONS(Report)
};

// A statistic after its label: one decimal, left-justified and filled with blanks to at least
// eight characters. The decimal point is always a point, whatever the locale. A statistic the
// group does not have prints as "----".
QString statistic(const QString &label, bool present, float value)
{
    const QString text = present ? QString::fromStdString(ShownNumber(value))
                                 : QString::fromLatin1(kNoResultText);
    return label.arg(text.leftJustified(8));
}

// The scale line. A group whose curve this PC lacks is shown in HL, and the line says why; a
// group converted by an operator's curve names the curve's origin.
QString scaleText(const TDataGroup &group)
{
    const QString scale
            = TranslatedName(TNameTable::Scale, group.ShownInHL() ? 0 : group.Setting.HS);
    const QString note = Translated(CurveShortNote(group));
    if (note.isEmpty())
        return Report::tr("Hardness system: %1").arg(scale);
    return Report::tr("Hardness system: %1 %2").arg(scale, note);
}

} // namespace

ReportVariables BuildReportVariables(const TDataGroup &curData, const QString &dateText,
                                     const TGroupInfo &info)
{
    const TTestSetting &s = curData.Setting;
    // A field that is not filled in prints nothing, not even its label.
    const auto field = [](const QString &label, const std::string &value) {
        return value.empty() ? QString() : label.arg(QString::fromStdString(value));
    };
    ReportVariables variables {
            {QStringLiteral("Title"), Report::tr("Data Report")},
            {QStringLiteral("Describ1"), Report::tr("Quorval for K4417")},
            {QStringLiteral("Dir"),
             Report::tr("Impact Dir.: %1").arg(TranslatedName(TNameTable::Direction, s.Dir))},
            {QStringLiteral("Mat"),
             Report::tr("Material: %1").arg(TranslatedMaterial(s.Mode, s.Mat))},
            {QStringLiteral("Dev"),
             Report::tr("Probe Type: %1").arg(TranslatedName(TNameTable::Probe, s.Dev))},
            {QStringLiteral("HS"), scaleText(curData)},
            {QStringLiteral("AvgNum"), Report::tr("Average: %1", "impacts averaged").arg(s.Num)},
            {QStringLiteral("Time"), Report::tr("Time: %1").arg(dateText)},
            {QStringLiteral("Mean"), statistic(Report::tr("Average: %1", "mean value"),
                                               curData.HasStatistics(), curData.Average)},
            {QStringLiteral("SDev"),
             statistic(Report::tr("StdDev: %1"), curData.HasStdDev(), curData.StdDev)},
            {QStringLiteral("Max"),
             statistic(Report::tr("Maximum: %1"), curData.HasStatistics(), curData.Maximum)},
            {QStringLiteral("Min"),
             statistic(Report::tr("Minimum: %1"), curData.HasStatistics(), curData.Minimum)},
            {QStringLiteral("Note"), Translated(RangeNote(curData))},
    };
    variables << ReportVariable {QStringLiteral("Part"), field(Report::tr("Part: %1"), info.Part)}
              << ReportVariable {QStringLiteral("Lot"), field(Report::tr("Lot: %1"), info.Lot)}
              << ReportVariable {QStringLiteral("Location"),
                                 field(Report::tr("Location: %1"), info.Location)}
              << ReportVariable {QStringLiteral("Operator"),
                                 field(Report::tr("Operator: %1"), info.Operator)}
              << ReportVariable {QStringLiteral("GroupNote"),
                                 field(Report::tr("Note: %1"), info.Note)}
              // Where the page can be held against the database later (quorval-cli audit log).
              << ReportVariable {
                         QStringLiteral("Trail"),
                         info.Gid > 0 && info.TrailSeq > 0
                                 ? Report::tr("Group %1 · trail entry %2 · %3")
                                           .arg(info.Gid)
                                           .arg(info.TrailSeq)
                                           .arg(QString::fromStdString(info.TrailHash).left(16))
                                 : QString()};
    return variables;
}

namespace {

// One paragraph in lines of at most `width` characters, broken at blanks where it can be.
QStringList wrapped(const QString &paragraph, int width)
{
    QStringList lines;
    QString rest = paragraph;
    while (rest.size() > width) {
        qsizetype cut = rest.lastIndexOf(QLatin1Char(' '), width);
        if (cut <= 0)
            cut = width;
        lines << rest.left(cut);
        rest = rest.mid(cut).trimmed();
    }
    lines << rest;
    return lines;
}

} // namespace

QStringList ReportIdentificationLines(const ReportVariables &variables)
{
    QStringList lines;
    for (const char *name : {"Part", "Lot", "Location", "Operator", "Trail"}) {
        const ReportVariable *v = FindReportVariable(variables, QLatin1String(name));
        if (v && !v->value.isEmpty())
            lines << v->value.left(kReportLineCharacters);
    }
    const ReportVariable *note = FindReportVariable(variables, QStringLiteral("GroupNote"));
    if (!note || note->value.isEmpty())
        return lines;
    QStringList noteLines;
    for (const QString &paragraph : note->value.trimmed().split(QLatin1Char('\n')))
        noteLines << wrapped(paragraph, kReportLineCharacters);
    if (noteLines.size() > kReportNoteLines) {
        noteLines.resize(kReportNoteLines);
        QString &last = noteLines.last();
        last = last.left(kReportLineCharacters - 3) + QStringLiteral("...");
    }
    return lines + noteLines;
}

const ReportVariable *FindReportVariable(const ReportVariables &variables, const QString &name)
{
    for (const ReportVariable &v : variables) {
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    }
    return nullptr;
}

QString ReportDataText(int row, float value)
{
    return QStringLiteral("[%1]").arg(row)
           + QString::fromStdString(ShownNumber(value)).rightJustified(8);
}

QString ReportDataText(int row, bool hasResult, float value)
{
    if (!hasResult)
        return QString::asprintf("[%d]%8s", row, kNoResultText);
    return ReportDataText(row, value);
}

QString ReportDateText(double days)
{
    // Dates come from the instrument and the database file: a day count beyond any calendar
    // prints as an empty date rather than as nonsense.
    constexpr double kFarDays = 3.0e6; // about 8000 years either side of 1899
    if (!std::isfinite(days) || std::fabs(days) > kFarDays)
        return {};
    const TCalendarDate d = DaysToDate(days);
    const QDate date(d.Year, d.Month, d.Day);
    if (!date.isValid())
        return {};
    return QLocale().toString(date, QLocale::ShortFormat);
}
