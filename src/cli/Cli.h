// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CliIo.h"

#include <QStringList>

// The command line: `arguments` as main() receives them, the program name first. Returns the
// exit status (kExitOk, kExitFailure, kExitUsage). Commands that talk to the instrument run
// the application's event loop, so a QCoreApplication must exist.
int RunCli(const QStringList &arguments, CliIo &io);

// The command the arguments name (the first after the program's name, --curves FILE and
// --names CODE passed over; main() takes --lang out first).
QString CliCommandName(const QStringList &arguments);

// True when the command paints with Qt's GUI library, for main() to run it on the offscreen
// platform: `report`, and `curves fit --install`, which writes the curve's record as a PDF.
bool CliCommandPaints(const QStringList &arguments);
