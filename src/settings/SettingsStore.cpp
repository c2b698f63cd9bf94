// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsStore.h"

#include <cmath>

// The path opens as an INI file; access alone decides whether set and remove write.
SettingsStore::SettingsStore(const QString &path, Access access)
    : m_settings(path, QSettings::IniFormat)
    , m_access(access)
{ }

QString SettingsStore::text(const QString &key, const QString &fallback,
                            const std::function<bool(const QString &)> &fits) const
{
    // A missing key gives an invalid QVariant and so the fallback.
    const QVariant value = m_settings.value(key);
    if (!value.isValid() || !value.canConvert<QString>())
        return fallback;
    const QString read = value.toString();
    // An empty check accepts any stored text.
    return !fits || fits(read) ? read : fallback;
}

int SettingsStore::number(const QString &key, int fallback, int lowest, int highest) const
{
    bool ok = false;
    // The range is inclusive: with lowest 1 and highest 10, "10" reads as 10, while "11" or "abc"
    // gives the fallback.
    const int value = m_settings.value(key).toString().toInt(&ok);
    return ok && value >= lowest && value <= highest ? value : fallback;
}

double SettingsStore::real(const QString &key, double fallback) const
{
    bool ok = false;
    // Infinities and NaN are refused, so every real read is finite.
    const double value = m_settings.value(key).toString().toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

bool SettingsStore::flag(const QString &key, bool fallback) const
{
    // Case and surrounding blanks are ignored: " TRUE " reads as true, while "yes" gives the
    // fallback.
    const QString value = m_settings.value(key).toString().trimmed().toLower();
    if (value == QLatin1String("true") || value == QLatin1String("1"))
        return true;
    if (value == QLatin1String("false") || value == QLatin1String("0"))
        return false;
    return fallback;
}

void SettingsStore::set(const QString &key, const QVariant &value)
{
    if (readOnly())
        return;
    m_settings.setValue(key, value);
    // Syncing after each change puts the value in the file at once, not only when the store is
    // destroyed.
    m_settings.sync();
}

void SettingsStore::remove(const QString &key)
{
    if (readOnly())
        return;
    m_settings.remove(key);
    m_settings.sync();
}
