// SPDX-License-Identifier: GPL-3.0-or-later
#include "SaveFileDialog.h"

#include <QDir>
#include <QFileDialog>

QString ChooseSaveFile(DialogHost &host, QWidget *parent, const SaveFileChoice &choice)
{
    // A remembered folder that is gone leaves the dialog where it starts by itself.
    const QString start
            = !choice.folder.isEmpty() && QDir(choice.folder).exists() ? choice.folder : QString();
    QFileDialog dialog(parent, choice.caption, start, choice.filter);
    dialog.setObjectName(choice.objectName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(choice.suffix);
    dialog.selectFile(choice.fileName);
    if (host.exec(dialog) != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}
