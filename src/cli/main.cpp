#include "Cli.h"
#include "StandardStreams.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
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
