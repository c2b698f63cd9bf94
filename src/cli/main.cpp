#include "Cli.h"
#include "StandardStreams.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <memory>

int main(int argc, char *argv[])
{
    // The report paints its pages with Qt's GUI library, on the offscreen platform: no display
    // is needed, whatever the environment names. Every other command runs without it.
    QStringList given;
    for (int i = 0; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    std::unique_ptr<QCoreApplication> app;
    if (CliCommandName(given) == QLatin1String("report")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(kProgramName);

    QFile out;
    QFile err;
    const bool errIsTerminal = OpenStandardStreams(out, err);
    CliIo io {&out, &err, errIsTerminal};

    int status = RunCli(QCoreApplication::arguments(), io);
    if (out.error() != QFileDevice::NoError && status == kExitOk) {
        PrintError(io,
                   QStringLiteral("could not write to standard output: %1").arg(out.errorString()));
        status = kExitFailure;
    }
    return status;
}
