#pragma once

#include "CliIo.h"

#include <QFile>
#include <QSaveFile>

#include <string>

// Where a command's CSV goes: standard output, or the file named by --out ("-" is standard
// output). A file is either written whole and put in place at the end (QSaveFile: a reader
// never sees half a file, and a failed write leaves the old file alone), or written as it goes
// (live capture, where every group must reach the disk at once).
class Output
{
public:
    enum class Mode { WholeFile, AsItGoes };

    Output(CliIo &io, const QString &path, Mode mode);

    // Opens the file; on failure tells why and returns false.
    bool open();
    // Writes and flushes; on the first failure tells why. Returns false once any write failed.
    bool write(const std::string &bytes);
    // Puts a whole file in place; returns false (and tells why) when anything failed.
    bool close();
    bool failed() const { return m_failed; }
    // "standard output" or the file's path, for messages.
    QString name() const;

private:
    void tellFailure(const QString &reason);

    CliIo &m_io;
    QString m_path;
    Mode m_mode;
    QSaveFile m_saveFile;
    QFile m_file;
    QIODevice *m_device = nullptr;
    bool m_failed = false;
};
