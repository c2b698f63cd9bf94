// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MeasurementStore.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class SettingsStore;

// How long the program waits for a database server's answer, unless the settings say otherwise.
inline constexpr int kDefaultServerDeadlineMs = 30000;

// Where the measurement groups are kept: a file (the local "QV.mdb" or another one), or a
// database on a PostgreSQL server, written as a URL:
//   postgresql://USER@HOST[:PORT]/DBNAME[?sslmode=MODE]
//   postgresql://USER@/DBNAME?host=/FOLDER      (the server's Unix socket in FOLDER)
// A password never belongs in it: libpq takes it from PGPASSWORD or ~/.pgpass, and the window
// may ask for it.
struct DatabaseLocation
{
    enum class Kind { File, Server };

    Kind kind = Kind::File;
    // A file: its path as given, resolved against the current directory when the store is
    // created.
    QString path;
    // A server. An empty user is libpq's default (PGUSER, else the login name); an empty host
    // and socket folder libpq's default server; port 0 the default port 5432.
    QString user;
    QString host;
    int port = 0;
    QString socketFolder;
    QString database;
    // The TLS settings of the URL (sslmode, sslrootcert, sslcert, sslkey, sslcrl), in the order
    // given, handed to the driver as they are.
    QList<QPair<QString, QString>> tls;

    bool isServer() const { return kind == Kind::Server; }
    // The location as the operator gave it, in one line: the path, or the URL.
    QString text() const { return m_text; }
    // The server alone, for messages: "db.lab.example:5432", or the socket's folder.
    QString serverText() const;

    friend bool ParseDatabaseLocation(const QString &text, DatabaseLocation &location,
                                      QString &error);

private:
    QString m_text;
};

// Reads a location: a postgresql:// (or postgres://) URL names a server, anything else is a
// file path. A faulty URL, a password in it, or a parameter the program does not pass on is
// refused with the reason in error.
bool ParseDatabaseLocation(const QString &text, DatabaseLocation &location, QString &error);

// The store at location, not yet opened: the file's MeasurementDb or a server's PostgresStore,
// which gives up a call the server has not answered within serverDeadlineMs.
std::unique_ptr<MeasurementStore> CreateStore(const DatabaseLocation &location,
                                              int serverDeadlineMs = kDefaultServerDeadlineMs);

// Reads text as a location and creates its store: nullptr, with the reason in error, when
// the location is refused.
std::unique_ptr<MeasurementStore> CreateStoreAt(const QString &text, QString &error,
                                                int serverDeadlineMs = kDefaultServerDeadlineMs);

// The setting "Database/ServerDeadline": how long, in seconds (0.1 to 300, a fraction
// allowed), the program waits for a database server's answer before it gives the connection
// up; kDefaultServerDeadlineMs when it is missing or does not fit.
inline constexpr char kServerDeadlineKey[] = "Database/ServerDeadline";
int ServerDeadlineMs(const SettingsStore &settings);

// True when two locations name the same database: the same file (by device and inode, links
// included) or the same database on the same server.
bool SameDatabase(const DatabaseLocation &a, const DatabaseLocation &b);
