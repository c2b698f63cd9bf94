#include "Cli.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(kProgramName);

    QFile out;
    QFile err;
    out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    CliIo io {&out, &err, isatty(STDERR_FILENO) == 1};

    int status = RunCli(QCoreApplication::arguments(), io);
    if (out.error() != QFileDevice::NoError && status == kExitOk) {
        PrintError(io,
                   QStringLiteral("could not write to standard output: %1").arg(out.errorString()));
        status = kExitFailure;
    }
    return status;
}
