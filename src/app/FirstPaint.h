// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// Ends the program once the window it watches has painted its first frame, telling so on
// standard output. The program uses it for --quit-after-first-paint, and the start-up
// benchmark for its bare yardstick window, so that both are timed alike.
class QuitAfterFirstPaint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_painted = false;
};
