// Quorval: the companion program of the K4417 rebound hardness tester.

#include "DemoInstrument.h"

#include <DialogHost.h>
#include <LinkWiring.h>
#include <MainState.h>
#include <MainWindow.h>
#include <SerialPortAdapter.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QScreen>
#include <QTextStream>

#include <memory>

namespace {

struct Options
{
    bool demo = false;
    QStringList ports;
    bool quitAfterFirstPaint = false;
};

// Ends the program once the window it watches has painted its first frame, telling so on
// standard output: the start-up benchmark times the program up to that line.
class QuitAfterFirstPaint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // Queued: the rest of the frame is painted and flushed first.
            QMetaObject::invokeMethod(
                    this,
                    [] {
                        QTextStream(stdout) << "first frame painted" << Qt::endl;
                        QCoreApplication::quit();
                    },
                    Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_painted = false;
};

void setApplicationNames()
{
    // The application's title. Not the display name: the window system would append that to
    // every dialog's caption.
    QCoreApplication::setApplicationName(QStringLiteral("Quorval for K4417"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVAL_VERSION));
}

// Reads the command line. --help and --version print and end the program here, before any
// window system is needed.
Options parseOptions(int argc, char *argv[])
{
    QCoreApplication core(argc, argv);
    setApplicationNames();
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
            "main", "Companion program of the K4417 rebound hardness tester: writes test "
                    "conditions,\ndownloads the instrument's file or receives groups live, "
                    "shows, saves and prints them."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption demo(
            QStringLiteral("demo"),
            QCoreApplication::translate("main", "Start a simulated instrument and offer its "
                                                "port in the port dialog, to try every "
                                                "command without an instrument."));
    const QCommandLineOption port(
            QStringLiteral("port"),
            QCoreApplication::translate("main", "Offer the serial device at <path> in the "
                                                "port dialog besides the ports the system "
                                                "lists (may be given more than once)."),
            QStringLiteral("path"));
    parser.addOption(demo);
    parser.addOption(port);
    // Options the window system reads itself; accepted here so they pass through.
    for (const char *name : {"platform", "style", "stylesheet", "display", "geometry"}) {
        QCommandLineOption windowSystem(QLatin1String(name), QString(), QStringLiteral("value"));
        windowSystem.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(windowSystem);
    }
    // For the start-up benchmark only.
    QCommandLineOption quitAfterFirstPaint(QStringLiteral("quit-after-first-paint"));
    quitAfterFirstPaint.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(quitAfterFirstPaint);
    parser.process(core);
    return {parser.isSet(demo), parser.values(port), parser.isSet(quitAfterFirstPaint)};
}

} // namespace

int main(int argc, char *argv[])
{
    const Options options = parseOptions(argc, argv);

    QApplication app(argc, argv);
    setApplicationNames();

    QStringList extraPorts = options.ports;
    DemoInstrument instrument;
    if (options.demo) {
        if (!instrument.start()) {
            QTextStream(stderr) << instrument.error() << '\n';
            return 1;
        }
        extraPorts.prepend(instrument.portPath());
        QObject::connect(&app, &QApplication::aboutToQuit, [&instrument] { instrument.stop(); });
    }

    auto state = std::make_unique<MainState>();
    DesktopDialogHost dialogs;
    SerialPortAdapter serial;
    TfrmMain frmMain(*state, dialogs, serial, serial);
    frmMain.setExtraPorts(extraPorts);
    connectLink(serial, frmMain.link(), &frmMain);
    QObject::connect(&serial, &SerialPortAdapter::rxActivity, &frmMain,
                     &TfrmMain::showReceiveActivity);
    QObject::connect(&serial, &SerialPortAdapter::txActivity, &frmMain,
                     &TfrmMain::showTransmitActivity);
    // The connecting notice and the download notice live hidden from now until the end.
    frmMain.CreateNotices();

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->availableGeometry();
        frmMain.move(desk.center() - frmMain.rect().center());
    }
    QuitAfterFirstPaint quitAfterFirstPaint;
    if (options.quitAfterFirstPaint)
        frmMain.installEventFilter(&quitAfterFirstPaint);
    frmMain.show();
    return app.exec();
}
