#pragma once

#include <QIODevice>
#include <QString>

#include <string>

// Exit status of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

inline constexpr char kProgramName[] = "quorval-cli";

// Where a command writes: results to `out`, messages and progress to `err`. main() hands in
// the process's standard output and error; the tests hand in buffers.
struct CliIo
{
    QIODevice *out = nullptr;
    QIODevice *err = nullptr;
    // Progress is shown only when standard error is a terminal.
    bool errIsTerminal = false;
};

// One line on standard error: "quorval-cli: <text>".
void PrintError(CliIo &io, const QString &text);

// Text on standard output, as it is (UTF-8).
void PrintOut(CliIo &io, const QString &text);
void PrintOut(CliIo &io, const std::string &bytes);
