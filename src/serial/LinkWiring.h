// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QObject;
class SerialPortAdapter;
class LinkController;

// Hands the adapter's frames, reply timeouts, port losses and port errors to the controller's
// event entry points. The connections end with context (the adapter when none is given): give an
// object that dies with the controller when the controller may go first.
void connectLink(SerialPortAdapter &adapter, LinkController &controller,
                 QObject *context = nullptr);
