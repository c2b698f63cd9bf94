#pragma once

#include <DialogHost.h>
#include <MainState.h>
#include <ReportPrinting.h>

class QWidget;

// The window's report commands, with every dialog run through the dialog host.

// The report's dialogs answered by `host`: modal dialogs through exec(), errors as an error
// message box.
ReportDialogs ReportDialogsFor(DialogHost &host);

// The print command: the print preview of the group on show (nothing when CurData.Count is 0).
void RunPrintPreview(DialogHost &host, const MainState &state, QWidget *parent);

// The PDF command (the window's shortcut): asks for a file, saves the report of the group on
// show there and reports a failure (nothing when CurData.Count is 0).
void ExportReportPdf(DialogHost &host, const MainState &state, QWidget *parent);
