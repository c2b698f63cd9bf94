// SPDX-License-Identifier: GPL-3.0-or-later
// One station saving groups into a store, for the tests of stations saving at once and of a
// server that goes away in the middle:
//   store-saver LOCATION SAVES TAG [DEADLINE_MS]
// saves the groups 0..SAVES-1 one after the other, each once: a save that fails is tried again
// (as the operator would press OK again), after a short pause, until it succeeds. Group i has
// 10 values TAG * 1000 + i + k / 4 (k = 1..10), direction TAG and material i mod 10, so that a
// reader can tell every group and whether it is whole. Prints one line a save, at once:
//   saved GID TAG I
//   failed TAG I: the store's message
// The password comes from PGPASSWORD; DEADLINE_MS is the server's deadline (the setting's
// default without it). Gives up (status 1) after 3000 failures in a row.

#include <DatabaseLocation.h>
#include <DateTime.h>

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

namespace {

constexpr int kValues = 10;
constexpr int kMostFailuresInARow = 3000;
constexpr unsigned long kPauseAfterFailureMs = 20;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: store-saver LOCATION SAVES TAG [DEADLINE_MS]\n");
        return 2;
    }
    QString error;
    const auto store
            = CreateStoreAt(QString::fromLocal8Bit(argv[1]), error,
                            argc == 5 ? QByteArray(argv[4]).toInt() : kDefaultServerDeadlineMs);
    if (!store) {
        std::fprintf(stderr, "store-saver: %s\n", qPrintable(error));
        return 2;
    }
    const int saves = QByteArray(argv[2]).toInt();
    const int tag = QByteArray(argv[3]).toInt();

    bool opened = false;
    int failuresInARow = 0;
    for (int i = 0; i < saves;) {
        const auto fail = [&](const QString &text) {
            std::printf("failed %d %d: %s\n", tag, i, qPrintable(text.simplified()));
            std::fflush(stdout);
            QThread::msleep(kPauseAfterFailureMs);
            return ++failuresInARow < kMostFailuresInARow;
        };
        if (!opened) {
            const auto result = store->open();
            opened = result == MeasurementStore::OpenResult::Opened
                     || result == MeasurementStore::OpenResult::Created;
            if (!opened) {
                if (!fail(store->errorText()))
                    return 1;
                continue;
            }
        }
        TTestSetting setting;
        setting.Dir = uint8_t(tag);
        setting.Num = kValues;
        setting.Mat = uint8_t(i % 10);
        setting.HS = 1;
        setting.Time = DateToDays(2024, 3, 1);
        TDataGroup group;
        group.Count = kValues;
        for (int k = 1; k <= kValues; ++k)
            group.Values[std::size_t(k)] = float(tag * 1000 + i) + float(k) / 4.0f;
        int gid = 0;
        if (store->saveGroup(setting, group, kValues, &gid)
            != MeasurementStore::SaveResult::Saved) {
            if (!fail(store->errorText()))
                return 1;
            continue;
        }
        std::printf("saved %d %d %d\n", gid, tag, i);
        std::fflush(stdout);
        failuresInARow = 0;
        ++i;
    }
    return 0;
}
