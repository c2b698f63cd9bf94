// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkLogCommand.h"
#include "SaveFileDialog.h"

#include "DialogHost.h"

#include <LinkLogFile.h>
#include <OutputFile.h>

#include <QCoreApplication>
#include <QDir>

namespace {

// The command's words, under one translation context.
struct LinkLogCommand
{
    Q_DECLARE_TR_FUNCTIONS(LinkLogCommand)
};

} // namespace

QString SaveLinkLog(DialogHost &host, const std::vector<TLinkLogEntry> &entries, QWidget *parent,
                    const QString &folder)
{
    const QString path = ChooseSaveFile(
            host, parent,
            {QStringLiteral("dlgSaveLinkLog"), LinkLogCommand::tr("Save link log"),
             LinkLogCommand::tr("Log files (*.log);;All files (*)"), QStringLiteral("log"),
             LinkLogCommand::tr("Quorval link log.log"), folder});
    if (path.isEmpty())
        return {};
    QByteArray bytes;
    for (const TLinkLogEntry &entry : entries)
        bytes += LinkLogFileLine(entry);
    // A file is replaced only once it is complete; a device or a FIFO is written directly.
    OutputFile file(path, OutputFile::Mode::WholeFile);
    if (file.open() && file.write(bytes) && file.commit())
        return path;
    host.message(parent, DialogHost::Icon::Error, LinkLogCommand::tr("ERROR"),
                 LinkLogCommand::tr("The link log could not be written to %1.\n%2")
                         .arg(QDir::toNativeSeparators(path), file.errorString()));
    return {};
}
