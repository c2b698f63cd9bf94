// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveFileUpdate.h"

#include "OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

CurveFileUpdate::CurveFileUpdate(const QString &path)
    : m_path(path)
{ }

bool CurveFileUpdate::read()
{
    // Everything is reset first, so a failed read leaves m_read false: installedLine() then
    // answers 0 and write() refuses until a later read() succeeds.
    m_read = false;
    m_text.clear();
    m_error.clear();
    const QFileInfo info(m_path);
    // A missing file counts as read, with empty text, so write() can create it; its folder is made
    // there with mkpath.
    if (!info.exists()) {
        m_read = true;
        return true;
    }
    if (!info.isFile()) {
        m_error = tr("%1 is not a regular file").arg(m_path);
        return false;
    }
    // The file is refused as a database before any of its bytes are read as curve text.
    if (HoldsSqliteDatabase(m_path)) {
        m_error = tr("%1 holds a database, not curves").arg(m_path);
        return false;
    }
    QFile file(m_path);
    // Unbuffered: nothing is read ahead beyond the size limit.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
        || !ReadCurveText(
                [&file](char *buffer, std::size_t size) {
                    return std::ptrdiff_t(file.read(buffer, qint64(size)));
                },
                m_text)) {
        m_error = tr("%1 cannot be read: %2").arg(m_path, file.errorString());
        return false;
    }
    // The size is judged on the text ReadCurveText produced; a larger file fails here with m_read
    // still false, so nothing built from it is ever written back.
    if (m_text.size() > kCurveFileMaxBytes) {
        m_error = tr("%1 is larger than 1 MiB (%2 bytes): a curve file is never that large")
                          .arg(m_path)
                          .arg(kCurveFileMaxBytes);
        return false;
    }
    m_read = true;
    return true;
}

int CurveFileUpdate::installedLine(const TCurveTarget &target) const
{
    return m_read ? CurveRowLine(m_text, target) : 0;
}

bool CurveFileUpdate::write(const TCurveTarget &target, const std::string &row)
{
    m_error.clear();
    m_rowFault.reset();
    if (!m_read) {
        m_error = tr("%1 was not read").arg(m_path);
        return false;
    }
    // 0 when no row installs the target now, in which case PutCurveRow adds the row rather than
    // replacing one; `line` receives the line the row ends up on.
    const int replaced = installedLine(target);
    int line = 0;
    const std::string text = PutCurveRow(m_text, replaced, row, line);
    // The file as the next start reads it: the row must install its curve.
    CurveSet check;
    // The new text is installed into a scratch CurveSet exactly as the next start would read it,
    // so a row that parses differently from how it was written is caught before the file is
    // touched.
    for (const TCurveFault &fault : check.Install(m_path.toStdString(), text)) {
        if (fault.Line == line || fault.Line == 0) {
            m_rowFault = fault.Text;
            m_error = tr("the row would not be read back as it was written");
            return false;
        }
    }
    // A row can install without a fault and still not install this target, for instance when it
    // names another curve; that also fails.
    if (!TargetEntry(check, target).Installed) {
        m_error = tr("the row would not be read back as it was written");
        return false;
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        m_error = tr("the folder %1 cannot be made").arg(folder);
        return false;
    }
    OutputFile out(m_path, OutputFile::Mode::WholeFile);
    if (!out.open() || !out.write(text.data(), qint64(text.size())) || !out.commit()) {
        m_error = tr("%1 cannot be written: %2").arg(m_path, out.errorString());
        return false;
    }
    // The kept text, row line and replaced line change only after commit(), so after a failure
    // m_text still matches the file, and a second write() builds on what is really there.
    m_text = text;
    m_rowLine = line;
    m_replaced = replaced;
    return true;
}

QString ComparisonRecordPath(const QString &curveFile, const TCurveTarget &target)
{
    const QFileInfo info(curveFile);
    // A strength curve is "S" and its index, any other just the index: for "/data/curves.txt",
    // strength index 3 gives "/data/curves-curveS3.pdf" and index 42 gives
    // "/data/curves-curve42.pdf"; completeBaseName() drops only the last suffix, so "a.b.txt"
    // gives "a.b-curve42.pdf".
    const QString curve = target.Strength ? QStringLiteral("S%1").arg(target.Index)
                                          : QString::number(target.Index);
    return QDir(info.absolutePath())
            .filePath(QStringLiteral("%1-curve%2.pdf").arg(info.completeBaseName(), curve));
}
