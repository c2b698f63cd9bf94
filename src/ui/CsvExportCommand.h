#pragma once

#include <DialogHost.h>
#include <MainState.h>

#include <QString>

class QShortcut;
class QWidget;

// The main window's CSV export (Ctrl+E): every group of the buffer, 1 .. GroupCount, into a
// file chosen in a file dialog, written by the same CSV writer as the command line. A failed
// write is told in an error box; Cancel writes nothing.
void ExportBufferCsv(DialogHost &host, const MainState &state, QWidget *parent);

// Writes the buffer's groups as CSV into path, replacing a file only once it is complete; a
// character device, a FIFO or a terminal is written directly, a folder refused (OutputFile).
// On failure returns false with the reason in *error.
bool WriteBufferCsv(const MainState &state, const QString &path, QString *error);

// Ctrl+E on window runs ExportBufferCsv, and the hint "Ctrl+E: export all groups as CSV" is
// added to the window's own tooltip. The shortcut acts only while that button is enabled: the
// window disables its commands while a link task runs, and during a download GroupCount
// announces records that have not arrived yet.
QShortcut *InstallCsvExportShortcut(QWidget &window, QWidget &button, DialogHost &host,
                                    const MainState &state);
