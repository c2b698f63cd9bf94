#include "LinkSession.h"

#include "SignalNotifier.h"

#include <LinkWiring.h>
#include <SerialPortAdapter.h>

#include <QEventLoop>

LinkSession::LinkSession(CliIo &io, std::optional<std::chrono::milliseconds> replyInterval)
    : m_io(io)
    , m_state(std::make_unique<MainState>())
    , m_view(io, *m_state)
    , m_adapter(std::make_unique<SerialPortAdapter>())
{
    InitMainState(*m_state);
    m_state->Curves = &Curves(io);
    if (replyInterval)
        m_adapter->setReplyInterval(*replyInterval);
    m_outcomes = std::make_unique<LinkViewAdapter>(m_view, *m_state);
    m_link = std::make_unique<LinkController>(*m_adapter, *m_adapter, *m_outcomes, *m_state);
    m_view.setController(m_link.get());
    connectLink(*m_adapter, *m_link, this);
    // Connected after the controller's own connections: the step sees each event handled.
    connect(m_adapter.get(), &SerialPortAdapter::frameReceived, this, &LinkSession::scheduleStep);
    connect(m_adapter.get(), &SerialPortAdapter::portLost, this, &LinkSession::scheduleStep);
    connect(m_adapter.get(), &SerialPortAdapter::replyTimedOut, this, [this] {
        if (m_phase == Phase::Disconnecting)
            ++m_disconnectTimeouts;
        scheduleStep();
    });
}

LinkSession::~LinkSession()
{
    // The controller goes before the adapter it holds by reference.
    m_link.reset();
}

int LinkSession::run(const QString &portName)
{
    m_signals = std::make_unique<SignalNotifier>();
    connect(m_signals.get(), &SignalNotifier::signalled, this, &LinkSession::interrupt);

    m_phase = Phase::Connecting;
    if (!m_link->CommandConnect(portName.toStdString())) {
        m_view.endProgress();
        m_signals.reset();
        return kExitFailure;
    }
    QEventLoop loop;
    m_loop = &loop;
    if (m_phase != Phase::Done)
        loop.exec();
    m_loop = nullptr;
    m_view.endProgress();
    m_signals.reset();
    return m_status;
}

void LinkSession::scheduleStep()
{
    if (m_stepQueued || m_phase == Phase::Done)
        return;
    m_stepQueued = true;
    QMetaObject::invokeMethod(this, &LinkSession::step, Qt::QueuedConnection);
}

void LinkSession::step()
{
    m_stepQueued = false;
    const TCommState &comm = m_link->CommState();
    switch (m_phase) {
    case Phase::Connecting:
        if (comm.Task != TCommTask::ctIdle)
            return;
        if (!comm.Connected) {
            // The controller has told why: no instrument, or the line went away.
            finish(kExitFailure);
            return;
        }
        if (interrupted()) {
            disconnectAndFinish(kExitFailure);
            return;
        }
        m_phase = Phase::Working;
        if (!beginWork())
            disconnectAndFinish(kExitFailure);
        return;
    case Phase::Working:
    case Phase::Stopping:
        workStep();
        return;
    case Phase::Disconnecting:
        if (comm.Connected || comm.Task != TCommTask::ctIdle)
            return;
        if (m_disconnectTimeouts > kMaxResends) {
            m_view.endProgress();
            PrintError(m_io,
                       QStringLiteral("The instrument did not answer the disconnect request."));
        }
        finish(m_status);
        return;
    case Phase::Done:
        return;
    }
}

void LinkSession::disconnectAndFinish(int status)
{
    m_status = status;
    if (!m_link->CommState().Connected) {
        finish(status);
        return;
    }
    m_phase = Phase::Disconnecting;
    if (!m_link->CommandDisconnect())
        abandon(status);
}

void LinkSession::finish(int status)
{
    m_status = status;
    m_phase = Phase::Done;
    if (m_loop)
        m_loop->exit(status);
}

void LinkSession::abandon(int status)
{
    m_link->CommandExit();
    finish(status);
}

void LinkSession::interrupt()
{
    ++m_interrupts;
    m_view.endProgress();
    switch (m_phase) {
    case Phase::Connecting:
        // The connect request is under way: its end is awaited, then the disconnect sent.
        if (m_interrupts == 1)
            return;
        break;
    case Phase::Working:
        if (m_interrupts == 1) {
            interruptWork();
            return;
        }
        break;
    case Phase::Stopping:
    case Phase::Disconnecting:
        if (m_interrupts == 1)
            return;
        break;
    case Phase::Done:
        return;
    }
    // Asked twice: the disconnect request goes out at once and nothing waits for it.
    PrintError(m_io, QStringLiteral("Interrupted."));
    abandon(kExitFailure);
}
