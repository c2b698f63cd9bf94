// SPDX-License-Identifier: GPL-3.0-or-later
#include "DatabaseLocation.h"

#include "MeasurementDb.h"
#include "OutputFile.h"
#include "PostgresStore.h"

#include <SettingsStore.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

// The words of this file, under one translation context.
struct DatabaseLocationText
{
    // Gives the file's free functions and the anonymous namespace one tr() under the
    // DatabaseLocation context.
    Q_DECLARE_TR_FUNCTIONS(DatabaseLocation)
};

// The TLS settings a URL may give, passed to the driver as libpq reads them.
const QStringList kTlsParameters {QStringLiteral("sslmode"), QStringLiteral("sslrootcert"),
                                  QStringLiteral("sslcert"), QStringLiteral("sslkey"),
                                  QStringLiteral("sslcrl")};
// The sslmode values ParseDatabaseLocation accepts; any other sslmode is refused with this list in
// the message.
const QStringList kSslModes {QStringLiteral("disable"),   QStringLiteral("allow"),
                             QStringLiteral("prefer"),    QStringLiteral("require"),
                             QStringLiteral("verify-ca"), QStringLiteral("verify-full")};

// Percent-decodes as UTF-8: "station%3Apw1" becomes "station:pw1", which is why the password
// checks look at decoded text.
QString decoded(const QString &part)
{
    return QUrl::fromPercentEncoding(part.toUtf8());
}

// The location as a message repeats it: the user part cut to the user name, every setting's
// value and anything after a "#" left out, so that a password put where it does not belong is
// never shown.
QString shownLocation(const QString &text)
{
    // indexOf() gives -1 without a "#", and left(-1) keeps the whole string, so only text from a
    // "#" on is dropped.
    QString shown = text.left(text.indexOf(QLatin1Char('#')));
    // A path without a scheme is shown as given.
    const qsizetype schemeEnd = shown.indexOf(QLatin1String("://"));
    if (schemeEnd < 0)
        return shown;
    QString query;
    if (const qsizetype q = shown.indexOf(QLatin1Char('?')); q >= 0) {
        query = shown.mid(q + 1);
        shown = shown.left(q);
    }
    const qsizetype start = schemeEnd + 3;
    const qsizetype slash = shown.indexOf(QLatin1Char('/'), start);
    const qsizetype authorityEnd = slash >= 0 ? slash : shown.size();
    // The search for "@" starts at the end of the authority, so an "@" in the path or database
    // part is never taken for the end of the user part.
    const qsizetype at = shown.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
    if (at >= start) {
        const QString user = decoded(shown.mid(start, at - start)).section(QLatin1Char(':'), 0, 0);
        shown = shown.left(start) + user + shown.mid(at);
    }
    QStringList keys;
    for (const QString &pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts))
        keys << pair.section(QLatin1Char('='), 0, 0) + QStringLiteral("=...");
    if (!keys.isEmpty())
        shown += QLatin1Char('?') + keys.join(QLatin1Char('&'));
    return shown;
}

// Always false, so a caller can end with return refusePassword(error).
bool refusePassword(QString &error)
{
    error = DatabaseLocationText::tr(
            "A password does not belong in the database location, where it would be stored "
            "and shown. Put it into the environment variable PGPASSWORD or into the file "
            "~/.pgpass (one line: host:port:database:user:password, readable by you alone; "
            "on Windows %APPDATA%\\postgresql\\pgpass.conf); the window also asks for it "
            "when the server wants one.");
    return false;
}

