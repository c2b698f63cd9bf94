// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QTemporaryDir>

// An empty temporary folder made the current directory, where the program finds "QV.mdb",
// for as long as this lives; the directory before it is restored after.
class ScopedWorkingDir
{
public:
    ScopedWorkingDir()
        : m_before(QDir::currentPath())
    {
        m_entered = m_dir.isValid() && QDir::setCurrent(m_dir.path());
    }
    ~ScopedWorkingDir() { QDir::setCurrent(m_before); }
    ScopedWorkingDir(const ScopedWorkingDir &) = delete;
    ScopedWorkingDir &operator=(const ScopedWorkingDir &) = delete;

    // Whether the folder was made and entered.
    bool isValid() const { return m_entered; }
    QString path() const { return m_dir.path(); }

private:
    QString m_before;
    QTemporaryDir m_dir;
    bool m_entered = false;
};
