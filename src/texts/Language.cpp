// SPDX-License-Identifier: GPL-3.0-or-later
#include "Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Only the exact codes match: "zh", "zh_TW" or "EN" give nullopt.
std::optional<UiLanguage> ParseLanguage(const QString &code)
{
    if (code == QLatin1String("en"))
        return UiLanguage::English;
    if (code == QLatin1String("zh_CN"))
        return UiLanguage::Chinese;
    return std::nullopt;
}

QString LanguageCode(UiLanguage language)
{
    // Every language other than Chinese maps to "en".
    return language == UiLanguage::Chinese ? QStringLiteral("zh_CN") : QStringLiteral("en");
}

UiLanguage SystemLanguage()
{
    const QStringList languages = QLocale::system().uiLanguages();
    const QString first = languages.isEmpty() ? QLocale::system().name() : languages.first();
    // Any system language starting with "zh" counts, so "zh-TW" gives Chinese too.
    return first.startsWith(QLatin1String("zh")) ? UiLanguage::Chinese : UiLanguage::English;
}

LanguageChoice ChooseLanguage(bool optionGiven, const QString &option, const QString &setting,
                              UiLanguage system)
{
    // The option wins over the setting, and the setting over the system. An unknown option falls
    // back to English and is returned as the second member; an unknown setting is passed over
    // quietly.
    if (optionGiven) {
        if (const auto language = ParseLanguage(option))
            return {*language, {}};
        return {UiLanguage::English, option};
    }
    if (const auto language = ParseLanguage(setting))
        return {*language, {}};
    return {system, {}};
}

bool TakeLanguageOption(QStringList &arguments, QString &code)
{
    bool given = false;
    // Index 0, the program's name, is skipped, and "--" ends the search.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--"))
            break;
        for (const QLatin1String name : {QLatin1String("--lang"), QLatin1String("-lang")}) {
            if (a.startsWith(name + QLatin1Char('='))) {
                code = a.mid(name.size() + 1);
                given = true;
                // Stepping back keeps i on the next argument: prog, --lang=zh_CN, x leaves prog, x
                // with code "zh_CN".
                arguments.removeAt(i--);
                break;
            }
            if (a == name) {
                // When the option comes last, the code reads as empty and only the option is
                // removed. A later option overwrites an earlier one.
                code = arguments.value(i + 1);
                given = true;
                arguments.remove(i, std::min<qsizetype>(2, arguments.size() - i));
                --i;
                break;
            }
        }
    }
    return given;
}

bool InstallTranslators(QCoreApplication &app, UiLanguage language)
{
    if (language == UiLanguage::English)
        return true;
    // Qt's own words (its dialogs' buttons) first, so that the program's translation, installed
    // last and asked first, has the last word.
    auto *qt = new QTranslator(&app);
    // A missing Qt base translation is tolerated; only a failure of the program's own translation
    // returns false.
    if (qt->load(QStringLiteral("qtbase_zh_CN"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    auto *own = new QTranslator(&app);
    if (!own->load(QStringLiteral(":/i18n/quorval_zh_CN.qm"))) {
        delete own;
        return false;
    }
    QCoreApplication::installTranslator(own);
    return true;
}

void UseLanguageForDates(UiLanguage language)
{
    // The default locale changes only when the system's own language is not already Chinese.
    if (language == UiLanguage::Chinese && SystemLanguage() != UiLanguage::Chinese)
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

UiLanguage TranslationLanguage()
{
    // Each translation names its own language in this message; untranslated it reads "en".
    const QString code = QCoreApplication::translate(
            "Language", "en",
            "The language code of this translation: zh_CN for Simplified Chinese");
    // An unrecognised code falls back to English.
    return ParseLanguage(code).value_or(UiLanguage::English);
}
