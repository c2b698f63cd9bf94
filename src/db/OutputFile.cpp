// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputFile.h"

#include "OutputFileSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

using OutputFileSystem::Kind;

namespace {

// How many names a file beside the target tries before it gives up.
constexpr int kBesideNameTries = 100;

// A new file beside target, in the same folder (so that it can take the target's place in one
// step), opened for writing; its path comes back, or an empty one with the reason.
QString createBeside(QFile &file, const QString &target, QString &error)
{
    for (int i = 0; i < kBesideNameTries; ++i) {
        const QString name = QStringLiteral("%1.%2").arg(
                target, QString::number(QRandomGenerator::global()->generate(), 36));
        file.setFileName(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            // The file taking the old one's place keeps who may read it.
            if (QFileInfo::exists(target))
                file.setPermissions(QFile::permissions(target));
            return name;
        }
        if (QFileInfo::exists(name))
            continue;
        error = file.errorString();
        return QString();
    }
    error = file.errorString();
    return QString();
}

// The path where a file written at path ends: symbolic links followed, also to a file that is
// not there yet, its folder's links resolved. Tells apart two paths that do not exist yet.
QString finalPlace(const QString &path)
{
    QFileInfo info(path);
    // Links chained more deeply than this are left as they are.
    for (int hops = 0; hops < 16 && info.isSymLink(); ++hops)
        info = QFileInfo(info.symLinkTarget());
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/')
                           + info.fileName());
}

bool sameFileOrPlace(const QString &a, const QString &b)
{
    const auto first = OutputFileSystem::IdentityOf(a);
    const auto second = OutputFileSystem::IdentityOf(b);
    if (first && second)
        return *first == *second;
    return !first && !second && finalPlace(a) == finalPlace(b);
}

} // namespace

OutputFile::OutputFile(const QString &path, Mode mode)
    : m_path(path)
    , m_mode(mode)
{ }

OutputFile::~OutputFile()
{
    discard();
}

bool OutputFile::fail(const QString &reason)
{
    m_error = reason;
    return false;
}

