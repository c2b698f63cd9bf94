#include "ReportCommands.h"

#include <ReportPrinting.h>
#include <ReportVariables.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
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

QString ChooseReportPdfPath(DialogHost &host, QWidget *parent, const QString &folder)
{
    // A remembered folder that is gone leaves the dialog where it starts by itself.
    const QString start = !folder.isEmpty() && QDir(folder).exists() ? folder : QString();
    QFileDialog dialog(parent, Report::tr("Save as PDF"), start, Report::tr("PDF files (*.pdf)"));
    dialog.setObjectName(QStringLiteral("dlgSaveReportPdf"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(Report::tr("Quorval Report.pdf"));
    if (host.exec(dialog) != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

QString ExportReportPages(DialogHost &host, const std::vector<ReportPage> &pages, QWidget *parent,
                          const QString &folder)
{
    const QString path = ChooseReportPdfPath(host, parent, folder);
    if (path.isEmpty())
        return {};
    QString error;
    if (!WriteReportPdf(pages, path, &error)) {
        host.message(parent, DialogHost::Icon::Error, Report::tr("ERROR"), error);
        return {};
    }
    return path;
}

void RunReportPreview(DialogHost &host, const std::vector<ReportPage> &pages, QWidget *parent,
                      const QString &folder, const PdfWritten &written)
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
    // Each file saved from the preview starts the next save in its folder.
    QString lastFolder = folder;
    QObject::connect(savePdf, &QAction::triggered, &preview,
                     [&pages, &preview, &host, &lastFolder, &written] {
                         const QString path = ExportReportPages(host, pages, &preview, lastFolder);
                         if (path.isEmpty())
                             return;
                         lastFolder = QFileInfo(path).absolutePath();
                         if (written)
                             written(path);
                     });
    if (auto *toolBar = preview.findChild<QToolBar *>()) {
        toolBar->addSeparator();
        toolBar->addAction(savePdf);
    } else {
        preview.addAction(savePdf);
    }
    host.exec(preview);
}

void RunPrintPreview(DialogHost &host, const MainState &state, QWidget *parent,
                     const QString &folder, const PdfWritten &written)
{
    if (state.CurData.Count == 0)
        return;
    // Serial events are handled while the preview is open and may put another group on show:
    // the preview keeps the page it opened with.
    RunReportPreview(host, {LayoutShownGroup(state)}, parent, folder, written);
}

QString ExportReportPdf(DialogHost &host, const MainState &state, QWidget *parent,
                        const QString &folder)
{
    if (state.CurData.Count == 0)
        return {};
    return ExportReportPages(host, {LayoutShownGroup(state)}, parent, folder);
}
