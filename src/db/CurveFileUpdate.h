// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <CurveSet.h>

#include <QCoreApplication>
#include <QString>

#include <optional>
#include <string>

// A curve installed into the operator's curve file: its row put in place of the row that
// installs the same curve, or after the last line, every other line and comment kept byte for
// byte, and the file put in place whole (written beside it and renamed), so that a failure
// leaves it as it was. The window's comparison and `quorval-cli curves fit --install` write
// through here.
class CurveFileUpdate
{
    Q_DECLARE_TR_FUNCTIONS(CurveFileUpdate)

public:
    explicit CurveFileUpdate(const QString &path);

    // Reads the file as it is now (a missing file is an empty one). False, with the reason in
    // errorText(), when it cannot be read, is no regular file, holds a database or is larger
    // than a curve file may be.
    bool read();
    // The line of the row that installs `target` now; 0 when no row does. After read().
    int installedLine(const TCurveTarget &target) const;

    // Writes `row` in place of the row that installs `target`, or as a new last line, after
    // checking that the file's new text installs it without a fault. False, the file left as it
    // was, with the reason in errorText() (and the row's own fault in rowFault()). After read().
    bool write(const TCurveTarget &target, const std::string &row);
    // The row's line in the file once written, and the line it replaced (0: it was added).
    int rowLine() const { return m_rowLine; }
    int replacedLine() const { return m_replaced; }

    QString path() const { return m_path; }
    QString errorText() const { return m_error; }
    const std::optional<TText> &rowFault() const { return m_rowFault; }

private:
    QString m_path;
    std::string m_text;
    bool m_read = false;
    int m_rowLine = 0;
    int m_replaced = 0;
    QString m_error;
    std::optional<TText> m_rowFault;
};

// Where the record of a comparison installed into the curve file at `curveFile` is written:
// beside it, named by the file and the curve, e.g. "curves-curve42.pdf", "curves-curveS3.pdf".
QString ComparisonRecordPath(const QString &curveFile, const TCurveTarget &target);
