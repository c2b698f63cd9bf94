// SPDX-License-Identifier: GPL-3.0-or-later
// The shared database on a PostgreSQL server, each figure beside its yardstick:
//   save     groups of 32 values saved one by one through PostgresStore as the save command
//            does (one transaction each: the lock, the duplicate query, the highest number,
//            the group, its values, its GroupInfo row), beside psql running the same statements
//            with the same values in one transaction a group, over one connection
//   browse   the database browser opened over a server database of many stored groups, until
//            the grid has painted its first rows (connecting and checking the tables included)
//
// Usage: bench-postgres --url URL --dir DIR [--stored N] [--saves N] [--psql PATH]
//        (run with QT_QPA_PLATFORM=offscreen; the role's password in PGPASSWORD; the URL's
//        database is emptied of the tables the benchmark makes)

#include "SampleGroups.h"

#include <DatabaseBrowser.h>
#include <DatabaseLocation.h>
#include <DateTime.h>
#include <DialogHost.h>
#include <MainState.h>
#include <PostgresStore.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTableView>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// How many times the browser is opened; the printed figure is the median of these first-paint
// times.
constexpr int kBrowserRuns = 5;

// Answers every message with Ok instead of showing it, after printing it to stderr and counting
// it, and returns 0 from exec without running the dialog, so nothing waits for a user; benchBrowse
// treats any counted message as a failed open.
class SilentHost : public DialogHost
{
public:
    int messages = 0;
    Answer message(QWidget *, Icon, const QString &caption, const QString &text,
                   Answer = Answer::No) override
    {
        ++messages;
        std::fprintf(stderr, "bench-postgres: message \"%s\": %s\n", qPrintable(caption),
                     qPrintable(text));
        return Answer::Ok;
    }
    int exec(QDialog &) override { return 0; }
};

// Notes the time on the shared clock at the first paint it sees; later paints are only counted. It
// keeps a reference to the clock, so the clock must outlive it, as it does in benchBrowse, where
// the clock is declared first in the same run.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(const QElapsedTimer &clock)
        : m_clock(clock)
    { }
    int paints = 0;
    double firstMs = 0.0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The post-increment makes this true only for the first paint event.
        if (event->type() == QEvent::Paint && paints++ == 0)
            firstMs = double(m_clock.nsecsElapsed()) / 1e6;
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer &m_clock;
};

// Ends the process with status 1, so callers may use it in place of a result, as openedStore does
// after a failed open.
[[noreturn]] void die(const QString &text)
{
    std::fprintf(stderr, "bench-postgres: %s\n", qPrintable(text));
    std::exit(1);
}

// Elapsed time in milliseconds, e.g. 2,500,000 ns gives 2.5.
double ms(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

struct Psql
{
    QString program;
    DatabaseLocation location;

    // Runs a script over one connection; the wall time in ms.
    double run(const QString &scriptPath) const
    {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        // psql's errors go to a file beside the script, so that a failure can be reported with
        // psql's own message.
        process.setStandardErrorFile(scriptPath + QStringLiteral(".err"));
        // -X skips the user's psql startup file and ON_ERROR_STOP=1 makes psql stop with a nonzero
        // exit at the first failing statement, so a broken script ends the run instead of being
        // timed as a success.
        QStringList arguments {QStringLiteral("-X"), QStringLiteral("-q"),
                               QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                               QStringLiteral("-d"), location.database,
                               QStringLiteral("-f"), scriptPath};
        if (!location.user.isEmpty())
            arguments << QStringLiteral("-U") << location.user;
        // A socket folder, when given, is passed to -h in place of the host, which psql takes as
        // the folder of a Unix socket.
        const QString host
                = location.socketFolder.isEmpty() ? location.host : location.socketFolder;
        if (!host.isEmpty())
            arguments << QStringLiteral("-h") << host;
        // A port of zero or less leaves psql on its default port.
        if (location.port > 0)
            arguments << QStringLiteral("-p") << QString::number(location.port);
        QElapsedTimer clock;
        clock.start();
        process.start(program, arguments);
        // Waits at most ten minutes; a timeout, a crash or a nonzero exit all end the run with the
        // contents of the .err file.
        if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            QFile err(scriptPath + QStringLiteral(".err"));
            err.open(QIODevice::ReadOnly);
            die(QStringLiteral("psql failed on %1: %2")
                        .arg(scriptPath, QString::fromUtf8(err.readAll())));
        }
        // The time includes starting psql and connecting; benchSave subtracts the time of an empty
        // script to take that out.
        return ms(clock);
    }
};

void writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        die(QStringLiteral("cannot write %1").arg(path));
}

// Rounds to hundredths, the form the script writes; e.g. 412.3456 becomes 412.35.
double storedValue(float value)
{
    return std::round(double(value) * 100.0) / 100.0;
}

// DaysToDate turns the day count into a calendar date, written as YYYY-MM-DD for the SQL date
// literal.
QString isoDate(double days)
{
    const TCalendarDate d = DaysToDate(days);
    return QDate(d.Year, d.Month, d.Day).toString(Qt::ISODate);
}

// Drops what an earlier run left; the store creates the tables anew.
void emptyDatabase(const Psql &psql, const QDir &dir)
{
    const QString script = dir.filePath(QStringLiteral("drop.sql"));
    // IF EXISTS keeps the very first run, on a database without these tables, from stopping psql
    // under ON_ERROR_STOP.
    writeFile(script, QStringLiteral("DROP TABLE IF EXISTS \"GroupInfo\", \"Data\", \"Group\";\n"));
    psql.run(script);
}

// Both Opened (tables found) and Created (tables made) count as success; any other result ends the
// run with the store's error text.
std::unique_ptr<PostgresStore> openedStore(const DatabaseLocation &location)
{
    auto store = std::make_unique<PostgresStore>(location);
    const auto result = store->open();
    if (result != MeasurementStore::OpenResult::Opened
        && result != MeasurementStore::OpenResult::Created)
        die(store->errorText());
    return store;
}

// The statements of one save, as the store sends them, with the values written in.
QString saveStatements(const TDataGroup &g, int gid, const QString &savedAt)
{
    const TTestSetting &s = g.Setting;
    // The material code packs mode and material; e.g. Mode 2 and Mat 3 give 23.
    const int material = 10 * int(s.Mode) + int(s.Mat);
    QStringList values;
    QStringList hundredths;
    // Values are indexed from 1 to Count. Each is kept twice: with two decimals for the insert,
    // and as whole hundredths for the duplicate comparison, e.g. 412.35 as "412.35" and 41235.
    for (int k = 1; k <= g.Count; ++k) {
        const double v = storedValue(g.Values[std::size_t(k)]);
        values << QString::number(v, 'f', 2);
        hundredths << QString::number(std::llround(v * 100.0));
    }
    const QString date = isoDate(s.Time);
    // SHARE ROW EXCLUSIVE conflicts with itself, so two such saves cannot both hold the lock
    // between the duplicate query and the insert.
    QString text = QStringLiteral("BEGIN;\nLOCK TABLE \"Group\" IN SHARE ROW EXCLUSIVE MODE;\n");
    // The duplicate query matches date, device, direction, material and HS, then compares the
    // stored values in DID order as rounded hundredths; "0 = 0" makes the GroupInfo condition
    // always true here. Its result is not used, only its time.
    text += QStringLiteral("select g.\"GID\" from \"Group\" g where g.\"Time\" = '%1'::date and "
                           "g.\"Dev\" = %2 and g.\"Dir\" = %3 and g.\"Mat\" = %4 and g.\"HS\" = "
                           "%5 and (0 = 0 or exists (select 1 from \"GroupInfo\" i where "
                           "i.\"GID\" = g.\"GID\" and i.\"Record\" = 0)) and array(select "
                           "round(d.\"Data\" * 100)::bigint from \"Data\" d where d.\"GID\" = "
                           "g.\"GID\" order by d.\"DID\") = '{%6}'::bigint[] order by g.\"GID\" "
                           "limit 1;\n")
                    .arg(date)
                    .arg(s.Dev)
                    .arg(s.Dir)
                    .arg(material)
                    .arg(s.HS)
                    .arg(hundredths.join(QLatin1Char(',')));
    // Sent as the store sends it; the script already carries its own GID, so the maximum is only
    // timed.
    text += QStringLiteral("select max(\"GID\") from \"Group\";\n");
    text += QStringLiteral("insert into \"Group\" (\"GID\", \"Dir\", \"Num\", \"Mat\", \"HS\", "
                           "\"Dev\", \"Time\") values (%1, %2, %3, %4, %5, %6, '%7');\n")
                    .arg(gid)
                    .arg(s.Dir)
                    .arg(s.Num)
                    .arg(material)
                    .arg(s.HS)
                    .arg(s.Dev)
                    .arg(date);
    // WITH ORDINALITY numbers the values from 1, so DID k holds the k-th value.
    text += QStringLiteral("insert into \"Data\" (\"GID\", \"DID\", \"Data\") select %1::integer, "
                           "v.k, v.x from unnest('{%2}'::double precision[]) with ordinality as "
                           "v(x, k);\n")
                    .arg(gid)
                    .arg(values.join(QLatin1Char(',')));
    text += QStringLiteral("delete from \"GroupInfo\" where \"GID\" = %1;\n").arg(gid);
    text += QStringLiteral("insert into \"GroupInfo\" (\"GID\", \"Part\", \"Lot\", \"Location\", "
                           "\"Operator\", \"Note\", \"SavedAt\", \"Record\") values (%1, "
                           "'4711-B', 'H2231', 'Hall 3', 'K.', NULL, '%2'::timestamp, NULL);\n")
                    .arg(gid)
                    .arg(savedAt);
    text += QStringLiteral("COMMIT;\n");
    return text;
}

