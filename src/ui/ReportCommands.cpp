#include "ReportCommands.h"

#include <ReportPrinting.h>
#include <ReportVariables.h>

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace {

// The report's words, under one translation context.
struct Report
{
    Q_DECLARE_TR_FUNCTIONS(Report)
};

} // namespace

QString ChooseReportPdfPath(DialogHost &host, QWidget *parent)
{
    QFileDialog dialog(parent, Report::tr("Save as PDF"), QString(),
                       Report::tr("PDF files (*.pdf)"));
    dialog.setObjectName(QStringLiteral("dlgSaveReportPdf"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(Report::tr("Quorval Report.pdf"));
    if (host.exec(dialog) != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

void ExportReportPages(DialogHost &host, const std::vector<ReportPage> &pages, QWidget *parent)
{
    const QString path = ChooseReportPdfPath(host, parent);
    if (path.isEmpty())
        return;
    QString error;
    if (!WriteReportPdf(pages, path, &error))
        host.message(parent, DialogHost::Icon::Error, Report::tr("ERROR"), error);
}

void RunReportPreview(DialogHost &host, const std::vector<ReportPage> &pages, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    SetUpReportPrinter(printer);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("ReportPreview"));
    // The preview's own words, then the job's title once (the dialog's default caption names
    // the document already).
    preview.setWindowTitle(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview")
                           + QStringLiteral(" - ") + QString::fromLatin1(kReportJobName));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&pages](QPrinter *target) { PaintReportPages(*target, pages); });

    auto *savePdf = new QAction(Report::tr("Save as PDF..."), &preview);
    savePdf->setObjectName(QStringLiteral("actSaveReportPdf"));
    savePdf->setToolTip(Report::tr("Save the report as a PDF file"));
    QObject::connect(savePdf, &QAction::triggered, &preview,
                     [&pages, &preview, &host] { ExportReportPages(host, pages, &preview); });
    if (auto *toolBar = preview.findChild<QToolBar *>()) {
        toolBar->addSeparator();
        toolBar->addAction(savePdf);
    } else {
        preview.addAction(savePdf);
    }
    host.exec(preview);
}

void RunPrintPreview(DialogHost &host, const MainState &state, QWidget *parent)
{
    if (state.CurData.Count == 0)
        return;
    // Serial events are handled while the preview is open and may put another group on show:
    // the preview keeps the page it opened with.
    RunReportPreview(host, {LayoutShownGroup(state)}, parent);
}

void ExportReportPdf(DialogHost &host, const MainState &state, QWidget *parent)
{
    if (state.CurData.Count == 0)
        return;
    ExportReportPages(host, {LayoutShownGroup(state)}, parent);
}
