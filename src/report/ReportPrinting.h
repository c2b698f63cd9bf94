// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ReportLayout.h"

#include <MainState.h>

#include <QString>

#include <vector>

class QPrinter;

// Printing reports without a window: pages laid out by ReportLayout painted on a printer, or
// written as a PDF file. The preview, the printer dialogs and the file dialogs are the
// window's (src/ui).

// The one-page report of a group on show (the working copy core made of it), with the
// identification recorded beside it.
ReportPage LayoutShownGroup(const TDataGroup &shown, const TGroupInfo &info = {});
// The report of the group on show of state, with what is recorded beside it.
ReportPage LayoutShownGroup(const MainState &state);

// A4 portrait under the report's job name; the pages keep their own margins, so the printer
// adds none.
void SetUpReportPrinter(QPrinter &printer);

// Paints the pages on a printer set up by SetUpReportPrinter, one sheet each. False when the
// printer refuses to be painted on.
bool PaintReportPages(QPrinter &printer, const std::vector<ReportPage> &pages);

// Writes the pages as a PDF file. False, with the reason for the operator in *error, when the
// file cannot be written; no empty file is left behind.
bool WriteReportPdf(const std::vector<ReportPage> &pages, const QString &path, QString *error);

// Writes the report of the group on show as a one-page A4 PDF file. False, with the
// reason in *error, when there is no group on show or the file cannot be written.
bool SaveReportPdf(const MainState &state, const QString &path, QString *error);
