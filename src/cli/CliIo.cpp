#include "CliIo.h"

void PrintError(CliIo &io, const QString &text)
{
    io.err->write((QString(kProgramName) + QStringLiteral(": ") + text + '\n').toUtf8());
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
