#pragma once

#include "CliIo.h"

#include <QStringList>

// The command line: `arguments` as main() receives them, the program name first. Returns the
// exit status (kExitOk, kExitFailure, kExitUsage). Commands that talk to the instrument run
// the application's event loop, so a QCoreApplication must exist.
int RunCli(const QStringList &arguments, CliIo &io);
