// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Text.h>
#include <UserFiles.h>

#include <QCoreApplication>
#include <QIODevice>
#include <QString>

#include <string>

class CurveSet;

// Exit status of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

inline constexpr char kProgramName[] = "quorval-cli";

// The words of quorval-cli's messages and help, under one translation context.
struct CliText
{
    Q_DECLARE_TR_FUNCTIONS(Cli)
};

// Where a command writes: results to `out`, messages and progress to `err`. main() hands in
// the process's standard output and error; the tests hand in buffers.
struct CliIo
{
    CliIo(QIODevice *out, QIODevice *err, bool errIsTerminal)
        : out(out)
        , err(err)
        , errIsTerminal(errIsTerminal)
    { }

    QIODevice *out = nullptr;
    QIODevice *err = nullptr;
    // Progress is shown only when standard error is a terminal.
    bool errIsTerminal = false;
    // The curve file: the one of --curves (curveFileGiven), else the per-user one. RunCli sets
    // both before running a command.
    QString curveFile;
    bool curveFileGiven = false;
    // The curves the commands convert with: the built-in ones plus the curve file's; nullptr
    // means the built-in ones.
    const CurveSet *curves = nullptr;
    // The half of the name tables the CSV's name fields come from (--names).
    TNameLanguage names = TNameLanguage::English;
};

// The curves of io: io.curves, or the built-in ones.
const CurveSet &Curves(const CliIo &io);

// Installs the curve file at `path` into `curves` and tells the skipped rows on standard error
// (the first 20 by name, then how many more). Returns false when `mustExist` (a file named on
// the command line) and the file is missing, cannot be read or is refused whole for its size;
// the per-user file only ever warns. Sets `faults` to the number of faults.
bool InstallCurveFile(CliIo &io, const QString &path, bool mustExist, CurveSet &curves,
                      int &faults);

// One line on standard error: "quorval-cli: <text>".
void PrintError(CliIo &io, const QString &text);

// Text on standard output, as it is (UTF-8).
void PrintOut(CliIo &io, const QString &text);
void PrintOut(CliIo &io, const std::string &bytes);
