// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <functional>

// The settings kept between runs: one INI file (SettingsFilePath()), read at start-up by the
// application and handed down; nothing deep inside reads settings itself. The window reads and
// writes it; quorval-cli only reads it (ReadOnly: nothing is ever written back). A remembered
// value that no longer fits is passed over quietly: each read names a check, and a value that
// fails it gives the fallback, the value the program starts with.
class SettingsStore
{
public:
    enum class Access { ReadWrite, ReadOnly };

    explicit SettingsStore(const QString &path, Access access = Access::ReadWrite);

    bool readOnly() const { return m_access == Access::ReadOnly; }
    QString filePath() const { return m_settings.fileName(); }

    QString text(const QString &key, const QString &fallback = QString(),
                 const std::function<bool(const QString &)> &fits = {}) const;
    int number(const QString &key, int fallback, int lowest, int highest) const;
    double real(const QString &key, double fallback) const;
    bool flag(const QString &key, bool fallback) const;
    bool contains(const QString &key) const { return m_settings.contains(key); }

    // Remembers a value; does nothing on a read-only store. Written to the file at once.
    void set(const QString &key, const QVariant &value);
    void remove(const QString &key);

private:
    mutable QSettings m_settings;
    Access m_access;
};
