// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <LinkLog.h>

#include <QString>

#include <vector>

class DialogHost;
class QWidget;

// Help > Save link log... (Ctrl+L): the last frames of the run into a file chosen in a file
// dialog, starting in `folder` when it exists, for a support request. A failed write is told in
// an error box; Cancel writes nothing. Returns the file written, empty when none was.
QString SaveLinkLog(DialogHost &host, const std::vector<TLinkLogEntry> &entries, QWidget *parent,
                    const QString &folder = QString());
