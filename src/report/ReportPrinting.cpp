// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportPrinting.h"

#include "ReportPainter.h"
#include "ReportVariables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace {

// The report's words, under one translation context.
struct Report
{
    Q_DECLARE_TR_FUNCTIONS(Report)
};

} // namespace

ReportPage LayoutShownGroup(const TDataGroup &shown, const TGroupInfo &info)
{
    // The printed date is the group's setting time as ReportDateText formats it, which is empty
    // for a day count no calendar holds.
    return LayoutReport(shown, ReportDateText(shown.Setting.Time), info);
}

ReportPage LayoutShownGroup(const MainState &state)
{
    return LayoutShownGroup(state.Buffer.ShownGroup(), state.Buffer.ShownInfo());
}

void SetUpReportPrinter(QPrinter &printer)
{
    printer.setDocName(QString::fromLatin1(kReportJobName));
    printer.setCreator(QCoreApplication::applicationName());
    // Zero printer margins together with full-page mode put the page's origin at the paper's
    // corner, so only the layout's own margins space the report.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setFullPage(true);
}

bool PaintReportPages(QPrinter &printer, const std::vector<ReportPage> &pages)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Each page is painted over the whole paper, and PaintReportPage fits A4 to it using the
    // smaller of the width and height scales.
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // The first sheet is opened by begin(), so only later pages ask for a new one; a refused
        // sheet stops the run with false.
        if (i > 0 && !printer.newPage())
            return false;
        PaintReportPage(painter, pages[i], QRectF(QPointF(0.0, 0.0), paper.size()));
    }
    return painter.end();
}

bool WriteReportPdf(const std::vector<ReportPage> &pages, const QString &path, QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    SetUpReportPrinter(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    const bool existed = QFileInfo::exists(path);
    const bool painted = PaintReportPages(printer, pages);
    // A run that paints without error but leaves an empty file still falls through as a failure.
    if (painted && QFileInfo(path).size() > 0)
        return true;

    // The printer does not say why; opening the file without changing it does. No empty file
    // is left behind.
    QString reason;
    QFile file(path);
    // Opening in append mode leaves any existing contents intact while still reporting the
    // system's reason for a refusal.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        reason = file.errorString();
    } else {
        file.close();
        // An empty file left by painting, or a file this open just created, is removed; a file
        // that existed before and was not painted stays.
        if (painted || !existed)
            file.remove();
    }
    if (error) {
        *error = Report::tr("The report could not be saved as\n%1")
                         .arg(QDir::toNativeSeparators(path));
        if (!reason.isEmpty())
            *error += QLatin1Char('\n') + reason;
    }
    return false;
}

bool SaveReportPdf(const MainState &state, const QString &path, QString *error)
{
    // An empty group gets no page, and the reason is written only when error is non-null.
    if (state.Buffer.ShownGroup().Count == 0) {
        if (error)
            *error = Report::tr("There is no group on show.");
        return false;
    }
    return WriteReportPdf({LayoutShownGroup(state)}, path, error);
}