void benchSave(const QDir &dir, const DatabaseLocation &location, const Psql &psql, int saves)
{
    SampleGroups samples;
    // Every group its own, so that none is a duplicate of one saved before.
    constexpr int kRounds = 5;
    constexpr int kWarmUp = 10;
    // Ten warm-up groups, then in each of the five rounds `saves` groups for the store and as many
    // for psql; e.g. 200 saves need 2010 groups.
    std::vector<TDataGroup> groups(std::size_t(kWarmUp + 2 * kRounds * saves));
    for (std::size_t n = 0; n < groups.size(); ++n)
        samples.fill(groups[n], int(n));
    TGroupInfo info;
    info.Part = "4711-B";
    info.Lot = "H2231";
    info.Location = "Hall 3";
    info.Operator = "K.";

    // Rounds of `saves` saves each, by the store and by psql in turn, into the same tables;
    // the median of five rounds.
    emptyDatabase(psql, dir);
    std::vector<double> storeMs;
    std::vector<double> psqlMs;
    auto store = openedStore(location);
    // The highest GID the store has reported; the psql script numbers its groups on from it, so
    // its inserts never reuse a number already saved.
    int gid = 0;
    // A few saves first: the statements get prepared, the tables' first pages exist.
    for (int n = 0; n < kWarmUp; ++n) {
        SaveReceipt receipt;
        if (store->saveGroup(groups[std::size_t(n)].Setting, groups[std::size_t(n)],
                             groups[std::size_t(n)].Count, info, DuplicateCheck::SameGroup,
                             &receipt)
            != MeasurementStore::SaveResult::Saved)
            die(store->errorText());
        gid = receipt.GID;
    }
    const QString script = dir.filePath(QStringLiteral("save.sql"));
    const QString empty = dir.filePath(QStringLiteral("empty.sql"));
    writeFile(empty, QStringLiteral("select 1;\n"));
    std::size_t next = kWarmUp;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        for (int n = 0; n < saves; ++n) {
            const TDataGroup &g = groups[next++];
            SaveReceipt receipt;
            if (store->saveGroup(g.Setting, g, g.Count, info, DuplicateCheck::SameGroup, &receipt)
                != MeasurementStore::SaveResult::Saved)
                die(QStringLiteral("a save failed: %1").arg(store->errorText()));
            gid = receipt.GID;
        }
        // The round's wall time divided by its saves, i.e. the mean time of one save.
        storeMs.push_back(ms(clock) / saves);

        QString text;
        for (int n = 0; n < saves; ++n)
            text += saveStatements(groups[next++], ++gid, QStringLiteral("2026-12-13T06:00:00"));
        writeFile(script, text);
        // Subtracting a one-statement script removes process start and connection; e.g. 900 ms for
        // the whole, 40 ms for the empty script and 200 saves give 4.3 ms a save.
        const double whole = psql.run(script);
        const double connecting = psql.run(empty);
        psqlMs.push_back((whole - connecting) / saves);
    }
    // A ratio above 1 means the store's save is slower than the same statements in psql.
    std::printf("save_program_ms %.3f\nsave_psql_ms %.3f\nsave_ratio %.3f\n", median(storeMs),
                median(psqlMs), median(storeMs) / median(psqlMs));
}

