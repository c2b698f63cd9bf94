// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <DialogHost.h>
#include <MainState.h>

#include <QString>

class QWidget;

// The main window's CSV export (File > Export CSV..., Ctrl+E): every group of the buffer,
// 1 .. Count(), into a file chosen in a file dialog, written by the same CSV writer as the
// command line. The dialog starts in `folder` when it exists. A failed write is told in an
// error box; Cancel writes nothing. Returns the file written, empty when none was.
QString ExportBufferCsv(DialogHost &host, const MainState &state, QWidget *parent,
                        const QString &folder = QString());

// Writes the buffer's groups as CSV into path, replacing a file only once it is complete; a
// character device, a FIFO or a terminal is written directly, a folder refused (OutputFile).
// On failure returns false with the reason in *error.
bool WriteBufferCsv(const MainState &state, const QString &path, QString *error);
