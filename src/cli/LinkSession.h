// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CliIo.h"
#include "ConsoleLinkView.h"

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
// controller and the console's lines, driven by the outcomes the controller reports. The
// session reacts to an outcome once the controller's call that reported it has returned, with
// its notices shown: commands are never given from inside the controller's own calls. SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGUSR1 and SIGUSR2 (Ctrl-C, Ctrl-Break and a closed console on
// Windows) come in as interrupt().
class LinkSession : public QObject, public LinkOutcomes
{
    Q_OBJECT

public:
    // replyInterval shortens the 5 s reply timeout (end-to-end tests only).
    LinkSession(CliIo &io, std::optional<std::chrono::milliseconds> replyInterval);
    ~LinkSession() override;

    // Connects to the port, reacts to the link's outcomes in an event loop until finish(), and
    // returns the exit status.
    int run(const QString &portName);

    // Where every frame of the session is recorded (--log-link); none by default.
    void setLinkLog(LinkLog *log) { m_link->SetLinkLog(log); }

protected:
    enum class Phase { Connecting, Working, Stopping, Disconnecting, Done };

    // The connection is up: start the session's work. Returns false when nothing was
    // started (the controller told why).
    virtual bool beginWork() = 0;
    // A task ended while the phase is Working or Stopping; a lost port ends whatever runs
    // (TTaskResult::PortLost).
    virtual void workEnded(TCommTask task, TTaskResult result) = 0;
    // The first signal during the work.
    virtual void interruptWork() = 0;
    // The disconnect request was never answered (no reply, only garbled ones, or the line
    // went away): tells so and returns the exit status, by default a failure.
    virtual int disconnectUnanswered(int status);

    // The link's outcomes. The session's own reactions to a task's end come later (workEnded);
    // GroupsChanged is for the sessions to take the groups as they come. The status bar's
    // activity and the conditions read have no place on the console.
    void TaskStarted(TCommTask task) override;
    void ActivityChanged(std::string_view) override { }
    void SettingRead(const TTestSetting &) override { }
    void GroupsChanged(TGroupsChange) override { }
    void TaskEnded(TCommTask task, TTaskResult result) override;
    void ShowNotice(Notice notice, std::string_view arg1, std::string_view arg2) override;

    // Runs `reaction` once the controller's call under way has returned and its notices are
    // shown, unless the session has ended by then.
    template<typename Reaction>
    void later(Reaction reaction)
    {
        QMetaObject::invokeMethod(
                this,
                [this, reaction] {
                    if (m_phase != Phase::Done)
                        reaction();
                },
                Qt::QueuedConnection);
    }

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
    // The task the outcomes say runs: the one last started (reading the test conditions goes
    // on into switching live transmission on), ctMeasuring once that succeeded, ctIdle once a
    // task ended.
    TCommTask running() const { return m_running; }
    // The number of records the file header announced, once it arrived; it may exceed the
    // 1500 the buffer holds.
    std::optional<int> announcedRecords() const { return m_announced; }

    CliIo &m_io;
    std::unique_ptr<MainState> m_state;
    ConsoleLinkView m_view;
    std::unique_ptr<SerialPortAdapter> m_adapter;
    std::unique_ptr<LinkController> m_link;

private:
    void taskEndedLater(TCommTask task, TTaskResult result);
    void interrupt();
    void watchFrame(const QByteArray &text);

    Phase m_phase = Phase::Connecting;
    int m_status = kExitOk;
    int m_interrupts = 0;
    TCommTask m_running = TCommTask::ctIdle;
    std::optional<int> m_announced;
    std::unique_ptr<SignalNotifier> m_signals;
    QEventLoop *m_loop = nullptr;
};
