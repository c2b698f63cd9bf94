// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// quorval-cli run in the test's own process, its standard output and error caught in buffers.

#include <Cli.h>

#include <QBuffer>
#include <QString>
#include <QStringList>

struct CliRunResult
{
    int status = -1;
    QString out;
    QString err;
};

inline CliRunResult RunCliInProcess(const QStringList &arguments)
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    CliIo io(&out, &err, false);
    CliRunResult r;
    r.status = RunCli(QStringList {"quorval-cli"} + arguments, io);
    r.out = QString::fromUtf8(out.data());
    r.err = QString::fromUtf8(err.data());
    return r;
}
