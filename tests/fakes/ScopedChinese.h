// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QTranslator>

// The program's Chinese translation, installed for a scope when asked for, so that a test of
// both languages runs the same lines with and without it. Removed again however the test
// ends.
class ScopedChinese
{
public:
    explicit ScopedChinese(bool chinese)
    {
        if (!chinese)
            return;
        m_ready = m_translation.load(QStringLiteral(":/i18n/quorval_zh_CN.qm"));
        if (m_ready)
            QCoreApplication::installTranslator(&m_translation);
    }
    ~ScopedChinese() { QCoreApplication::removeTranslator(&m_translation); }
    ScopedChinese(const ScopedChinese &) = delete;
    ScopedChinese &operator=(const ScopedChinese &) = delete;

    // False when the translation was asked for and could not be loaded.
    bool ready() const { return m_ready; }

private:
    QTranslator m_translation;
    bool m_ready = true;
};
