// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CliIo.h"

#include <QStringList>

// The commands of quorval-cli. Each takes the arguments after its name and returns the exit
// status.
int RunPorts(const QStringList &arguments, CliIo &io);
int RunConvert(const QStringList &arguments, CliIo &io);
int RunDownload(const QStringList &arguments, CliIo &io);
int RunLive(const QStringList &arguments, CliIo &io);
int RunExport(const QStringList &arguments, CliIo &io);
int RunCurves(const QStringList &arguments, CliIo &io);
// Paints with Qt's GUI library: main() runs it on the offscreen platform for this command.
int RunReport(const QStringList &arguments, CliIo &io);
int RunCopy(const QStringList &arguments, CliIo &io);
int RunAudit(const QStringList &arguments, CliIo &io);
