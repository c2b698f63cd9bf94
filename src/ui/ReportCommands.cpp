// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportCommands.h"
#include "SaveFileDialog.h"

#include <ReportPrinting.h>
#include <ReportVariables.h>

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

namespace {

// The share of the screen, in percent either way, that the print preview opens with.
constexpr int kPreviewScreenShare = 85;

// The report's words, under one translation context.
struct Report
{
    Q_DECLARE_TR_FUNCTIONS(Report)
};

} // namespace

QString ChooseReportPdfPath(DialogHost &host, QWidget *parent, const QString &folder)
{
    return ChooseSaveFile(host, parent,
                          {QStringLiteral("dlgSaveReportPdf"), Report::tr("Save as PDF"),
                           Report::tr("PDF files (*.pdf)"), QStringLiteral("pdf"),
                           Report::tr("Quorval Report.pdf"), folder});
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
    // the document already), without the blanks the job's name ends in.
    preview.setWindowTitle(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview")
                           + QStringLiteral(" - ") + QString::fromLatin1(kReportJobName).trimmed());
    // Large enough to read the page: most of the screen the window is on, the page as wide as
    // the view.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect desk = screen->availableGeometry();
        const QSize size(desk.width() * kPreviewScreenShare / 100,
                         desk.height() * kPreviewScreenShare / 100);
        preview.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, desk));
    }
    // Through the dialog's own action, so that its tool bar shows the zoom it opened with.
    if (auto *fitWidth = preview.findChild<QAction *>(QStringLiteral("fitWidthAction")))
        fitWidth->trigger();
    else if (auto *view = preview.findChild<QPrintPreviewWidget *>())
        view->fitToWidth();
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
    if (state.Buffer.ShownGroup().Count == 0)
        return;
    // Serial events are handled while the preview is open and may put another group on show:
    // the preview keeps the page it opened with.
    RunReportPreview(host, {LayoutShownGroup(state)}, parent, folder, written);
}

QString ExportReportPdf(DialogHost &host, const MainState &state, QWidget *parent,
                        const QString &folder)
{
    if (state.Buffer.ShownGroup().Count == 0)
        return {};
    return ExportReportPages(host, {LayoutShownGroup(state)}, parent, folder);
}
