// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class DialogHost;
class QMenu;
class QWidget;
class SettingsStore;

// The window's language: Help > Language, and the warning about a --lang that names no
// language.

// Adds the Language submenu to `help`: English and 中文 (each in its own words), the one of
// the setting (else the language of the run) checked. A choice is kept in `settings` and
// takes effect at the next start, which the operator is told through `host`.
void AddLanguageMenu(QMenu &help, SettingsStore &settings, DialogHost &host, QWidget *parent);

// Tells the operator, once, that --lang named no language and the program runs in English.
void ShowUnknownLanguage(DialogHost &host, QWidget *parent, const QString &code);
