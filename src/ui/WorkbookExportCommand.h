// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <DialogHost.h>
#include <MainState.h>
#include <Workbook.h>

#include <QString>

#include <functional>

class QWidget;

// The window's Excel workbook export (File > Export Excel workbook..., Ctrl+Shift+E, and the
// database browser's Export Excel...): the groups into a file chosen in a file dialog, written
// by the same writer as the command line, with the window's limits while its limit prompt is
// on and names in the window's language. The dialog starts in `folder` when it exists. A failed
// write is told in an error box and leaves no file; Cancel writes nothing. Each returns the file
// written, empty when none was.

// Adds the groups to a workbook; false with the reason in *error when one could not be had.
using WorkbookGroups = std::function<bool(WorkbookWriter &workbook, QString *error)>;

// Every group of the buffer, 1 .. GroupCount.
QString ExportBufferWorkbook(DialogHost &host, const MainState &state, QWidget *parent,
                             const QString &folder = QString());

// The groups `fill` adds (the browser's selected groups, as stored), under `title`.
QString ExportGroupsWorkbook(DialogHost &host, const MainState &state, const QString &title,
                             const WorkbookGroups &fill, QWidget *parent,
                             const QString &folder = QString());

// Writes the buffer's groups as a workbook into path, replacing a file only once it is
// complete. On failure returns false with the reason in *error.
bool WriteBufferWorkbook(const MainState &state, const QString &path, QString *error);
