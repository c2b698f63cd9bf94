#include "ConnectingNotice.h"

#include <QLabel>

TfrmComTest::TfrmComTest(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmComTest"));
    setWindowTitle(tr("Connecting"));
    // No buttons of its own: only the link closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowStaysOnTopHint);
    setModal(false);
    setFixedSize(280, 70);
    auto *label = new QLabel(tr("Trying to connect the instrument via serial interface ..."), this);
    label->setObjectName(QStringLiteral("LMDLabel1"));
    label->setGeometry(13, 25, 254, 15);
}

void TfrmComTest::ShowOver(QWidget *window)
{
    if (window) {
        const QPoint centre = window->geometry().center();
        move(centre.x() - width() / 2, centre.y() - height() / 2);
    }
    show();
}
