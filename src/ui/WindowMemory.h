// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <MainState.h>

#include <QPoint>
#include <QString>

#include <optional>

class SettingsStore;

// What the main window remembers between runs, each under its key in the settings store: the
// limits with their scale, the port connected through last, the window's position and the last
// folder of each file dialog. A value that no longer fits is read as not remembered.
class WindowMemory
{
public:
    enum class Folder { Csv, Xlsx, Pdf, LinkLog };

    explicit WindowMemory(SettingsStore &settings);

    // The limits remembered. Each value that no longer fits gives its value in `start`, and
    // limits the limit dialog would not accept give `start` whole. Limits remembered before
    // they were kept with a scale, or with a name that is no scale, are in none: they judge no
    // group until they are set again, rather than judge groups of a scale they were never
    // meant for.
    TLimits limits(const TLimits &start) const;
    void rememberLimits(const TLimits &limits);

    // The port (its system name) and the USB vendor and product it had, as the port dialog
    // preselects them.
    QString port() const;
    QString usbId() const;
    void rememberConnection(const QString &port, const QString &usbId);

    // Where the window was when it was last closed.
    std::optional<QPoint> position() const;
    void rememberPosition(const QPoint &at);

    // The folder a file dialog starts in, and the one of the file it last wrote.
    QString folder(Folder folder) const;
    void rememberFolder(Folder folder, const QString &file);

private:
    SettingsStore &m_settings;
};
