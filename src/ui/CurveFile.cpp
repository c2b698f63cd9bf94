// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveFile.h"

#include "DialogHost.h"

#include <CurveSet.h>
#include <Texts.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The words of this file, under one translation context.
struct CurveFile
{
    Q_DECLARE_TR_FUNCTIONS(CurveFile)
};

} // namespace

QStringList LoadCurveFile(const QString &path, bool mustExist, CurveSet &curves)
{
    QFile file(path);
    // A missing file is reported only when it must exist; otherwise the empty list means there is
    // nothing to report.
    if (!file.exists()) {
        if (!mustExist)
            return {};
        return {CurveFile::tr("%1: no such file; the program's own curves are used").arg(path)};
    }
    // Unbuffered: nothing is read ahead beyond the size limit.
    std::string text;
    // ReadCurveText pulls the text through the lambda, one unbuffered read per call. A failed
    // open, or a false from ReadCurveText, leaves the curves as they were and returns one line
    // carrying the file's error string.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
        || !ReadCurveText(
                [&file](char *buffer, std::size_t size) {
                    return std::ptrdiff_t(file.read(buffer, qint64(size)));
                },
                text))
        return {CurveFile::tr("%1: cannot be read (%2); the program's own curves are used")
                        .arg(path, file.errorString())};
    QStringList messages;
    // Install takes the text under the path's name; each fault line it reports becomes one
    // translated message.
    for (const TText &line :
         CurveFaultLines(curves.Install(path.toStdString(), text, kCurveFaultsNamed)))
        messages << Translated(line);
    return messages;
}

void ShowCurveFileMessages(DialogHost &host, QWidget *parent, const QStringList &messages)
{
    // An empty list shows no box, so LoadCurveFile's result can be passed in unchecked.
    if (messages.isEmpty())
        return;
    host.message(parent, DialogHost::Icon::Warning, CurveFile::tr("Conversion curves"),
                 CurveFile::tr("The curve file could not be used in full:") + QStringLiteral("\n\n")
                         + messages.join(QLatin1Char('\n')));
}
