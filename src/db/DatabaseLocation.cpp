#include "DatabaseLocation.h"

#include "MeasurementDb.h"
#include "OutputFile.h"
#include "PostgresStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

// The words of this file, under one translation context.
struct DatabaseLocationText
{
    Q_DECLARE_TR_FUNCTIONS(DatabaseLocation)
};

// The TLS settings a URL may give, passed to the driver as libpq reads them.
const QStringList kTlsParameters {QStringLiteral("sslmode"), QStringLiteral("sslrootcert"),
                                  QStringLiteral("sslcert"), QStringLiteral("sslkey"),
                                  QStringLiteral("sslcrl")};
const QStringList kSslModes {QStringLiteral("disable"),   QStringLiteral("allow"),
                             QStringLiteral("prefer"),    QStringLiteral("require"),
                             QStringLiteral("verify-ca"), QStringLiteral("verify-full")};

QString decoded(const QString &part)
{
    return QUrl::fromPercentEncoding(part.toUtf8());
}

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
    const QString text = givenText.trimmed();
    DatabaseLocation parsed;
    parsed.m_text = text;
    if (text.isEmpty()) {
        error = DatabaseLocationText::tr(
                "No database location is given: name a file, or a server as "
                "postgresql://USER@HOST/DATABASE.");
        return false;
    }
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
    const QRegularExpressionMatch schemeMatch = scheme.match(text);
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
                        .arg(text);
        return false;
    }
    parsed.kind = DatabaseLocation::Kind::Server;
    QString rest = text.mid(schemeMatch.capturedLength());
    if (rest.contains(QLatin1Char('#'))) {
        error = DatabaseLocationText::tr(
                        "The database location %1 holds a \"#\", which has no meaning there.")
                        .arg(text);
        return false;
    }
    QString query;
    if (const qsizetype q = rest.indexOf(QLatin1Char('?')); q >= 0) {
        query = rest.mid(q + 1);
        rest = rest.left(q);
    }
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    const QString authority = slash >= 0 ? rest.left(slash) : rest;
    const QString databasePart = slash >= 0 ? rest.mid(slash + 1) : QString();

    QString hostPort = authority;
    if (const qsizetype at = authority.lastIndexOf(QLatin1Char('@')); at >= 0) {
        const QString userInfo = authority.left(at);
        hostPort = authority.mid(at + 1);
        if (userInfo.contains(QLatin1Char(':')))
            return refusePassword(error);
        parsed.user = decoded(userInfo);
    }
    if (hostPort.contains(QLatin1Char(','))) {
        error = DatabaseLocationText::tr(
                        "The database location %1 names more than one server: give one.")
                        .arg(text);
        return false;
    }
    QString portText;
    if (hostPort.startsWith(QLatin1Char('['))) {
        const qsizetype close = hostPort.indexOf(QLatin1Char(']'));
        if (close < 0) {
            error = DatabaseLocationText::tr("The server address in %1 lacks its closing \"]\".")
                            .arg(text);
            return false;
        }
        parsed.host = hostPort.mid(1, close - 1);
        const QString after = hostPort.mid(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(QLatin1Char(':'))) {
                error = DatabaseLocationText::tr("The server address in %1 cannot be read.")
                                .arg(text);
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
        if (!ok || port < 1 || port > 65535 || value.startsWith(QLatin1Char('+'))) {
            error = DatabaseLocationText::tr(
                            "The port \"%1\" in %2 is not a port number (1 to 65535).")
                            .arg(value, text);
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
                        .arg(text);
        return false;
    }

    for (const QString &pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        const QString key = decoded(equals >= 0 ? pair.left(equals) : pair);
        const QString value = equals >= 0 ? decoded(pair.mid(equals + 1)) : QString();
        if (key == QLatin1String("password"))
            return refusePassword(error);
        if (!plainValue(value)) {
            error = DatabaseLocationText::tr(
                            "The setting %1 in %2 holds a \";\" or a control character.")
                            .arg(key, text);
            return false;
        }
        if (key == QLatin1String("host")) {
            if (!parsed.host.isEmpty() || !parsed.socketFolder.isEmpty()) {
                error = DatabaseLocationText::tr("The database location %1 names its server twice.")
                                .arg(text);
                return false;
            }
            if (value.startsWith(QLatin1Char('/')))
                parsed.socketFolder = value;
            else
                parsed.host = value;
        } else if (key == QLatin1String("port")) {
            if (parsed.port != 0) {
                error = DatabaseLocationText::tr("The database location %1 gives its port twice.")
                                .arg(text);
                return false;
            }
            if (!readPort(value))
                return false;
        } else if (kTlsParameters.contains(key)) {
            if (key == QLatin1String("sslmode") && !kSslModes.contains(value)) {
                error = DatabaseLocationText::tr("The sslmode \"%1\" in %2 is not one of %3.")
                                .arg(value, text, kSslModes.join(QStringLiteral(", ")));
                return false;
            }
            parsed.tls.append({key, value});
        } else {
            error = DatabaseLocationText::tr(
                            "The setting \"%1\" in %2 is not one the program passes on; it takes "
                            "host, port, %3.")
                            .arg(key, text, kTlsParameters.join(QStringLiteral(", ")));
            return false;
        }
    }
    location = parsed;
    return true;
}

std::unique_ptr<MeasurementStore> CreateStore(const DatabaseLocation &location)
{
    if (location.isServer())
        return std::make_unique<PostgresStore>(location);
    return std::make_unique<MeasurementDb>(location.path);
}

std::unique_ptr<MeasurementStore> CreateStoreAt(const QString &text, QString &error)
{
    DatabaseLocation location;
    if (!ParseDatabaseLocation(text, location, error))
        return nullptr;
    return CreateStore(location);
}

bool SameDatabase(const DatabaseLocation &a, const DatabaseLocation &b)
{
    if (a.kind != b.kind)
        return false;
    if (!a.isServer())
        return IsSameFile(a.path, b.path)
               || QFileInfo(a.path).absoluteFilePath() == QFileInfo(b.path).absoluteFilePath();
    return a.serverText() == b.serverText() && a.database == b.database;
}
