#pragma once

#include "CliIo.h"
#include "ConsoleLinkView.h"

#include <LinkViewAdapter.h>

#include <LinkController.h>
#include <MainState.h>

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

class QEventLoop;
class SerialPortAdapter;
class SignalNotifier;

// One conversation with the instrument under the console: the serial adapter, the link
// controller and the console view, driven step by step. After every event the controller
// handled, step() looks at the link's state and decides what comes next; commands are never
// given from inside the controller's own calls. SIGINT, SIGTERM, SIGHUP and SIGQUIT come in as
// interrupt().
class LinkSession : public QObject
{
    Q_OBJECT

public:
    // replyInterval shortens the 5 s reply timeout (end-to-end tests only).
    LinkSession(CliIo &io, std::optional<std::chrono::milliseconds> replyInterval);
    ~LinkSession() override;

    // Connects to the port, runs the session's steps in an event loop until finish(), and
    // returns the exit status.
    int run(const QString &portName);

protected:
    enum class Phase { Connecting, Working, Stopping, Disconnecting, Done };

    // The connection is up: start the session's work. Returns false when nothing was
    // started (the controller told why).
    virtual bool beginWork() = 0;
    // Called after every event while the phase is Working or Stopping, also when the port
    // went away (CommState().PortOpen false).
    virtual void workStep() = 0;
    // The first signal during the work.
    virtual void interruptWork() = 0;
    // The disconnect request was never answered (no reply, only garbled ones, or the line
    // went away): tells so and returns the exit status, by default a failure.
    virtual int disconnectUnanswered(int status);

    // Sends the disconnect request (when still connected) and ends the session with status
    // once it is answered or given up.
    void disconnectAndFinish(int status);
    // Ends the session now.
    void finish(int status);
    // Ends the session now after CommandExit: the disconnect request leaves, nothing waits.
    void abandon(int status);

    Phase phase() const { return m_phase; }
    void setPhase(Phase phase) { m_phase = phase; }
    bool interrupted() const { return m_interrupts > 0; }
    // The number of records the file header announced, once it arrived; it may exceed the
    // 1500 the buffer holds.
    std::optional<int> announcedRecords() const { return m_announced; }

    CliIo &m_io;
    std::unique_ptr<MainState> m_state;
    ConsoleLinkView m_view;
    std::unique_ptr<LinkViewAdapter> m_outcomes;
    std::unique_ptr<SerialPortAdapter> m_adapter;
    std::unique_ptr<LinkController> m_link;

private:
    void scheduleStep();
    void step();
    void interrupt();
    void watchFrame(const QByteArray &text);

    Phase m_phase = Phase::Connecting;
    int m_status = kExitOk;
    int m_interrupts = 0;
    bool m_disconnectAnswered = false;
    std::optional<int> m_announced;
    bool m_stepQueued = false;
    std::unique_ptr<SignalNotifier> m_signals;
    QEventLoop *m_loop = nullptr;
};
