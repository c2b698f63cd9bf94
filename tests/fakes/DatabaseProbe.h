// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QtDebug>

// A second, raw connection to a database file, standing for another program or a look with
// a database tool: sets up rows the program would never write, holds locks, reads back.
class DatabaseProbe
{
public:
    explicit DatabaseProbe(const QString &path)
        : m_name(QStringLiteral("probe%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=100"));
        db.open();
    }
    ~DatabaseProbe()
    {
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    DatabaseProbe(const DatabaseProbe &) = delete;
    DatabaseProbe &operator=(const DatabaseProbe &) = delete;

    bool exec(const QString &statement)
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        const bool ok = q.exec(statement);
        if (!ok)
            qWarning() << statement << q.lastError().text();
        return ok;
    }

    // Every row of a query, each as its columns joined with "|".
    QStringList rows(const QString &statement)
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        QStringList result;
        if (!q.exec(statement)) {
            qWarning() << statement << q.lastError().text();
            return {QStringLiteral("<error>")};
        }
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i)
                cols << q.value(i).toString();
            result << cols.join(QLatin1Char('|'));
        }
        return result;
    }

    int count(const QString &statement) { return rows(statement).value(0).toInt(); }

private:
    static inline int s_count = 0;
    QString m_name;
};
