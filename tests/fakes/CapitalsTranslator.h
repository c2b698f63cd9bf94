// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <QTranslator>

// A translation that writes the message ids of the given contexts in capitals, installed for
// the life of the object: a test sees which texts go through the translation of the run, and
// that their arguments (names, numbers, a file's fields) are put in as they are.
class CapitalsTranslator : public QTranslator
{
public:
    explicit CapitalsTranslator(QStringList contexts)
        : m_contexts(std::move(contexts))
    {
        QCoreApplication::installTranslator(this);
    }
    ~CapitalsTranslator() override { QCoreApplication::removeTranslator(this); }

    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText,
                      const char * /*disambiguation*/ = nullptr, int /*n*/ = -1) const override
    {
        if (!m_contexts.contains(QLatin1String(context)))
            return {};
        return QString::fromUtf8(sourceText).toUpper();
    }

private:
    QStringList m_contexts;
};
