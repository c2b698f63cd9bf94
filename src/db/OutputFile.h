// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>

// Where the program writes a CSV, a PDF or a link log, chosen by what the path names. A regular
// file, or a path where nothing is yet, is written beside it: whole, and put in place at the
// end (a reader never sees half a file, and a failed write leaves the old one as it was), or
// as it goes, taking the old one's place with its first write. A character device, a FIFO or
// a terminal is written directly, as any program's output would be: a device is never
// replaced by a file, and opening a FIFO waits for its reader. A directory or anything else
// is refused with the reason. The window's CSV export and link log, and quorval-cli's
// download, live capture, export, report and link log all open their output here.
class OutputFile
{
    Q_DECLARE_TR_FUNCTIONS(OutputFile)

public:
    enum class Mode {
        // A regular file is replaced at commit(), nothing of it shows before.
        WholeFile,
        // A regular file stays as it was until the first write, which puts the file written
        // beside it in its place; every write after reaches it at once, whole or not at all
        // (a write that fails half way is taken back).
        AsItGoes,
        // A regular file that a library writes whole by its name: it writes besidePath(), which
        // commit() puts in the target's place. A device, a FIFO or a terminal is refused, as
        // such a library needs a file it can seek in.
        WholeFileByName
    };

    OutputFile(const QString &path, Mode mode);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Opens the target; on failure errorString() tells why.
    bool open();
    // The file beside the target that a file written by its name goes into, once open() has
    // made it; empty in the other modes.
    QString besidePath() const
    {
        return m_mode == Mode::WholeFileByName ? m_besidePath : QString();
    }
    // Writes all of data, or fails with the reason (a full disk: "No space left on device").
    // A file written by its name takes no write here.
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &data) { return write(data.constData(), data.size()); }
    // Makes what was written so far reach the disk (a file written as it goes).
    bool sync();
    // Puts a whole file in place, or closes a file written as it goes or a direct target.
    // Returns false with the reason when anything failed. A file written as it goes that was
    // never written to leaves the old one as it was.
    bool commit();
    // Leaves the target as it was before open() where nothing of it was put in place yet: a
    // file written beside goes (the old file stays, no new one appears); a file written as it
    // goes, once in place, and a direct target are closed with what was written.
    void discard();

    QString path() const { return m_path; }
    QString errorString() const { return m_error; }
    // True when the target is written directly: a device, a FIFO or a terminal.
    bool isDirect() const { return m_direct; }

private:
    bool fail(const QString &reason);
    bool writeAll(const char *data, qint64 size);
    bool putInPlace(const char *data, qint64 size);
    bool commitByName();
    void dropBeside();

    QString m_path;
    Mode m_mode;
    QSaveFile m_saveFile;
    QFile m_file;
    QFileDevice *m_device = nullptr;
    bool m_direct = false;
    // A file written as it goes: the file beside the target, until its first write puts it in
    // place; a file written by its name: the file it is written into, until commit().
    QString m_besidePath;
    // Where that file goes: the path, or the file a symbolic link there points to.
    QString m_target;
    QString m_error;
};

// True when both paths name the same file (the same device and inode, symbolic links
// followed); false when either does not exist.
bool IsSameFile(const QString &a, const QString &b);

// True when the regular file at path begins as an SQLite database does ("SQLite format 3"
// and a zero byte).
bool HoldsSqliteDatabase(const QString &path);

// The files of one run, checked before any of them is opened. A file the run writes (a CSV,
// a PDF, a link log) is never the same file as another file of the run, written or kept (the
// database, the curve file): the same device and inode with links followed, or the same place
// where nothing is yet. Nor does it ever replace a file that holds an SQLite database.
// Standard output ("-"), a character device and a server's database replace nothing and are
// left out.
class RunFiles
{
public:
    // A file the run reads or keeps: the database file, the curve file.
    void addKept(const QString &path);
    // A file the run writes.
    void addWritten(const QString &path);
    // Empty when every file written may be written; else why not, naming both paths.
    QString refusal() const;

private:
    QStringList m_kept;
    QStringList m_written;
};
