// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QCoreApplication;

// The languages the program speaks: English (its own texts) and Simplified Chinese.
enum class UiLanguage { English, Chinese };

// The value of --lang and of the window's language setting: "en" or "zh_CN"; nothing for
// any other text.
std::optional<UiLanguage> ParseLanguage(const QString &code);
QString LanguageCode(UiLanguage language);

// The language of the system's locale (its first user-interface language): Chinese for any
// Chinese locale, English for every other.
UiLanguage SystemLanguage();

// The language a run speaks: the one of --lang when given, else the window's setting (empty
// for none; the command line has none), else the system's. A --lang value that names no
// language gives English and is kept in `UnknownCode`, to be told once.
struct LanguageChoice
{
    UiLanguage Language = UiLanguage::English;
    std::optional<QString> UnknownCode;
};
LanguageChoice ChooseLanguage(bool optionGiven, const QString &option, const QString &setting,
                              UiLanguage system);

// The key of the window's language setting in the settings store ("en" or "zh_CN").
inline constexpr char kLanguageSettingKey[] = "Window/Language";

// Takes "--lang CODE" or "--lang=CODE" (also with one dash) out of `arguments`; the last one
// given counts. Returns whether one was given; `code` gets its value (empty when the option
// lacks it).
bool TakeLanguageOption(QStringList &arguments, QString &code);

// Installs the translators of `language` on `app` (children of it): the program's own,
// built into it, and Qt's own (qtbase) from Qt's translation folder. English installs none.
// Returns false when the program's own translation could not be loaded.
bool InstallTranslators(QCoreApplication &app, UiLanguage language);

// Dates in the words of the run: Chinese chosen on a system of another language makes the
// default locale (QLocale()) Simplified Chinese; otherwise it stays the system's.
void UseLanguageForDates(UiLanguage language);

// The language the installed translation speaks, as the translation itself tells it.
UiLanguage TranslationLanguage();
