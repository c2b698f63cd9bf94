// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CliIo.h"
#include "CommandLine.h"

#include <OutputFile.h>

#include <string>

// Where a command's CSV goes: standard output, or the file named by --out ("-" is standard
// output), opened by OutputFile's rules: a regular file is either written whole and put in
// place at the end (a reader never sees half a file, and a failed write leaves the old file
// alone) or written as it goes (live capture: the old file stays until the first group takes
// its place, and every group reaches the disk at once, whole or not at all); a device, a FIFO
// or a terminal is written directly; a directory is refused.
class Output
{
public:
    using Mode = OutputFile::Mode;

    Output(CliIo &io, const QString &path, Mode mode);

    // Opens the file; on failure tells why and returns false.
    bool open();
    // Writes; on the first failure tells why, naming the file. Returns false once any write
    // failed.
    bool write(const std::string &bytes);
    // Makes what was written reach the disk (a file written as it goes); tells a failure as
    // write() does.
    bool sync();
    // Puts a whole file in place; returns false (and tells why) when anything failed.
    bool close();
    // Leaves a file that is put in place whole as it was before open(): nothing is written.
    void discard();
    bool failed() const { return m_failed; }
    // True when the CSV goes into a file that is put in place whole at the end.
    bool isWholeFile() const
    {
        return !m_path.isEmpty() && !m_file.isDirect() && m_mode == Mode::WholeFile;
    }
    // True when the CSV goes into a regular file, written beside it until it takes its place.
    bool isFile() const { return !m_path.isEmpty() && !m_file.isDirect(); }
    // "standard output" or the file's path, for messages.
    QString name() const;

private:
    void tellFailure(const QString &reason);

    CliIo &m_io;
    QString m_path;
    Mode m_mode;
    OutputFile m_file;
    bool m_opened = false;
    bool m_failed = false;
};

// The files a command writes (`written`: --out, --log-link), checked before any is opened
// against each other, the curve file of the run and `databaseFile` (empty: none): a
// collision, or a file written that holds an SQLite database, is told naming both paths and
// gives kExitUsage; nothing when the run may go on (RunFiles).
std::optional<int> RefuseCollidingFiles(const CommandLine &line, CliIo &io,
                                        const QStringList &written,
                                        const QString &databaseFile = QString());
