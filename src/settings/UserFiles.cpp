// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserFiles.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// The same folder name for both programs, so they share one settings and curve file.
constexpr char kFolder[] = "Quorval";

} // namespace

QString ConfigFolder()
{
    // Only builds the path; the folder is not created here.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(QLatin1String(kFolder));
}

QString DataFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
            .filePath(QLatin1String(kFolder));
}

QString DefaultCurveFilePath()
{
    // A path only; the file may not exist yet.
    return QDir(ConfigFolder()).filePath(QStringLiteral("curves.csv"));
}

QString SettingsFilePath()
{
    return QDir(ConfigFolder()).filePath(QStringLiteral("settings.ini"));
}