void benchBrowse(const QDir &dir, const DatabaseLocation &location, const Psql &psql, int stored)
{
    emptyDatabase(psql, dir);
    openedStore(location); // the tables, as the program makes them
    const QString fill = dir.filePath(QStringLiteral("fill.sql"));
    // Each stored group gets five values and a GroupInfo row; the doubled percent signs become
    // SQL's modulo operator once the count is filled in, and analyze gives the planner statistics
    // of the filled tables.
    writeFile(fill, QStringLiteral("insert into \"Group\" select n, n %% 6, 5, n %% 10, n %% 7, n "
                                   "%% 7, date '2024-01-01' + (n / 50) from generate_series(1, "
                                   "%1) n;\n"
                                   "insert into \"Data\" select n, k, 400 + (n * k) %% 300 from "
                                   "generate_series(1, %1) n, generate_series(1, 5) k;\n"
                                   "insert into \"GroupInfo\" (\"GID\", \"Part\", \"SavedAt\") "
                                   "select n, 'P' || n, now() from generate_series(1, %1) n;\n"
                                   "analyze;\n")
                            .arg(stored)
                            .replace(QStringLiteral("%%"), QStringLiteral("%")));
    psql.run(fill);

    std::vector<double> openMs;
    int rows = 0;
    for (int run = 0; run < kBrowserRuns; ++run) {
        SilentHost host;
        MainState state;
        InitMainState(state);
        QElapsedTimer clock;
        // The clock starts before the store is made, so connecting and checking the tables count
        // toward the open time.
        clock.start();
        PostgresStore store(location);
        TfrmTHDB browser(host, state, store, nullptr);
        auto *grid = browser.findChild<QTableView *>(QStringLiteral("grdGroup"));
        PaintCounter paints(clock);
        // Paints are counted on the grid's viewport, where its rows are drawn.
        grid->viewport()->installEventFilter(&paints);
        browser.show();
        // Runs the event loop in 10 ms slices until the first paint, giving up after 60 s.
        while (paints.paints == 0 && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        openMs.push_back(paints.firstMs);
        // A message shown to the user or a grid that never painted means the timing is not of a
        // normal open.
        if (host.messages > 0 || paints.paints == 0)
            die(QStringLiteral("the browser did not open cleanly"));
        // The row count of the last run's model is the one printed.
        rows = grid->model()->rowCount();
        // Closes the browser before it is destroyed at the end of the run.
        browser.done(QDialog::Rejected);
    }
    std::printf("browse_stored %d\nbrowse_first_rows %d\nbrowse_open_ms %.2f\n", stored, rows,
                median(openMs));
}

} // namespace

int main(int argc, char *argv[])
{
    QString url;
    QString dirPath;
    int stored = 100000;
    int saves = 200;
    QString psqlProgram = QStringLiteral("/usr/lib/postgresql/15/bin/psql");
    // Arguments are read in flag-value pairs; an unknown flag skips its value, and a last flag
    // without a value is ignored. A count that atoi cannot read becomes 1.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--url") == 0)
            url = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--dir") == 0)
            dirPath = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--stored") == 0)
            stored = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--saves") == 0)
            saves = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--psql") == 0)
            psqlProgram = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (url.isEmpty() || dirPath.isEmpty()) {
        std::fprintf(stderr, "usage: bench-postgres --url URL --dir DIR [--stored N] [--saves N] "
                             "[--psql PATH]\n");
        return 2;
    }
    QApplication app(argc, argv);
    DatabaseLocation location;
    QString error;
    // The URL must parse and name a server; the parser's own error text is preferred when it gave
    // one.
    if (!ParseDatabaseLocation(url, location, error) || !location.isServer())
        die(error.isEmpty() ? QStringLiteral("not a server's URL: %1").arg(url) : error);
    QDir dir(dirPath);
    // Makes the scripts folder, parents included, if it does not exist.
    if (!dir.mkpath(QStringLiteral(".")))
        die(QStringLiteral("cannot make %1").arg(dirPath));
    const Psql psql {psqlProgram, location};
    // Saving runs first; benchBrowse empties the database again before filling it.
    benchSave(dir, location, psql, saves);
    benchBrowse(dir, location, psql, stored);
    return 0;
}
