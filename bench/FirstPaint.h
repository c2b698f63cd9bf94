#pragma once

#include <QObject>

// Ends the program once the window it watches has painted its first frame, telling so on
// standard output; the same watch as the program's --quit-after-first-paint.
class QuitAfterFirstPaint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_painted = false;
};
