// SPDX-License-Identifier: GPL-3.0-or-later
#include "LanguageMenu.h"

#include "DialogHost.h"

#include <Language.h>
#include <SettingsStore.h>

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

namespace {

// The struct exists only to give tr() one translation context, so the menu and the warning below
// share their translations.
struct LanguageMenu
{
    Q_DECLARE_TR_FUNCTIONS(LanguageMenu)
};

} // namespace

void AddLanguageMenu(QMenu &help, SettingsStore &settings, DialogHost &host, QWidget *parent)
{
    QMenu *menu = help.addMenu(LanguageMenu::tr("&Language"));
    menu->setObjectName(QStringLiteral("mnuLanguage"));
    // When ParseLanguage finds nothing in the stored setting, the language of this run is checked
    // instead, so one entry is checked even before any choice is made.
    const UiLanguage chosen = ParseLanguage(settings.text(QLatin1String(kLanguageSettingKey)))
                                      .value_or(TranslationLanguage());
    // The group belongs to the menu and makes the two entries exclusive: checking one unchecks the
    // other.
    auto *group = new QActionGroup(menu);
    // Each language named in its own words, so that it is found whatever the window speaks.
    const struct
    {
        UiLanguage language;
        const char *name;
        const char *objectName;
    } languages[] = {{UiLanguage::English, "English", "actLanguageEnglish"},
                     {UiLanguage::Chinese, "中文", "actLanguageChinese"}};
    for (const auto &entry : languages) {
        QAction *action = menu->addAction(QString::fromUtf8(entry.name));
        action->setObjectName(QLatin1String(entry.objectName));
        action->setCheckable(true);
        action->setChecked(entry.language == chosen);
        group->addAction(action);
        // The language is copied so the lambda holds its own value; settings and host are captured
        // by reference and must outlive the menu.
        const UiLanguage language = entry.language;
        QObject::connect(action, &QAction::triggered, menu, [&settings, &host, parent, language] {
            const QString code = LanguageCode(language);
            // Choosing the language already stored writes nothing and shows no message.
            if (settings.text(QLatin1String(kLanguageSettingKey)) == code)
                return;
            // Only the setting changes here; the window's texts stay as they are until the next
            // start.
            settings.set(QLatin1String(kLanguageSettingKey), code);
            host.message(parent, DialogHost::Icon::Information, LanguageMenu::tr("Language"),
                         LanguageMenu::tr("The window speaks the chosen language from the next "
                                          "start of the program on."));
        });
    }
}

void ShowUnknownLanguage(DialogHost &host, QWidget *parent, const QString &code)
{
    // %1 shows the code exactly as it was given.
    host.message(parent, DialogHost::Icon::Warning, LanguageMenu::tr("Language"),
                 LanguageMenu::tr("The language \"%1\" is not known: --lang takes en or zh_CN. "
                                  "The program runs in English.")
                         .arg(code));
}
