// SPDX-License-Identifier: GPL-3.0-or-later
// The database loader fed a database file of any contents: the file is first read as the
// export reads it, only read and left byte for byte as it was; then it is opened as "QV.mdb",
// its groups listed and each loaded into the group buffer and put on show, as the database
// browser does; then a group is saved into it and one deleted. Codes out of range, text where
// numbers belong, values beyond 32, missing tables or a damaged file must come back as failures or
// bounded records, never as a read or write past an array.

#include <CurrentGroup.h>
#include <MainState.h>
#include <MeasurementDb.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

// Stops the run, naming the condition that failed.
void fail(const char *condition, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, line, condition);
    std::abort();
}
#define check(condition) ((condition) ? void(0) : fail(#condition, __LINE__))

QString g_path;
std::unique_ptr<MainState> g_state;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    // One file per fuzzing process, on a memory file system where there is one.
    const QString dir = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                  : QDir::tempPath();
    g_path = QStringLiteral("%1/quorval-fuzz-%2-QV.mdb").arg(dir).arg(getpid());
    g_state = std::make_unique<MainState>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(g_path + QLatin1String(suffix));
    {
        QFile file(g_path);
        check(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }

    // The export's read: only read, never changing a byte of the file, each group once and in
    // the order of its number, at most 32 values each.
    {
        MeasurementDb db(g_path);
        if (db.open(MeasurementDb::IntegrityCheck::BeforeFirstUse, MeasurementDb::Access::ReadOnly)
            == MeasurementDb::OpenResult::Opened) {
            bool first = true;
            qint64 previous = 0;
            db.readAllGroups(
                    [&](const ExportedGroup &group) {
                        check(first || group.GID > previous);
                        first = false;
                        previous = group.GID;
                        check(group.Group.Record.Count <= kMaxValues);
                        check(group.Group.StoredValues >= group.Group.Record.Count);
                        return true;
                    },
                    [](const UnreadableGroup &group) { check(!group.Reason.isEmpty()); });
        } else {
            check(!db.errorText().isEmpty());
        }
    }
    {
        QFile file(g_path);
        check(file.open(QIODevice::ReadOnly));
        check(file.readAll() == QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        check(!QFile::exists(g_path + QLatin1String("-journal")));
    }

    MainState &state = *g_state;
    InitMainState(state);
    {
        MeasurementDb db(g_path);
        const MeasurementDb::OpenResult opened = db.open();
        if (opened == MeasurementDb::OpenResult::Opened
            || opened == MeasurementDb::OpenResult::Created) {
            QList<StoredGroup> rows;
            if (db.listGroups(rows)) {
                int loads = 0;
                for (const StoredGroup &row : rows) {
                    if (++loads > 64)
                        break;
                    LoadedGroup group;
                    if (!db.loadGroup(row.GID, group))
                        continue;
                    check(group.Record.Count <= kMaxValues);
                    check(group.StoredValues >= group.Record.Count);
                    if (state.Buffer.Append({{group.Record, group.Info}}, TGroupOrigin::Load) == 0)
                        break;
                    // On show: converted into its scale with its stored codes.
                    state.Buffer.PutOnShow(state.Buffer.Count());
                    check(state.Buffer.ShownGroup().Count <= kMaxValues);
                    if (state.Buffer.ShownGroup().Count >= 1) {
                        float average, stdDev, maximum, minimum;
                        CalcStatistics(state.Buffer.ShownGroup(), average, stdDev, maximum,
                                       minimum);
                    }
                }
                // Writing into the same file: the next number after whatever the file holds,
                // and a delete of its first group.
                TTestSetting setting;
                TDataGroup values;
                values.Count = 2;
                values.Values[1] = 400.0f;
                values.Values[2] = 401.0f;
                int gid = 0;
                if (db.saveGroup(setting, values, 2, &gid) == MeasurementDb::SaveResult::Saved) {
                    LoadedGroup back;
                    if (db.loadGroup(gid, back))
                        check(back.StoredValues >= 2);
                }
                if (!rows.isEmpty())
                    db.deleteGroup(rows.first().GID);
            }
        }
    }
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(g_path + QLatin1String(suffix));
    return 0;
}