bool OutputFile::open()
{
    m_error.clear();
    m_direct = false;
    Kind kind = Kind::Missing;
    QString error;
    if (!OutputFileSystem::LookAt(m_path, kind, error))
        return fail(error);
    switch (kind) {
    case Kind::Missing:
    case Kind::Regular:
        break;
    case Kind::Direct:
        m_direct = true;
        break;
    case Kind::Directory:
        return fail(QString::fromLocal8Bit(std::strerror(EISDIR)));
    case Kind::BlockDevice:
        return fail(tr("it is a block device: only a file, a character device, a FIFO or a "
                       "terminal is written"));
    case Kind::Other:
        return fail(tr("it is neither a file nor a character device, a FIFO or a terminal"));
    }

    if (m_direct && m_mode == Mode::WholeFileByName)
        return fail(tr("it is a character device, a FIFO or a terminal: this file is written "
                       "only into a file"));
    if (m_direct) {
        if (!OutputFileSystem::OpenDirect(m_file, m_path, error))
            return fail(error);
        m_device = &m_file;
        return true;
    }
    if (m_mode == Mode::WholeFile) {
        m_saveFile.setFileName(m_path);
        if (!m_saveFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return fail(m_saveFile.errorString());
        m_device = &m_saveFile;
        return true;
    }
    // A symbolic link stays one: the file it points to takes the new one's place.
    m_target = QFileInfo(m_path).isSymLink() ? finalPlace(m_path) : m_path;
    m_besidePath = createBeside(m_file, m_target, error);
    if (m_besidePath.isEmpty())
        return fail(error);
    m_device = &m_file;
    // The library opens the file by its name: no descriptor of ours stays open on it meanwhile.
    if (m_mode == Mode::WholeFileByName)
        m_file.close();
    return true;
}

bool OutputFile::writeAll(const char *data, qint64 size)
{
    // A write that stops short (the disk filled up half way) is tried again for the rest: the
    // second try fails with the system's reason, which the short write does not give.
    while (size > 0) {
        errno = 0;
        const qint64 written = m_device->write(data, size);
        const int error = errno;
        if (written <= 0) {
            const QString reason = m_device->errorString();
            if (error != 0 && (reason.isEmpty() || reason == QLatin1String("Unknown error")))
                return fail(QString::fromLocal8Bit(std::strerror(error)));
            return fail(reason);
        }
        data += written;
        size -= written;
    }
    return true;
}

bool OutputFile::putInPlace(const char *data, qint64 size)
{
    // The first write goes into the file beside and reaches the disk before that file takes
    // the old one's place: the old file is never replaced by a part of it.
    QString error;
    if (!writeAll(data, size) || !OutputFileSystem::SyncToDisk(m_file, error)
        || !OutputFileSystem::PutInPlace(m_file, m_besidePath, m_target, error)) {
        const QString reason = m_error.isEmpty() ? error : m_error;
        dropBeside();
        return fail(reason);
    }
    m_besidePath.clear();
    return true;
}

bool OutputFile::write(const char *data, qint64 size)
{
    if (!m_device)
        return fail(tr("it is not open"));
    if (m_mode == Mode::WholeFileByName && !m_direct)
        return fail(tr("it is written by its name"));
    if (!m_besidePath.isEmpty())
        return putInPlace(data, size);
    if (m_direct || m_mode == Mode::WholeFile)
        return writeAll(data, size);
    // A file written as it goes takes a write whole or not at all: what a failed write left
    // is cut off again, so that the file never ends in half a row.
    const qint64 before = m_file.size();
    if (writeAll(data, size))
        return true;
    m_file.resize(before);
    return false;
}

bool OutputFile::sync()
{
    if (!m_device)
        return fail(tr("it is not open"));
    if (m_direct || m_device != &m_file || !m_besidePath.isEmpty())
        return true;
    QString error;
    return OutputFileSystem::SyncToDisk(m_file, error) || fail(error);
}

bool OutputFile::commit()
{
    // After a failed write a whole file is never put in place.
    if (!m_error.isEmpty() || !m_device) {
        discard();
        return fail(m_error.isEmpty() ? tr("it is not open") : m_error);
    }
    if (m_mode == Mode::WholeFileByName)
        return commitByName();
    if (!m_besidePath.isEmpty()) {
        // Never written to: the old file stays as it was.
        discard();
        return true;
    }
    QFileDevice *device = m_device;
    m_device = nullptr;
    if (device == &m_saveFile) {
        if (!m_saveFile.commit())
            return fail(m_saveFile.errorString());
        return true;
    }
    const bool flushed = m_file.flush();
    const QString reason = m_file.errorString();
    m_file.close();
    return flushed || fail(reason);
}

bool OutputFile::commitByName()
{
    // What the library wrote reaches the disk before the file takes the old one's place: the
    // old file is never replaced by a part of it.
    QString error;
    m_file.setFileName(m_besidePath);
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        error = m_file.errorString();
    else if (OutputFileSystem::SyncToDisk(m_file, error)
             && OutputFileSystem::PutInPlace(m_file, m_besidePath, m_target, error)) {
        m_besidePath.clear();
        m_device = nullptr;
        m_file.close();
        return true;
    }
    dropBeside();
    return fail(error);
}

void OutputFile::dropBeside()
{
    m_device = nullptr;
    m_file.close();
    QFile::remove(m_besidePath);
    m_besidePath.clear();
}

void OutputFile::discard()
{
    QFileDevice *device = m_device;
    m_device = nullptr;
    if (device == &m_saveFile) {
        // The file written beside the target goes; the target stays as it was.
        m_saveFile.cancelWriting();
        m_saveFile.commit();
    } else if (!m_besidePath.isEmpty()) {
        dropBeside();
    } else if (device == &m_file) {
        m_file.close();
    }
}

bool IsSameFile(const QString &a, const QString &b)
{
    const auto first = OutputFileSystem::IdentityOf(a);
    return first && first == OutputFileSystem::IdentityOf(b);
}

bool HoldsSqliteDatabase(const QString &path)
{
    // Only a regular file is read: opening a FIFO to look would wait for its writer.
    Kind kind = Kind::Missing;
    QString error;
    if (!OutputFileSystem::LookAt(path, kind, error) || kind != Kind::Regular)
        return false;
    static const QByteArray header("SQLite format 3\0", 16);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(header.size()) == header;
}

void RunFiles::addKept(const QString &path)
{
    if (!path.isEmpty())
        m_kept.append(path);
}

void RunFiles::addWritten(const QString &path)
{
    if (!path.isEmpty() && path != QLatin1String("-"))
        m_written.append(path);
}

QString RunFiles::refusal() const
{
    for (qsizetype i = 0; i < m_written.size(); ++i) {
        const QString &written = m_written[i];
        // A terminal or /dev/null takes any number of writers and replaces nothing.
        if (OutputFileSystem::IsCharacterDevice(written))
            continue;
        const QStringList others = m_kept + m_written.mid(0, i) + m_written.mid(i + 1);
        for (const QString &other : others) {
            if (sameFileOrPlace(written, other))
                return QCoreApplication::translate(
                               "OutputFile", "%1 and %2 are the same file: nothing is written")
                        .arg(written, other);
        }
        if (HoldsSqliteDatabase(written))
            return QCoreApplication::translate("OutputFile",
                                               "%1 holds an SQLite database: it is not replaced")
                    .arg(written);
    }
    return QString();
}
