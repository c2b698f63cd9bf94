#include "ReportCommands.h"

#include <QDialog>

ReportDialogs ReportDialogsFor(DialogHost &host)
{
    ReportDialogs dialogs;
    dialogs.run = [&host](QDialog &dialog) {
        return host.exec(dialog);
    };
    dialogs.choosePdfPath = [&host](QWidget *parent) {
        return ChooseReportPdfPath([&host](QDialog &dialog) { return host.exec(dialog); }, parent);
    };
    dialogs.showError = [&host](QWidget *parent, const QString &caption, const QString &text) {
        host.message(parent, DialogHost::Icon::Error, caption, text);
    };
    return dialogs;
}

void RunPrintPreview(DialogHost &host, const MainState &state, QWidget *parent)
{
    RunPrintPreview(state, parent, ReportDialogsFor(host));
}

void ExportReportPdf(DialogHost &host, const MainState &state, QWidget *parent)
{
    ExportReportPdf(state, parent, ReportDialogsFor(host));
}
