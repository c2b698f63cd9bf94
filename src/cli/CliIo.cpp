// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliIo.h"

#include <CurveSet.h>
#include <Texts.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

void PrintError(CliIo &io, const QString &text)
{
    // Builds the whole line, program name first, before writing it, so the message reaches the
    // device in one write.
    io.err->write((QString(kProgramName) + QStringLiteral(": ") + text + '\n').toUtf8());
    // Blocks with no time limit until the device reports the bytes written, so the message is out
    // before the command goes on.
    io.err->waitForBytesWritten(-1);
}

void PrintOut(CliIo &io, const QString &text)
{
    io.out->write(text.toUtf8());
}

void PrintOut(CliIo &io, const std::string &bytes)
{
    io.out->write(bytes.data(), qint64(bytes.size()));
}

const CurveSet &Curves(const CliIo &io)
{
    // Falls back to the built-in curves when no curve set was handed in, so callers never test
    // io.curves themselves.
    return io.curves ? *io.curves : BuiltInCurves();
}

bool InstallCurveFile(CliIo &io, const QString &path, bool mustExist, CurveSet &curves, int &faults)
{
    faults = 0;
    QFile file(path);
    // A missing per-user file says nothing and lets the command run; a missing named file is told
    // and stops it.
    if (!file.exists()) {
        if (mustExist)
            PrintError(io, CliText::tr("no curve file %1").arg(path));
        return !mustExist;
    }
    // Unbuffered: nothing is read ahead beyond the size limit.
    std::string text;
    // ReadCurveText pulls the text in chunks through this lambda; a failure to open and a failure
    // to read give the same message, with the file's error text.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
        || !ReadCurveText(
                [&file](char *buffer, std::size_t size) {
                    return std::ptrdiff_t(file.read(buffer, qint64(size)));
                },
                text)) {
        PrintError(io,
                   CliText::tr("cannot read the curve file %1: %2").arg(path, file.errorString()));
        return !mustExist;
    }
    const std::vector<TCurveFault> found
            = curves.Install(path.toStdString(), text, kCurveFaultsNamed);
    for (const TText &line : CurveFaultLines(found))
        PrintError(io, Translated(line));
    // Counts every fault found: skipped rows and a refusal of the whole file alike.
    faults = int(found.size());
    // A file refused whole is no file at all: a named one stops the command.
    const bool refused = !found.empty() && found.front().Line == 0;
    return !(refused && mustExist);
}
