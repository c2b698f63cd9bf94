#include "ReportPrinting.h"

#include "ReportLayout.h"
#include "ReportPainter.h"
#include "ReportVariables.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Report", text);
}

ReportPage layoutOf(const TDataGroup &group)
{
    return LayoutReport(group, ReportDateText(group.Setting.Time));
}

// A4 portrait; the layout keeps its own margins, so the painter starts at the sheet's corner.
void setUpPrinter(QPrinter &printer)
{
    printer.setDocName(QString::fromLatin1(kReportJobName));
    printer.setCreator(QCoreApplication::applicationName());
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setFullPage(true);
}

bool paintOn(QPrinter &printer, const ReportPage &page)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    PaintReportPage(painter, page, QRectF(QPointF(0.0, 0.0), paper.size()));
    return painter.end();
}

bool savePage(const ReportPage &page, const QString &path, QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    const bool existed = QFileInfo::exists(path);
    const bool painted = paintOn(printer, page);
    if (painted && QFileInfo(path).size() > 0)
        return true;

    // The printer does not say why; opening the file without changing it does. No empty file
    // is left behind.
    QString reason;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        reason = file.errorString();
    } else {
        file.close();
        if (painted || !existed)
            file.remove();
    }
    if (error) {
        *error = tr("The report could not be saved as\n%1").arg(QDir::toNativeSeparators(path));
        if (!reason.isEmpty())
            *error += QLatin1Char('\n') + reason;
    }
    return false;
}

int runDialog(const ReportDialogs &dialogs, QDialog &dialog)
{
    return dialogs.run ? dialogs.run(dialog) : dialog.exec();
}

void exportPage(const ReportPage &page, QWidget *parent, const ReportDialogs &dialogs)
{
    const QString path
            = dialogs.choosePdfPath
                      ? dialogs.choosePdfPath(parent)
                      : ChooseReportPdfPath(
                              [&dialogs](QDialog &d) { return runDialog(dialogs, d); }, parent);
    if (path.isEmpty())
        return;
    QString error;
    if (savePage(page, path, &error))
        return;
    const QString caption = tr("ERROR");
    if (dialogs.showError) {
        dialogs.showError(parent, caption, error);
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, error, QMessageBox::Ok, parent);
    runDialog(dialogs, box);
}

} // namespace

QString ChooseReportPdfPath(const std::function<int(QDialog &)> &run, QWidget *parent)
{
    QFileDialog dialog(parent, tr("Save as PDF"), QString(), tr("PDF files (*.pdf)"));
    dialog.setObjectName(QStringLiteral("dlgSaveReportPdf"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(tr("Quorval Report.pdf"));
    const int result = run ? run(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

bool SaveReportPdf(const MainState &state, const QString &path, QString *error)
{
    if (state.CurData.Count == 0) {
        if (error)
            *error = tr("There is no group on show.");
        return false;
    }
    return savePage(layoutOf(state.CurData), path, error);
}

void ExportReportPdf(const MainState &state, QWidget *parent, const ReportDialogs &dialogs)
{
    if (state.CurData.Count == 0)
        return;
    exportPage(layoutOf(state.CurData), parent, dialogs);
}

void RunPrintPreview(const MainState &state, QWidget *parent, const ReportDialogs &dialogs)
{
    if (state.CurData.Count == 0)
        return;
    // Serial events are handled while the preview is open and may put another group on show:
    // the preview keeps the page it opened with.
    const ReportPage page = layoutOf(state.CurData);

    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("ReportPreview"));
    // The preview's own words, then the job's title once (the dialog's default caption names
    // the document already).
    preview.setWindowTitle(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview")
                           + QStringLiteral(" - ") + QString::fromLatin1(kReportJobName));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&page](QPrinter *target) { paintOn(*target, page); });

    auto *savePdf = new QAction(tr("Save as PDF..."), &preview);
    savePdf->setObjectName(QStringLiteral("actSaveReportPdf"));
    savePdf->setToolTip(tr("Save the report as a PDF file"));
    QObject::connect(savePdf, &QAction::triggered, &preview,
                     [&page, &preview, &dialogs] { exportPage(page, &preview, dialogs); });
    if (auto *toolBar = preview.findChild<QToolBar *>()) {
        toolBar->addSeparator();
        toolBar->addAction(savePdf);
    } else {
        preview.addAction(savePdf);
    }

    runDialog(dialogs, preview);
}

void RunPrintPreview(const MainState &state, QWidget *parent)
{
    RunPrintPreview(state, parent, ReportDialogs {});
}
