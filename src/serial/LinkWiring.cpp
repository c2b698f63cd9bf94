// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkWiring.h"

#include "SerialPortAdapter.h"

#include <LinkController.h>

void connectLink(SerialPortAdapter &adapter, LinkController &controller, QObject *context)
{
    // Connections made with owner as their context are dropped when owner is destroyed. With no
    // context given, that is the adapter, so the lambdas, which hold only a reference to
    // controller, live as long as the adapter does.
    QObject *owner = context ? context : &adapter;
    QObject::connect(&adapter, &SerialPortAdapter::frameReceived, owner,
                     [&controller](const QByteArray &text) {
                         // The view points into the signal's QByteArray and is valid only for this
                         // call.
                         controller.FrameReceived(
                                 std::string_view(text.constData(), std::size_t(text.size())));
                     });
    QObject::connect(&adapter, &SerialPortAdapter::replyTimedOut, owner,
                     [&controller] { controller.ReplyTimedOut(); });
    QObject::connect(&adapter, &SerialPortAdapter::portLost, owner,
                     [&controller] { controller.PortLost(); });
    QObject::connect(&adapter, &SerialPortAdapter::portErrorOccurred, owner,
                     [&controller](const QString &text) {
                         // toStdString hands the port's message over as UTF-8.
                         controller.PortErrorOccurred(text.toStdString());
                     });
}
