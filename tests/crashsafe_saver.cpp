// SPDX-License-Identifier: GPL-3.0-or-later
// Saves groups into the measurement database given on the command line, one after the other,
// until it is killed: the crash-safe saving test kills it at random moments. Group n holds
// 1 + (n mod 32) values, and its Num is that count, so that a reader can tell a whole group.
// Prints "ready" once the database is open.

#include <MeasurementDb.h>

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: crashsafe-saver DATABASE\n");
        return 2;
    }
    MeasurementDb db(QString::fromLocal8Bit(argv[1]));
    const MeasurementDb::OpenResult opened = db.open();
    if (opened != MeasurementDb::OpenResult::Opened
        && opened != MeasurementDb::OpenResult::Created) {
        std::fprintf(stderr, "crashsafe-saver: %s\n", qPrintable(db.errorText()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (unsigned n = 0;; ++n) {
        const int count = 1 + int(n % kMaxValues);
        TTestSetting setting;
        setting.Num = uint8_t(count);
        setting.HS = 1;
        setting.Time = 46000;
        TDataGroup group;
        group.Count = uint8_t(count);
        for (int k = 1; k <= count; ++k)
            group.Values[std::size_t(k)] = float(400 + k);
        if (db.saveGroup(setting, group, count) != MeasurementDb::SaveResult::Saved) {
            std::fprintf(stderr, "crashsafe-saver: %s\n", qPrintable(db.errorText()));
            return 1;
        }
    }
}
