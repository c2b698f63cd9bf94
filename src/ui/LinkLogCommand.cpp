#include "LinkLogCommand.h"

#include "DialogHost.h"

#include <LinkLogFile.h>
#include <OutputFile.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>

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
    // A remembered folder that is gone leaves the dialog where it starts by itself.
    const QString start = !folder.isEmpty() && QDir(folder).exists() ? folder : QString();
    QFileDialog dialog(parent, LinkLogCommand::tr("Save link log"), start,
                       LinkLogCommand::tr("Log files (*.log);;All files (*)"));
    dialog.setObjectName(QStringLiteral("dlgSaveLinkLog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("log"));
    dialog.selectFile(LinkLogCommand::tr("Quorval link log.log"));
    if (host.exec(dialog) != QDialog::Accepted)
        return {};
    const QString path = dialog.selectedFiles().value(0);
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