// A value the driver gets inside its connection string: Qt's PostgreSQL driver turns every
// ";" of the options into a space, and control characters have no place in a setting.
bool plainValue(const QString &value)
{
    for (const QChar c : value) {
        if (c == QLatin1Char(';') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace

QString DatabaseLocation::serverText() const
{
    // A socket folder wins over any host; an IPv6 host is bracketed so its port stays readable:
    // "::1" with port 0 gives "[::1]:5432".
    if (!socketFolder.isEmpty())
        return socketFolder;
    if (host.isEmpty())
        return DatabaseLocationText::tr("the local server");
    const QString shownHost
            = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return QStringLiteral("%1:%2").arg(shownHost).arg(port > 0 ? port : 5432);
}

bool ParseDatabaseLocation(const QString &givenText, DatabaseLocation &location, QString &error)
{
    // The shown form is worked out before any check, so every refusal below can quote the location
    // without its password or setting values.
    const QString text = givenText.trimmed();
    const QString shown = shownLocation(text);
    DatabaseLocation parsed;
    parsed.m_text = text;
    if (text.isEmpty()) {
        error = DatabaseLocationText::tr(
                "No database location is given: name a file, or a server as "
                "postgresql://USER@HOST/DATABASE.");
        return false;
    }
    // Only text beginning with a scheme and "://" is a URL; "C:\data\QV.mdb" or "C:/data/QV.mdb"
    // has no "://" and stays a file path.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
    const QRegularExpressionMatch schemeMatch = scheme.match(text);
    // location is assigned only on success here and at the end, so a refused text leaves the
    // caller's location unchanged.
    if (!schemeMatch.hasMatch()) {
        parsed.path = text;
        location = parsed;
        return true;
    }
    const QString schemeName = schemeMatch.captured(1).toLower();
    if (schemeName != QLatin1String("postgresql") && schemeName != QLatin1String("postgres")) {
        error = DatabaseLocationText::tr(
                        "The database location %1 is neither a file nor a PostgreSQL server "
                        "(postgresql://USER@HOST/DATABASE).")
                        .arg(shown);
        return false;
    }
    parsed.kind = DatabaseLocation::Kind::Server;
    QString rest = text.mid(schemeMatch.capturedLength());
    if (rest.contains(QLatin1Char('#'))) {
        error = DatabaseLocationText::tr(
                        "The database location %1 holds a \"#\", which has no meaning there.")
                        .arg(shown);
        return false;
    }
    QString query;
    // The query is split off before the path, so a "/" inside "host=/run/postgresql" is not taken
    // for the start of the database name.
    if (const qsizetype q = rest.indexOf(QLatin1Char('?')); q >= 0) {
        query = rest.mid(q + 1);
        rest = rest.left(q);
    }
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    const QString authority = slash >= 0 ? rest.left(slash) : rest;
    const QString databasePart = slash >= 0 ? rest.mid(slash + 1) : QString();

    QString hostPort = authority;
    if (const qsizetype at = authority.lastIndexOf(QLatin1Char('@')); at >= 0) {
        // Decoded first: "station%3Apw1" is the user "station" with a password as well.
        const QString userInfo = decoded(authority.left(at));
        hostPort = authority.mid(at + 1);
        // The user part may not hold ":" even percent-encoded, since anything after it would be a
        // password.
        if (userInfo.contains(QLatin1Char(':')))
            return refusePassword(error);
        parsed.user = userInfo;
    }
    if (hostPort.contains(QLatin1Char(','))) {
        error = DatabaseLocationText::tr(
                        "The database location %1 names more than one server: give one.")
                        .arg(shown);
        return false;
    }
    QString portText;
    // A bracketed IPv6 address: "[::1]:5433" gives host "::1" and port text "5433"; anything after
    // "]" other than ":PORT" is refused. The bracketed host is not percent-decoded.
    if (hostPort.startsWith(QLatin1Char('['))) {
        const qsizetype close = hostPort.indexOf(QLatin1Char(']'));
        if (close < 0) {
            error = DatabaseLocationText::tr("The server address in %1 lacks its closing \"]\".")
                            .arg(shown);
            return false;
        }
        parsed.host = hostPort.mid(1, close - 1);
        const QString after = hostPort.mid(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(QLatin1Char(':'))) {
                error = DatabaseLocationText::tr("The server address in %1 cannot be read.")
                                .arg(shown);
                return false;
            }
            portText = after.mid(1);
        }
    } else if (const qsizetype colon = hostPort.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        parsed.host = decoded(hostPort.left(colon));
        portText = hostPort.mid(colon + 1);
    } else {
        parsed.host = decoded(hostPort);
    }
    const auto readPort = [&](const QString &value) {
        bool ok = false;
        const int port = value.toInt(&ok, 10);
        // toInt() accepts a leading "+", which is refused separately; "0", "65536" and "54x" fail
        // the range or conversion.
        if (!ok || port < 1 || port > 65535 || value.startsWith(QLatin1Char('+'))) {
            error = DatabaseLocationText::tr("The port in %1 is not a port number (1 to 65535).")
                            .arg(shown);
            return false;
        }
        parsed.port = port;
        return true;
    };
    if (!portText.isEmpty() && !readPort(portText))
        return false;

    parsed.database = decoded(databasePart);
    if (parsed.database.isEmpty() || parsed.database.contains(QLatin1Char('/'))) {
        error = DatabaseLocationText::tr(
                        "The database location %1 names no database: write it after the server, as "
                        "in postgresql://USER@HOST/DATABASE.")
                        .arg(shown);
        return false;
    }

    for (const QString &pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        const QString key = decoded(equals >= 0 ? pair.left(equals) : pair);
        // A setting without "=" gets a null value; for sslmode that fails the list of modes.
        const QString value = equals >= 0 ? decoded(pair.mid(equals + 1)) : QString();
        // The key is matched without regard to case here, but the keys below only in lower case,
        // so "Host" is refused as unknown.
        if (key.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0)
            return refusePassword(error);
        if (!plainValue(value)) {
            error = DatabaseLocationText::tr(
                            "The setting %1 in %2 holds a \";\" or a control character.")
                            .arg(key, shown);
            return false;
        }
        if (key == QLatin1String("host")) {
            // The server may be named in the authority or as host=, not both; a value starting
            // with "/" is a socket folder.
            if (!parsed.host.isEmpty() || !parsed.socketFolder.isEmpty()) {
                error = DatabaseLocationText::tr("The database location %1 names its server twice.")
                                .arg(shown);
                return false;
            }
            if (value.startsWith(QLatin1Char('/')))
                parsed.socketFolder = value;
            else
                parsed.host = value;
        } else if (key == QLatin1String("port")) {
            // Port 0 means no port yet, so a port in the authority and another as port= are
            // refused together.
            if (parsed.port != 0) {
                error = DatabaseLocationText::tr("The database location %1 gives its port twice.")
                                .arg(shown);
                return false;
            }
            if (!readPort(value))
                return false;
        } else if (kTlsParameters.contains(key)) {
            if (key == QLatin1String("sslmode") && !kSslModes.contains(value)) {
                error = DatabaseLocationText::tr("The sslmode in %1 is not one of %2.")
                                .arg(shown, kSslModes.join(QStringLiteral(", ")));
                return false;
            }
            // TLS settings keep the order given; only sslmode's value is checked, the others are
            // passed on as they are.
            parsed.tls.append({key, value});
        } else {
            error = DatabaseLocationText::tr(
                            "The setting \"%1\" in %2 is not one the program passes on; it takes "
                            "host, port, %3.")
                            .arg(key, shown, kTlsParameters.join(QStringLiteral(", ")));
            return false;
        }
    }
    location = parsed;
    return true;
}

std::unique_ptr<MeasurementStore> CreateStore(const DatabaseLocation &location,
                                              int serverDeadlineMs)
{
    if (location.isServer())
        return std::make_unique<PostgresStore>(location, serverDeadlineMs);
    return std::make_unique<MeasurementDb>(location.path);
}

std::unique_ptr<MeasurementStore> CreateStoreAt(const QString &text, QString &error,
                                                int serverDeadlineMs)
{
    DatabaseLocation location;
    if (!ParseDatabaseLocation(text, location, error))
        return nullptr;
    return CreateStore(location, serverDeadlineMs);
}

int ServerDeadlineMs(const SettingsStore &settings)
{
    // The default -1 is outside the range, so a missing setting gives kDefaultServerDeadlineMs as
    // well.
    constexpr double kShortestS = 0.1;
    constexpr double kLongestS = 300;
    const double seconds = settings.real(QLatin1String(kServerDeadlineKey), -1);
    if (seconds < kShortestS || seconds > kLongestS)
        return kDefaultServerDeadlineMs;
    // Rounded to the nearest millisecond: 2.5 s gives 2500, 0.1 s gives 100.
    return int(seconds * 1000 + 0.5);
}

bool SameDatabase(const DatabaseLocation &a, const DatabaseLocation &b)
{
    if (a.kind != b.kind)
        return false;
    if (!a.isServer())
        return IsSameFile(a.path, b.path)
               || QFileInfo(a.path).absoluteFilePath() == QFileInfo(b.path).absoluteFilePath();
    // Servers compare by serverText(), so port 0 and 5432 match, but an empty host and "localhost"
    // do not; user and TLS settings are not compared.
    return a.serverText() == b.serverText() && a.database == b.database;
}
