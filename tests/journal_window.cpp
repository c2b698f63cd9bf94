// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as the crash test runs it, to be killed at a random moment: on the
// offscreen platform with dialogs answered by a fake host, it connects to the simulated
// instrument on the port given and starts a live capture or a download, journaling the buffer
// into the folder given. It prints to standard output, one line each, as it happens:
//   group N STATE COUNT CODES TIME VALUES   a group taken into the journal (numbers in hex bits)
//   written N                                 groups 1..N of the buffer are in the file
//   flushed N                                 groups 1..N of the buffer are on the disk
//   started                                   the capture or the download has begun
//   downloaded                                the download has ended
// Usage: journal-window live|download PORT JOURNAL-FOLDER

#include "fakes/FakeDialogHost.h"

#include <BufferJournal.h>
#include <LinkWiring.h>
#include <MainWindow.h>
#include <MeasurementDb.h>
#include <SerialPortAdapter.h>
#include <SettingsStore.h>
#include <WindowRun.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <bit>
#include <cstdio>
#include <memory>

namespace {

using namespace std::chrono_literals;

void printGroup(uint16_t n, const TDataGroup &g)
{
    const TTestSetting &s = g.Setting;
    std::printf("group %u %u %u %u %u %u %u %u %u %u %016llx", unsigned(n), unsigned(g.State),
                unsigned(g.Count), unsigned(s.Dev), unsigned(s.Dir), unsigned(s.Num),
                unsigned(s.Mode), unsigned(s.Mat), unsigned(s.HS), unsigned(s.HSIndex),
                static_cast<unsigned long long>(std::bit_cast<uint64_t>(s.Time)));
    for (int k = 1; k <= g.Count && k <= kMaxValues; ++k)
        std::printf(" %08x", unsigned(std::bit_cast<uint32_t>(g.Values[std::size_t(k)])));
    std::printf("\n");
    std::fflush(stdout);
}

void printLine(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: journal-window live|download PORT JOURNAL-FOLDER\n");
        return 2;
    }
    const bool live = qstrcmp(argv[1], "live") == 0;
    const QString portPath = QString::fromLocal8Bit(argv[2]);

    FakeDialogHost dialogs;
    dialogs.answerUnscripted = true;
    dialogs.onExec = [](QDialog &) {
        return int(QDialog::Accepted);
    };
    auto state = std::make_unique<MainState>();
    SerialPortAdapter serial;
    serial.setReplyInterval(300ms);
    MeasurementDb store(QStringLiteral("/nonexistent/QV.mdb"));
    QTemporaryDir settingsDir;
    SettingsStore settings(settingsDir.filePath(QStringLiteral("settings.ini")));
    BufferJournal journal(QString::fromLocal8Bit(argv[3]));
    journal.onRecorded = printGroup;
    journal.onWritten = [](uint16_t groups) {
        std::printf("written %u\n", unsigned(groups));
        std::fflush(stdout);
    };
    journal.onFlushed = [](uint16_t groups) {
        std::printf("flushed %u\n", unsigned(groups));
        std::fflush(stdout);
    };

    WindowRun run(*state, dialogs, serial, serial, store, settings, &journal);
    TfrmMain &window = run.window();
    connectLink(serial, window.link(), &window);
    window.CreateNotices();
    window.setPortLister([portPath] {
        SerialPortEntry entry;
        entry.name = portPath;
        entry.systemLocation = portPath;
        return QList<SerialPortEntry> {entry};
    });
    window.StartJournal(journal);
    if (!journal.isActive()) {
        std::fprintf(stderr, "journal-window: %s\n", qPrintable(journal.errorString()));
        return 1;
    }
    window.btnCommClick();

    // Once connected: START or FILE; then tell when the capture runs or the download ended.
    enum class Step { Connecting, Starting, Running, Done } step = Step::Connecting;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const TCommState &comm = window.link().CommState();
        switch (step) {
        case Step::Connecting:
            if (!comm.Connected)
                return;
            step = Step::Starting;
            if (live) {
                window.btnWaitDataClick();
            } else {
                window.btnReadFileClick();
                printLine("started");
                step = Step::Running;
            }
            return;
        case Step::Starting:
            if (comm.Task == TCommTask::ctMeasuring) {
                printLine("started");
                step = Step::Running;
            }
            return;
        case Step::Running:
            if (!live && comm.Task == TCommTask::ctIdle) {
                printLine("downloaded");
                step = Step::Done;
            }
            return;
        case Step::Done:
            return;
        }
    });
    poll.start(1);
    return app.exec();
}
