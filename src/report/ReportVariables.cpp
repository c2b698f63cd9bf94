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

QString tr(const char *text)
{
    return QCoreApplication::translate("Report", text);
}

QString fromTable(std::string_view name)
{
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// A statistic after its label: one decimal, left-justified and filled with blanks to at least
// eight characters. The decimal point is always a point, whatever the locale. A statistic the
// group does not have prints as "----".
QString statistic(const QString &label, bool present, float value)
{
    if (!present)
        return label + QString::asprintf("%-8s", kNoResultText);
    return label + QString::asprintf("%-8.1f", double(value));
}

// The scale line. A group whose curve this PC lacks is shown in HL, and the line says why; a
// group converted by an operator's curve names the curve's origin.
QString scaleText(const TDataGroup &group)
{
    const QString label = tr("Hardness system: ");
    const QString scale = fromTable(HSName(group.ShownInHL() ? 0 : group.Setting.HS));
    const QString note = Translated(CurveShortNote(group));
    return note.isEmpty() ? label + scale : label + scale + QLatin1Char(' ') + note;
}

} // namespace

ReportVariables BuildReportVariables(const TDataGroup &curData, const QString &dateText)
{
    const TTestSetting &s = curData.Setting;
    return {
            {QStringLiteral("Title"), tr("Data Report")},
            {QStringLiteral("Describ1"), tr("Quorval for K4417")},
            {QStringLiteral("Dir"), tr("Impact Dir.: ") + fromTable(DirName(s.Dir))},
            {QStringLiteral("Mat"), tr("Material: ") + fromTable(MaterialName(s.Mode, s.Mat))},
            {QStringLiteral("Dev"), tr("Probe Type: ") + fromTable(DevName(s.Dev))},
            {QStringLiteral("HS"), scaleText(curData)},
            {QStringLiteral("AvgNum"), tr("Average: ") + QString::number(s.Num)},
            {QStringLiteral("Time"), tr("Time: ") + dateText},
            {QStringLiteral("Mean"),
             statistic(tr("Average: "), curData.HasStatistics(), curData.Average)},
            {QStringLiteral("SDev"),
             statistic(tr("StdDev: "), curData.HasStdDev(), curData.StdDev)},
            {QStringLiteral("Max"),
             statistic(tr("Maximum: "), curData.HasStatistics(), curData.Maximum)},
            {QStringLiteral("Min"),
             statistic(tr("Minimum: "), curData.HasStatistics(), curData.Minimum)},
            {QStringLiteral("Note"), Translated(RangeNote(curData))},
    };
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
    return QString::asprintf("[%d]%8.1f", row, double(value));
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
    return QLocale::system().toString(date, QLocale::ShortFormat);
}
