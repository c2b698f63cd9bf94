#pragma once

#include <QFile>
#include <QSaveFile>
#include <QString>

// Where the program writes a CSV, chosen by what the path names. A regular file, or a path where
// nothing is yet, is written beside it and put in place whole at the end (a reader never sees
// half a file, and a failed write leaves the old one as it was). A character device, a FIFO or
// a terminal is written directly, as any program's output would be: a device is never replaced
// by a file, and opening a FIFO waits for its reader. A directory or anything else is refused
// with the reason. The window's CSV export and quorval-cli's download, live capture and export
// all open their output here.
class OutputFile
{
public:
    enum class Mode {
        WholeFile, // a regular file is replaced at commit(), nothing of it shows before
        AsItGoes   // a regular file is emptied at open() and every write reaches it at once
    };

    OutputFile(const QString &path, Mode mode);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Opens the target; on failure errorString() tells why.
    bool open();
    // Writes all of data, or fails with the reason (a full disk: "No space left on device").
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &data) { return write(data.constData(), data.size()); }
    // Puts a whole file in place, or closes a direct target. Returns false with the reason
    // when anything failed.
    bool commit();
    // Leaves the target as it was before open(): a whole file is dropped (the old file stays,
    // no new one appears); a direct target is closed with what was written.
    void discard();

    QString path() const { return m_path; }
    QString errorString() const { return m_error; }
    // True when the target is written directly: a device, a FIFO or a terminal.
    bool isDirect() const { return m_direct; }

private:
    bool fail(const QString &reason);

    QString m_path;
    Mode m_mode;
    QSaveFile m_saveFile;
    QFile m_file;
    QFileDevice *m_device = nullptr;
    bool m_direct = false;
    QString m_error;
};

// True when both paths name the same file (the same device and inode, symbolic links
// followed); false when either does not exist.
bool IsSameFile(const QString &a, const QString &b);
