// SPDX-License-Identifier: GPL-3.0-or-later
#include "FirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTextStream>

bool QuitAfterFirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        // Queued: the rest of the frame is painted and flushed first.
        QMetaObject::invokeMethod(
                this,
                [] {
                    QTextStream(stdout) << "first frame painted" << Qt::endl;
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
