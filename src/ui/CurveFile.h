// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <UserFiles.h>

#include <QString>
#include <QStringList>

class CurveSet;
class DialogHost;
class QWidget;

// The operator's curve file as the window reads it at start-up.

// Installs the curve file at `path` into `curves`. Returns what the operator is told: one line
// per skipped row, naming the file, the line and the fault, for the first 20 and then how many
// more there are; a line for a file that cannot be read or is refused whole for its size (no
// row of it is used). A missing file is no fault unless `mustExist` (a file named on the
// command line).
QStringList LoadCurveFile(const QString &path, bool mustExist, CurveSet &curves);

// Tells the operator, once, what LoadCurveFile reported; nothing when it reported nothing.
void ShowCurveFileMessages(DialogHost &host, QWidget *parent, const QStringList &messages);
