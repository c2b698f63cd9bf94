// Makes docs/screenshot.png: the main window against the simulated instrument, after a
// connect and a file download, with a group of many values on show. Run by
// scripts/screenshot.sh under a virtual display.

#include "DemoInstrument.h"

#include <DialogHost.h>
#include <LinkWiring.h>
#include <MainState.h>
#include <MainWindow.h>
#include <MeasurementDb.h>
#include <SerialPortAdapter.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTextStream>
#include <QThread>

#include <functional>
#include <memory>

namespace {

// Answers every box with OK or Yes and every dialog with OK, as an operator clicking through.
class ClickThroughHost : public DialogHost
{
public:
    Answer message(QWidget *, Icon icon, const QString &, const QString &) override
    {
        return icon == Icon::Question ? Answer::Yes : Answer::Ok;
    }
    int exec(QDialog &) override { return QDialog::Accepted; }
};

bool waitFor(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc < 2) {
        err << "usage: quorval-screenshot OUTPUT.png\n";
        return 2;
    }
    DemoInstrument instrument;
    if (!instrument.start()) {
        err << instrument.error() << '\n';
        return 1;
    }
    auto state = std::make_unique<MainState>();
    ClickThroughHost dialogs;
    SerialPortAdapter serial;
    MeasurementDb store;
    TfrmMain window(*state, dialogs, serial, serial, store);
    window.setExtraPorts({instrument.portPath()});
    window.setPortLister([&instrument] {
        SerialPortEntry entry;
        entry.name = instrument.portPath();
        entry.systemLocation = entry.name;
        return QList<SerialPortEntry> {entry};
    });
    connectLink(serial, window.link(), &window);
    window.CreateNotices();
    window.show();

    auto click = [&](const char *name) {
        window.findChild<QAbstractButton *>(QLatin1String(name))->click();
    };
    const TCommState &comm = window.link().CommState();
    click("btnComm");
    if (!waitFor([&] { return comm.Connected; }, 5000)) {
        err << "the simulated instrument did not answer the connect request\n";
        return 1;
    }
    click("btnReadFile");
    if (!waitFor([&] { return comm.Task == TCommTask::ctIdle && state->GroupCount > 0; }, 20000)) {
        err << "the download did not finish\n";
        return 1;
    }
    // A group with more than ten values, its window moved a little along.
    while (state->CurData.Count <= 12 && state->CurGroup < state->GroupCount)
        click("btnGrpNext");
    click("ArrowUp");
    click("ArrowUp");
    waitFor([] { return false; }, 300);

    const bool saved = window.grab().save(QString::fromLocal8Bit(argv[1]));
    // Leave quietly: the buffer's groups are the simulator's.
    window.link().CommandExit();
    instrument.stop();
    return saved ? 0 : 1;
}
