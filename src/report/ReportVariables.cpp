#include "ReportVariables.h"

#include <Conversion.h>
#include <CurveSet.h>
#include <DateTime.h>
#include <NameTables.h>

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
// eight characters. The decimal point is always a point, whatever the locale.
QString statistic(const QString &label, float value)
{
    return label + QString::asprintf("%-8.1f", double(value));
}

// The scale line. A group whose curve this PC lacks is shown in HL, and the line says why; a
// group converted by an operator's curve names the curve's origin.
QString scaleText(const TDataGroup &group)
{
    const QString label = tr("Hardness system: ");
    if (group.ShownInHL) {
        return label + fromTable(HSName(0)) + QLatin1Char(' ')
               + QString::fromStdString(MissingCurveShortNote(group.Setting.HS));
    }
    if (group.OperatorCurve) {
        return label + fromTable(HSName(group.Setting.HS)) + QStringLiteral(" (")
               + QString::fromStdString(OperatorCurveNote(*group.OperatorCurve)) + QLatin1Char(')');
    }
    return label + fromTable(HSName(group.Setting.HS));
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
            {QStringLiteral("Mean"), statistic(tr("Average: "), curData.Average)},
            {QStringLiteral("SDev"), statistic(tr("StdDev: "), curData.StdDev)},
            {QStringLiteral("Max"), statistic(tr("Maximum: "), curData.Maximum)},
            {QStringLiteral("Min"), statistic(tr("Minimum: "), curData.Minimum)},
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
