// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConnectingNotice.h"

#include "DialogLayout.h"

#include <QLabel>

TfrmComTest::TfrmComTest(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmComTest"));
    setWindowTitle(tr("Connecting"));
    // No buttons of its own: only the link closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowStaysOnTopHint);
    // Not modal, so the rest of the program keeps running while the notice is up.
    setModal(false);
    auto *label = new QLabel(tr("Trying to connect the instrument via serial interface ..."), this);
    label->setObjectName(QStringLiteral("LMDLabel1"));
    ClassicLayout layout;
    layout.fit(label, 254);
    layout.setSize(this, 280, 70);
    layout.place(label, 13, 25, 254, 15);
}

void TfrmComTest::ShowOver(QWidget *window)
{
    if (window) {
        // Centred by its own size, so the size must already be set: a 280 by 70 notice over a
        // window centred at (600, 400) moves to (460, 365). Without a window it is not moved.
        const QPoint centre = window->geometry().center();
        move(centre.x() - width() / 2, centre.y() - height() / 2);
    }
    show();
}
