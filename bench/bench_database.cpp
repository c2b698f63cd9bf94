// SPDX-License-Identifier: GPL-3.0-or-later
// The database at scale, each figure beside the sqlite3 command running the same statements
// on the same kind of file:
//   save     1500 groups of 32 values saved one by one through MeasurementDb (one transaction
//            each, as the save command does)
//   browse   the database browser opened over a file of many stored groups, until the grid has
//            painted its first rows
//   load     one group read back (the group row and its values), the browser's Load Data
//   resave   groups saved into that large file through the store of one run: the first save
//            checks the file for damage, the later ones do not
//   filter   the browser over that file, every group given a part, lot, location, operator
//            and note: the time from a filter set to the grid's model holding the rows it takes,
//            for a table of filters (text, dates, probe, material and scale), the listing
//            alone of every row each takes beside it
//
// Usage: bench-database --dir DIR [--stored N] [--sqlite3 PATH] [--filter-only 1]
//        (run with QT_QPA_PLATFORM=offscreen; DIR is emptied of the files it makes;
//        --filter-only 1 makes the large file and runs the filter step alone)

#include "SampleGroups.h"

#include <AuditTrail.h>
#include <DatabaseBrowser.h>
#include <DialogHost.h>
#include <MainState.h>
#include <MeasurementDb.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <time.h>

namespace {

constexpr int kSavedGroups = 1500;
constexpr int kLoads = 200;
constexpr int kBrowserRuns = 5;

// The browser must open without a word: any message is a failed run.
class SilentHost : public DialogHost
{
public:
    int messages = 0;
    Answer message(QWidget *, Icon, const QString &caption, const QString &text,
                   Answer = Answer::No) override
    {
        ++messages;
        std::fprintf(stderr, "bench-database: message \"%s\": %s\n", qPrintable(caption),
                     qPrintable(text));
        return Answer::Ok;
    }
    int exec(QDialog &) override { return 0; }
};

// Counts paint events and takes the time of the first.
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
        if (event->type() == QEvent::Paint && paints++ == 0)
            firstMs = double(m_clock.nsecsElapsed()) / 1e6;
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer &m_clock;
};

[[noreturn]] void die(const QString &text)
{
    std::fprintf(stderr, "bench-database: %s\n", qPrintable(text));
    std::exit(1);
}

double ms(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// The processor time this thread has used, in ms: what the work itself costs, whatever else
// the machine runs.
double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The groups saved.
std::vector<TDataGroup> makeGroups(int count)
{
    SampleGroups samples;
    std::vector<TDataGroup> groups(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n)
        samples.fill(groups[std::size_t(n)], n);
    return groups;
}

// The stored text of a reading: two decimals, as the database layer rounds it.
QString storedValue(float value)
{
    return QString::number(std::round(double(value) * 100.0) / 100.0, 'g', 17);
}

QString isoDate(double days)
{
    return QDate(1899, 12, 30).addDays(qint64(days)).toString(Qt::ISODate);
}

const char kSchema[]
        = "CREATE TABLE IF NOT EXISTS [Group] ([GID] INTEGER NOT NULL PRIMARY KEY, [Dir] INTEGER, "
          "[Num] INTEGER, [Mat] INTEGER, [HS] INTEGER, [Dev] INTEGER, [Time] TEXT);\n"
          "CREATE TABLE IF NOT EXISTS [Data] ([GID] INTEGER NOT NULL, [DID] INTEGER NOT NULL, "
          "[Data] REAL);\n"
          "CREATE INDEX IF NOT EXISTS [DataByGroup] ON [Data] ([GID], [DID]);\n";

struct Sqlite3
{
    QString program;

    // Runs the command on file with script as its input; the wall time in ms, output dropped.
    double run(const QString &file, const QString &scriptPath) const
    {
        QProcess process;
        process.setStandardInputFile(scriptPath);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(scriptPath + QStringLiteral(".err"));
        QElapsedTimer clock;
        clock.start();
        process.start(program, {QStringLiteral("-batch"), file});
        if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            QFile err(scriptPath + QStringLiteral(".err"));
            err.open(QIODevice::ReadOnly);
            die(QStringLiteral("sqlite3 failed on %1: %2")
                        .arg(scriptPath, QString::fromUtf8(err.readAll())));
        }
        return ms(clock);
    }
};

void writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        die(QStringLiteral("cannot write %1").arg(path));
}

void removeDatabase(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// ---- save

// The statements of saving groups [first, last) as text, values written in: each group in a
// transaction of its own, as MeasurementDb::saveGroup runs them.
QString saveScript(const std::vector<TDataGroup> &groups, std::size_t first, std::size_t last)
{
    QString script;
    QTextStream out(&script);
    for (std::size_t n = first; n < last; ++n) {
        const TDataGroup &g = groups[n];
        const int gid = int(n) + 1;
        const TTestSetting &s = g.Setting;
        out << "BEGIN IMMEDIATE;\n"
            << "select max(GID) as max_gid from [group];\n"
            << "Insert into [group] ([GID],[Dir],[Num],[Mat],[HS],[Dev],[Time]) values (" << gid
            << ',' << s.Dir << ',' << s.Num << ',' << 10 * s.Mode + s.Mat << ',' << s.HS << ','
            << s.Dev << ",'" << isoDate(s.Time) << "');\n";
        for (int k = 1; k <= kMaxValues; ++k)
            out << "Insert into [data] ([GID],[DID],[Data]) values (" << gid << ',' << k << ','
                << storedValue(g.Values[std::size_t(k)]) << ");\n";
        out << "COMMIT;\n";
    }
    out.flush();
    return script;
}

// Each commit waits for the disk, whose speed drifts with the machine's other work: the two
// sides take turns in rounds, and the figure is the median of the rounds' ratios.
void benchSave(const QDir &dir, const Sqlite3 &sqlite3)
{
    constexpr std::size_t kRounds = 10;
    constexpr std::size_t kPerRound = kSavedGroups / kRounds;
    const std::vector<TDataGroup> groups = makeGroups(kSavedGroups);

    const QString programFile = dir.filePath(QStringLiteral("save-program.mdb"));
    removeDatabase(programFile);
    MeasurementDb db(programFile);
    if (db.open() != MeasurementDb::OpenResult::Created)
        die(db.errorText());

    const QString commandFile = dir.filePath(QStringLiteral("save-sqlite3.mdb"));
    removeDatabase(commandFile);
    const QString schemaScript = dir.filePath(QStringLiteral("schema.sql"));
    writeFile(schemaScript, QString::fromLatin1(kSchema));
    sqlite3.run(commandFile, schemaScript);

    double programMs = 0.0;
    double commandMs = 0.0;
    std::vector<double> ratios;
    for (std::size_t round = 0; round < kRounds; ++round) {
        const std::size_t first = round * kPerRound;
        const std::size_t last = first + kPerRound;
        const QString script = dir.filePath(QStringLiteral("save-%1.sql").arg(round));
        writeFile(script, saveScript(groups, first, last));

        auto runProgram = [&] {
            QElapsedTimer clock;
            clock.start();
            for (std::size_t n = first; n < last; ++n) {
                const TDataGroup &g = groups[n];
                if (db.saveGroup(g.Setting, g, kMaxValues) != MeasurementDb::SaveResult::Saved)
                    die(db.errorText());
            }
            return ms(clock);
        };
        double program = 0.0;
        double command = 0.0;
        if (round % 2 == 0) {
            program = runProgram();
            command = sqlite3.run(commandFile, script);
        } else {
            command = sqlite3.run(commandFile, script);
            program = runProgram();
        }
        programMs += program;
        commandMs += command;
        ratios.push_back(program / command);
    }

    std::printf("save_groups %d\n", kSavedGroups);
    std::printf("save_program_ms %.2f\nsave_sqlite3_ms %.2f\nsave_ratio %.4f\n", programMs,
                commandMs, median(ratios));
}

// ---- a file of many stored groups

QString makeStoredFile(const QDir &dir, int stored, const Sqlite3 &sqlite3)
{
    const QString file = dir.filePath(QStringLiteral("stored.mdb"));
    removeDatabase(file);
    // Groups as the program stores them: codes over their ranges, ISO dates, 32 readings.
    const QString script
            = QString::fromLatin1(kSchema)
              + QStringLiteral(
                        "BEGIN;\n"
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                        "%1)\n"
                        "INSERT INTO [Group] SELECT i, i %% 6, 32, (i / 3) %% 20, i %% 8, i %% 7,\n"
                        "  date('2020-01-01', '+' || (i / 40) || ' days') FROM n;\n"
                        "WITH RECURSIVE d(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM d WHERE k < "
                        "32)\n"
                        "INSERT INTO [Data] SELECT g.GID, d.k, round(300 + ((g.GID * 37 + d.k * "
                        "11) %% 5000) / 10.0, 2)\n"
                        "  FROM [Group] g, d ORDER BY g.GID, d.k;\n"
                        "COMMIT;\n")
                        .arg(stored)
                        .replace(QStringLiteral("%%"), QStringLiteral("%"));
    const QString scriptPath = dir.filePath(QStringLiteral("stored.sql"));
    writeFile(scriptPath, script);
    const double madeMs = sqlite3.run(file, scriptPath);
    std::printf("stored_groups %d\nstored_made_ms %.0f\n", stored, madeMs);
    return file;
}

// ---- browse

void benchBrowse(const QDir &dir, const QString &file, const Sqlite3 &sqlite3)
{
    std::vector<double> openMs;
    std::vector<double> allMs;
    std::vector<double> dbOpenMs;
    std::vector<double> listMs;
    int rows = 0;
    for (int run = 0; run < kBrowserRuns; ++run) {
        SilentHost host;
        MainState state;
        InitMainState(state);
        QElapsedTimer clock;
        clock.start();
        MeasurementDb store(file);
        TfrmTHDB browser(host, state, store, nullptr);
        auto *grid = browser.findChild<QTableView *>(QStringLiteral("grdGroup"));
        PaintCounter paints(clock);
        grid->viewport()->installEventFilter(&paints);
        browser.show();
        while (paints.paints == 0 && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The grid's first paint event: the first rows are drawn from here on.
        openMs.push_back(paints.firstMs);
        if (host.messages > 0 || paints.paints == 0)
            die(QStringLiteral("the browser did not open cleanly"));
        // The rest of the list follows while the browser is open.
        int listed = -1;
        while (grid->model()->rowCount() != listed && clock.elapsed() < 60000) {
            listed = grid->model()->rowCount();
            for (int turn = 0; turn < 3; ++turn)
                QCoreApplication::processEvents();
        }
        allMs.push_back(ms(clock));
        rows = grid->model()->rowCount();
        browser.done(QDialog::Rejected);

        // Opening the file, and the listing alone, through the database layer.
        MeasurementDb db(file);
        clock.start();
        if (db.open() != MeasurementDb::OpenResult::Opened)
            die(db.errorText());
        dbOpenMs.push_back(ms(clock));
        QList<StoredGroup> groups;
        clock.start();
        if (!db.listGroups(groups))
            die(db.errorText());
        listMs.push_back(ms(clock));
    }
    const QString script = dir.filePath(QStringLiteral("browse.sql"));
    writeFile(script,
              QStringLiteral("select [GID],[Dir],[Num],[Mat],[HS],[Dev],[Time] from [group];\n"));
    std::vector<double> commandMs;
    for (int run = 0; run < kBrowserRuns; ++run)
        commandMs.push_back(sqlite3.run(file, script));

    std::printf("browse_rows %d\nbrowse_dbopen_ms %.2f\n", rows, median(dbOpenMs));
    std::printf("browse_open_ms %.2f\nbrowse_all_ms %.2f\nbrowse_list_ms %.2f\n"
                "browse_sqlite3_ms %.2f\n",
                median(openMs), median(allMs), median(listMs), median(commandMs));
}

// ---- load

void benchLoad(const QDir &dir, const QString &file, int stored, const Sqlite3 &sqlite3)
{
    std::vector<int> gids;
    std::mt19937 random(17);
    std::uniform_int_distribution<int> pick(1, stored);
    for (int k = 0; k < kLoads; ++k)
        gids.push_back(pick(random));

    MeasurementDb db(file);
    if (db.open() != MeasurementDb::OpenResult::Opened)
        die(db.errorText());
    std::vector<double> loadMs;
    QElapsedTimer clock;
    for (int gid : gids) {
        LoadedGroup group;
        clock.start();
        if (!db.loadGroup(gid, group) || group.StoredValues != kMaxValues)
            die(QStringLiteral("group %1 did not load: %2").arg(gid).arg(db.errorText()));
        loadMs.push_back(ms(clock));
    }
    double programTotal = 0.0;
    for (double t : loadMs)
        programTotal += t;

    // The same statements for the same groups in one run of the command, and the command's
    // own start-up measured alone, to be taken off.
    QString script;
    QTextStream out(&script);
    for (int gid : gids) {
        out << "BEGIN;\n"
            << "select [GID],[Dir],[Num],[Mat],[HS],[Dev],[Time] from [group] where [GID]=" << gid
            << ";\n"
            << "Select [Data] from Data where [GID]=" << gid << " order by [DID];\n"
            << "ROLLBACK;\n";
    }
    out.flush();
    const QString loadScript = dir.filePath(QStringLiteral("load.sql"));
    writeFile(loadScript, script);
    const QString emptyScript = dir.filePath(QStringLiteral("empty.sql"));
    writeFile(emptyScript, QStringLiteral("select 1;\n"));
    std::vector<double> commandMs;
    std::vector<double> startMs;
    for (int run = 0; run < 5; ++run) {
        commandMs.push_back(sqlite3.run(file, loadScript));
        startMs.push_back(sqlite3.run(file, emptyScript));
    }
    const double perLoadCommand = (median(commandMs) - median(startMs)) / kLoads;

    std::printf("load_groups %d\n", kLoads);
    std::printf("load_program_ms %.4f\nload_program_mean_ms %.4f\nload_sqlite3_ms %.4f\n",
                median(loadMs), programTotal / kLoads, perLoadCommand);
}

// ---- saving into a large file

void benchSaveIntoLargeFile(const QString &file)
{
    SampleGroups samples;
    std::vector<TDataGroup> groups(6);
    for (std::size_t k = 0; k < groups.size(); ++k)
        samples.fill(groups[k], int(k) + 1);
    MeasurementDb store(file);
    QElapsedTimer clock;
    std::vector<double> laterMs;
    double firstMs = 0.0;
    for (std::size_t k = 0; k < groups.size(); ++k) {
        clock.start();
        if (store.open() != MeasurementDb::OpenResult::Opened
            || store.saveGroup(groups[k].Setting, groups[k], kMaxValues)
                       != MeasurementDb::SaveResult::Saved)
            die(store.errorText());
        (k == 0 ? firstMs : laterMs.emplace_back()) = ms(clock);
    }
    std::printf("resave_first_ms %.2f\nresave_later_ms %.2f\n", firstMs, median(laterMs));

    // The audit trail's check over the whole file, whose first save above wrote the baseline
    // of every group stored before it.
    clock.start();
    const AuditCheck check = CheckAuditTrail(*store.auditTrail());
    const double verifyMs = ms(clock);
    if (!check.Read)
        die(store.errorText());
    std::printf("verify_ms %.2f\nverify_entries %lld\nverify_breaks %zu\n", verifyMs,
                static_cast<long long>(check.Entries), check.Breaks.size());
}

// ---- filtering

constexpr int kFilterRuns = 7;

// Gives every stored group its identification, as a lab would have saved it: 500 parts, 1000
// lots, 4 locations, 12 operators (one with an umlaut, which the text filter has to find
// without regard to its case), a note on every tenth group. The table is the program's own,
// added by the first save of the resave step.
void identifyStoredGroups(const QDir &dir, const QString &file, const Sqlite3 &sqlite3)
{
    const QString scriptPath = dir.filePath(QStringLiteral("identify.sql"));
    writeFile(
            scriptPath,
            QStringLiteral(
                    "BEGIN;\n"
                    "INSERT OR IGNORE INTO [GroupInfo] ([GID],[Part],[Lot],[Location],[Operator],"
                    "[Note],[SavedAt],[Record])\n"
                    "  SELECT [GID], printf('%04d-B', [GID] % 500), printf('H%04d', [GID] % "
                    "1000),\n"
                    "  'Hall ' || ([GID] % 4 + 1),\n"
                    "  CASE WHEN [GID] % 12 = 0 THEN 'K. Müller' ELSE 'Operator ' || ([GID] % 12) "
                    "END,\n"
                    "  CASE WHEN [GID] % 10 = 0 THEN 'Rechecked after grinding, 3 mm taken off' "
                    "END,\n"
                    "  '2026-01-01T08:00:00Z', NULL FROM [Group];\n"
                    "COMMIT;\n"));
    const double madeMs = sqlite3.run(file, scriptPath);
    std::printf("filter_identified_ms %.0f\n", madeMs);
}

struct FilterCase
{
    const char *name;
    QString text;       // the text filter; empty: none
    QDate since, until; // the dates; invalid: none
    int probe = -1, material = -1, scale = -1;
};

struct Taken
{
    double wallMs = 0.0;
    double cpuMs = 0.0;
};

// Sets the case's filters on the browser, the timed one last: each change lists anew at once.
// The time from the last change to its rows in the grid's model.
Taken applyFilter(TfrmTHDB &browser, const FilterCase &c)
{
    auto *text = browser.findChild<QLineEdit *>(QStringLiteral("edtText"));
    auto *dates = browser.findChild<QCheckBox *>(QStringLiteral("chkDates"));
    auto *since = browser.findChild<QDateEdit *>(QStringLiteral("dtpSince"));
    auto *until = browser.findChild<QDateEdit *>(QStringLiteral("dtpUntil"));
    auto *probe = browser.findChild<QComboBox *>(QStringLiteral("cbProbe"));
    auto *material = browser.findChild<QComboBox *>(QStringLiteral("cbMaterial"));
    auto *scale = browser.findChild<QComboBox *>(QStringLiteral("cbScale"));
    if (!text || !dates || !since || !until || !probe || !material || !scale)
        die(QStringLiteral("the browser's filters were not found"));
    QElapsedTimer clock;
    Taken taken;
    auto timed = [&](auto &&change) {
        const double cpu = threadCpuMs();
        clock.start();
        change();
        taken = {ms(clock), threadCpuMs() - cpu};
    };
    // Back to no filter, untimed.
    dates->setChecked(false);
    text->clear();
    probe->setCurrentIndex(0);
    material->setCurrentIndex(0);
    scale->setCurrentIndex(0);
    QCoreApplication::processEvents();
    if (c.since.isValid()) {
        since->setDate(c.since);
        until->setDate(c.until);
    }
    if (c.probe >= 0)
        timed([&] { probe->setCurrentIndex(probe->findData(c.probe)); });
    if (c.material >= 0)
        timed([&] { material->setCurrentIndex(material->findData(c.material)); });
    if (c.scale >= 0)
        timed([&] { scale->setCurrentIndex(scale->findData(c.scale)); });
    if (c.since.isValid())
        timed([&] { dates->setChecked(true); });
    if (!c.text.isEmpty())
        timed([&] { text->setText(c.text); });
    return taken;
}

// The same filter through the store alone, every row it takes listed: the rows and the time.
double listAll(MeasurementDb &db, const FilterCase &c, int &rows)
{
    GroupFilter filter;
    filter.Text = c.text;
    filter.Since = c.since;
    filter.Until = c.until;
    filter.Probe = c.probe;
    if (c.material >= 0)
        filter.Materials = {c.material};
    filter.Scale = c.scale;
    QElapsedTimer clock;
    clock.start();
    qint64 position = kFirstListPosition;
    bool atEnd = false;
    rows = 0;
    while (!atEnd) {
        QList<StoredGroup> piece;
        if (!db.listGroups(filter, piece, position, 16384, atEnd))
            die(db.errorText());
        rows += int(piece.size());
    }
    return ms(clock);
}

void benchFilter(const QDir &dir, const QString &file, const Sqlite3 &sqlite3)
{
    identifyStoredGroups(dir, file, sqlite3);
    // The stored dates run from 2020-01-01, 40 groups a day. The rows are read in their own
    // order, so a filter that takes few rows or none reads every row before it answers.
    const FilterCase cases[] = {
            {"text_lot", QStringLiteral("h0231"), {}, {}},
            {"text_umlaut", QStringLiteral("MÜLLER"), {}, {}},
            {"text_none", QStringLiteral("no such part"), {}, {}},
            {"text_wildcards", QStringLiteral("50%_'"), {}, {}},
            {"dates_last_month", {}, QDate(2026, 10, 1), QDate(2026, 10, 31)},
            {"dates_none", {}, QDate(2019, 1, 1), QDate(2019, 12, 31)},
            {"probe_material_scale", {}, {}, {}, 6, 19, 7},
            {"everything", QStringLiteral("hall 2"), QDate(2026, 1, 1), QDate(2026, 12, 31), 2, 4,
             1},
    };
    SilentHost host;
    MainState state;
    InitMainState(state);
    MeasurementDb store(file);
    TfrmTHDB browser(host, state, store, nullptr);
    browser.show();
    QCoreApplication::processEvents();
    auto *grid = browser.findChild<QTableView *>(QStringLiteral("grdGroup"));
    MeasurementDb db(file);
    if (db.open() != MeasurementDb::OpenResult::Opened)
        die(db.errorText());
    double worst = 0.0;
    double worstCpu = 0.0;
    for (const FilterCase &c : cases) {
        std::vector<double> answerMs;
        std::vector<double> cpuMs;
        std::vector<double> allMs;
        int shown = 0;
        int rows = 0;
        for (int run = 0; run < kFilterRuns; ++run) {
            const Taken taken = applyFilter(browser, c);
            answerMs.push_back(taken.wallMs);
            cpuMs.push_back(taken.cpuMs);
            shown = grid->model()->rowCount();
            allMs.push_back(listAll(db, c, rows));
        }
        if (host.messages > 0)
            die(QStringLiteral("the browser told of a failure while filtering"));
        worst = std::max(worst, median(answerMs));
        worstCpu = std::max(worstCpu, median(cpuMs));
        std::printf("filter_%s_ms %.2f\nfilter_%s_cpu_ms %.2f\nfilter_%s_shown %d\n"
                    "filter_%s_all_ms %.2f\nfilter_%s_rows %d\n",
                    c.name, median(answerMs), c.name, median(cpuMs), c.name, shown, c.name,
                    median(allMs), c.name, rows);
    }
    browser.done(QDialog::Rejected);
    std::printf("filter_worst_ms %.2f\nfilter_worst_cpu_ms %.2f\n", worst, worstCpu);
}

} // namespace

int main(int argc, char *argv[])
{
    QString dirPath;
    int stored = 100000;
    bool filterOnly = false;
    Sqlite3 sqlite3 {QStringLiteral("sqlite3")};
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--dir") == 0)
            dirPath = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--stored") == 0)
            stored = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--sqlite3") == 0)
            sqlite3.program = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--filter-only") == 0)
            filterOnly = std::atoi(argv[i + 1]) != 0;
    }
    if (dirPath.isEmpty()) {
        std::fprintf(stderr, "usage: bench-database --dir DIR [--stored N] [--sqlite3 PATH]\n");
        return 2;
    }
    QApplication app(argc, argv);
    QDir dir(dirPath);
    if (!dir.mkpath(QStringLiteral(".")))
        die(QStringLiteral("cannot make %1").arg(dirPath));

    if (!filterOnly)
        benchSave(dir, sqlite3);
    const QString file = makeStoredFile(dir, stored, sqlite3);
    if (!filterOnly) {
        benchBrowse(dir, file, sqlite3);
        benchLoad(dir, file, stored, sqlite3);
    }
    // The first save adds GroupInfo to the file, as it does to any file of an earlier version.
    benchSaveIntoLargeFile(file);
    benchFilter(dir, file, sqlite3);
    return 0;
}
