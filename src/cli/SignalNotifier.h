#pragma once

#include <QObject>

class QSocketNotifier;

// Brings SIGINT, SIGTERM, SIGHUP (the terminal went away) and SIGQUIT (Ctrl-\) back into the
// event loop: the handler only writes the signal's number into a socket pair, and the notifier
// on the other end emits `signalled`. While an instance lives, these signals no longer end the
// process; the previous handlers come back when it is destroyed. One instance at a time.
class SignalNotifier : public QObject
{
    Q_OBJECT

public:
    explicit SignalNotifier(QObject *parent = nullptr);
    ~SignalNotifier() override;

    bool isActive() const { return m_active; }

signals:
    void signalled(int signal);

private:
    void readSignals();

    QSocketNotifier *m_notifier = nullptr;
    bool m_active = false;
};
