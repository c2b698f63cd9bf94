// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SettingsStore.h>

#include <QTemporaryDir>

#include <memory>

// A settings store of its own for a test, in a folder removed afterwards, so that nothing a
// developer's own settings hold reaches the test and nothing the test remembers stays.
struct ScratchSettings
{
    QTemporaryDir dir;
    SettingsStore settings {dir.filePath(QStringLiteral("Quorval/settings.ini"))};
};
