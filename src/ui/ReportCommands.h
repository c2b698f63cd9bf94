// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <DialogHost.h>
#include <MainState.h>
#include <ReportLayout.h>

#include <QString>

#include <functional>
#include <vector>

class QWidget;

// The window's report commands: the print preview and the PDF file dialog around the pages
// src/report lays out, paints and writes, with every dialog run through the dialog host.

// Told of each PDF file written, with its path.
using PdfWritten = std::function<void(const QString &path)>;

// The print command: the print preview of the group on show (nothing when none with readings
// is). Its "Save as PDF..." starts in `folder` and tells `written` of each file.
void RunPrintPreview(DialogHost &host, const MainState &state, QWidget *parent,
                     const QString &folder = QString(), const PdfWritten &written = {});

// The PDF command (the window's shortcut): asks for a file, starting in `folder`, saves the
// report of the group on show there and reports a failure (nothing when none with readings is).
// Returns the file written, empty when none was.
QString ExportReportPdf(DialogHost &host, const MainState &state, QWidget *parent,
                        const QString &folder = QString());

// A print preview of laid-out pages titled with the job name, with a "Save as PDF..." action
// besides the preview's own zoom, page setup and print. The preview shows, prints and saves
// the pages it was given, even if another group is put on show meanwhile.
void RunReportPreview(DialogHost &host, const std::vector<ReportPage> &pages, QWidget *parent,
                      const QString &folder = QString(), const PdfWritten &written = {});

// Asks for a PDF file, writes the pages there and tells the operator when that fails. Returns
// the file written, empty when none was.
QString ExportReportPages(DialogHost &host, const std::vector<ReportPage> &pages, QWidget *parent,
                          const QString &folder = QString());

// Asks for a PDF file to save a report as, starting in `folder` when it exists; empty when
// cancelled.
QString ChooseReportPdfPath(DialogHost &host, QWidget *parent, const QString &folder = QString());
