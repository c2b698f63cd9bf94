#include "Output.h"

Output::Output(CliIo &io, const QString &path, Mode mode)
    : m_io(io)
    , m_path(path == QLatin1String("-") ? QString() : path)
    , m_mode(mode)
{ }

QString Output::name() const
{
    return m_path.isEmpty() ? QStringLiteral("standard output") : m_path;
}

bool Output::open()
{
    if (m_path.isEmpty()) {
        m_device = m_io.out;
        return true;
    }
    QFileDevice *file;
    if (m_mode == Mode::WholeFile) {
        m_saveFile.setFileName(m_path);
        file = &m_saveFile;
    } else {
        m_file.setFileName(m_path);
        file = &m_file;
    }
    const auto flags = m_mode == Mode::WholeFile
                               ? QIODevice::WriteOnly
                               : QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered;
    if (!file->open(flags)) {
        PrintError(m_io, QStringLiteral("cannot write %1: %2").arg(m_path, file->errorString()));
        m_failed = true;
        return false;
    }
    m_device = file;
    return true;
}

void Output::tellFailure(const QString &reason)
{
    if (!m_failed)
        PrintError(m_io, QStringLiteral("writing to %1 failed: %2").arg(name(), reason));
    m_failed = true;
}

bool Output::write(const std::string &bytes)
{
    if (!m_device || m_failed)
        return false;
    if (m_device->write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        tellFailure(m_device->errorString());
        return false;
    }
    if (auto *file = qobject_cast<QFileDevice *>(m_device); file && m_mode == Mode::AsItGoes) {
        if (!file->flush()) {
            tellFailure(file->errorString());
            return false;
        }
    }
    return true;
}

bool Output::close()
{
    if (m_device == &m_saveFile) {
        if (m_failed) {
            m_saveFile.cancelWriting();
            m_saveFile.commit();
            return false;
        }
        if (!m_saveFile.commit()) {
            tellFailure(m_saveFile.errorString());
            return false;
        }
    } else if (m_device == &m_file) {
        m_file.close();
    }
    return !m_failed;
}
