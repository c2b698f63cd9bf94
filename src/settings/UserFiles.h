// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where the program keeps the user's own files. The window and quorval-cli have different
// application names, so both take the generic locations and a folder "Quorval" of their own.

// The configuration folder: ~/.config/Quorval on Linux (XDG_CONFIG_HOME/Quorval).
QString ConfigFolder();
// The data folder: ~/.local/share/Quorval on Linux (XDG_DATA_HOME/Quorval).
QString DataFolder();

// The operator's curve file, read at every start: ConfigFolder()/curves.csv.
QString DefaultCurveFilePath();
// The settings kept between runs: ConfigFolder()/settings.ini.
QString SettingsFilePath();
