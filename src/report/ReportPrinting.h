#pragma once

#include <MainState.h>

#include <QString>

#include <functional>

class QDialog;
class QWidget;

// Printing the group on show: the preview from which the operator zooms, sets up the page and
// prints, and the same page saved as a PDF file.

// How the report runs its dialogs. The window hands in its dialog host, so that tests answer
// them; an empty member falls back to the desktop's own dialog.
struct ReportDialogs
{
    // Runs a modal dialog (the preview, the file dialog, an error box) and returns its result.
    std::function<int(QDialog &)> run;
    // Asks for the PDF file to write; an empty result means the operator cancelled.
    std::function<QString(QWidget *parent)> choosePdfPath;
    // Tells the operator that the PDF could not be written.
    std::function<void(QWidget *parent, const QString &caption, const QString &text)> showError;
};

// The print command: nothing when CurData.Count is 0; otherwise lays out the report of CurData
// and shows it in a print preview titled with the job name, with a "Save as PDF..." action
// besides the preview's own zoom, page setup and print. The preview shows, prints and saves
// the page laid out when it opened, even if another group is put on show meanwhile.
void RunPrintPreview(const MainState &state, QWidget *parent, const ReportDialogs &dialogs);
void RunPrintPreview(const MainState &state, QWidget *parent);

// Writes the report of CurData as a one-page A4 PDF file. False, with the reason in *error,
// when there is no group on show or the file cannot be written.
bool SaveReportPdf(const MainState &state, const QString &path, QString *error);

// The PDF command: nothing when CurData.Count is 0; otherwise asks for a file, writes the
// report there and tells the operator when that fails.
void ExportReportPdf(const MainState &state, QWidget *parent, const ReportDialogs &dialogs);

// Asks for a PDF file to save the report as, with a file dialog run by `run`; empty when
// cancelled.
QString ChooseReportPdfPath(const std::function<int(QDialog &)> &run, QWidget *parent);
