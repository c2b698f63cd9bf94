// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QtDebug>

#include <cstdlib>

// The PostgreSQL server of the test run (the CTest fixture "postgres", scripts/pg-test-server.sh):
// its socket folder and roles come through the environment. Each test makes databases of its
// own on it and drops them again.
struct PostgresServer
{
    QString socketFolder = qEnvironmentVariable("QUORVAL_PG_SOCKET");
    QString user = qEnvironmentVariable("QUORVAL_PG_USER");
    QString password = qEnvironmentVariable("QUORVAL_PG_PASSWORD");
    QString station = qEnvironmentVariable("QUORVAL_PG_STATION");
    QString stationPassword = qEnvironmentVariable("QUORVAL_PG_STATION_PASSWORD");
    QString database = qEnvironmentVariable("QUORVAL_PG_DATABASE");

    bool available() const { return !socketFolder.isEmpty() && !user.isEmpty(); }

    // The location of a database on this server, as the operator writes it.
    QString url(const QString &db, const QString &role = QString()) const
    {
        return QStringLiteral("postgresql://%1@/%2?host=%3")
                .arg(role.isEmpty() ? user : role, db, socketFolder);
    }
};

// A raw connection to one database of the test server, standing for another station, an
// administrator or a database tool: sets up what the program would never write, reads back.
class ServerProbe
{
public:
    ServerProbe(const PostgresServer &server, const QString &database, const QString &role = {},
                const QString &password = {})
        : m_name(QStringLiteral("serverprobe%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(server.socketFolder);
        db.setDatabaseName(database);
        db.setUserName(role.isEmpty() ? server.user : role);
        db.setPassword(role.isEmpty() ? server.password : password);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
        if (!db.open())
            qWarning() << "probe:" << db.lastError().text();
    }
    ~ServerProbe()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    ServerProbe(const ServerProbe &) = delete;
    ServerProbe &operator=(const ServerProbe &) = delete;

    bool isOpen() const { return QSqlDatabase::database(m_name, false).isOpen(); }

    bool exec(const QString &statement)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        const bool ok = q.exec(statement);
        if (!ok)
            qWarning() << statement << q.lastError().text();
        return ok;
    }

    // Every row of a query, each as its columns joined with "|".
    QStringList rows(const QString &statement)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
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

// A database of its own on the test server, owned by the test role, dropped at the end.
class ScratchServerDatabase
{
public:
    explicit ScratchServerDatabase(const PostgresServer &server)
        : m_server(server)
        , m_name(QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++s_count))
    {
        ServerProbe admin(server, server.database);
        m_created = admin.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(m_name));
    }
    ~ScratchServerDatabase()
    {
        ServerProbe admin(m_server, m_server.database);
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_name));
    }
    ScratchServerDatabase(const ScratchServerDatabase &) = delete;
    ScratchServerDatabase &operator=(const ScratchServerDatabase &) = delete;

    bool created() const { return m_created; }
    QString name() const { return m_name; }
    QString url(const QString &role = QString()) const { return m_server.url(m_name, role); }

private:
    static inline int s_count = 0;
    PostgresServer m_server;
    QString m_name;
    bool m_created = false;
};
