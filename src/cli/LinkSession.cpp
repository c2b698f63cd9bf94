// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkSession.h"

#include "SignalNotifier.h"

#include <CommandSet.h>
#include <FrameCodec.h>
#include <LinkWiring.h>
#include <SerialPortAdapter.h>

#include <QEventLoop>

LinkSession::LinkSession(CliIo &io, std::optional<std::chrono::milliseconds> replyInterval)
    : m_io(io)
    , m_state(std::make_unique<MainState>())
    , m_view(io)
    , m_adapter(std::make_unique<SerialPortAdapter>())
{
    InitMainState(*m_state);
    m_state->Buffer.SetCurves(Curves(io));
    if (replyInterval)
        m_adapter->setReplyInterval(*replyInterval);
    m_link = std::make_unique<LinkController>(*m_adapter, *m_adapter, *this, *m_state);
    // Connected before the controller's own connections: the frame is seen as it comes, in
    // the state it was asked for in.
    connect(m_adapter.get(), &SerialPortAdapter::frameReceived, this, &LinkSession::watchFrame);
    connectLink(*m_adapter, *m_link, this);
}

void LinkSession::watchFrame(const QByteArray &text)
{
    TCommReply reply;
    if (DecodeFrame(reply, std::string_view(text.constData(), std::size_t(text.size()))) != 0)
        return;
    // The file header's own count: the controller keeps only what the buffer can hold.
    if (m_running == TCommTask::ctDownload && m_link->DownloadRecord() == 0 && IsFileHeader(reply))
        m_announced = FileRecordCount(reply);
}

int LinkSession::disconnectUnanswered(int)
{
    PrintError(m_io, CliText::tr("The instrument did not answer the disconnect request."));
    return kExitFailure;
}

LinkSession::~LinkSession()
{
    // The controller goes before the adapter it holds by reference.
    m_link.reset();
}

int LinkSession::run(const QString &portName)
{
    m_signals = std::make_unique<SignalNotifier>();
    connect(m_signals.get(), &SignalNotifier::interrupted, this, &LinkSession::interrupt);

    m_phase = Phase::Connecting;
    if (!m_link->CommandConnect(portName.toStdString())) {
        // The controller told why; its outcomes need no reaction.
        m_phase = Phase::Done;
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

void LinkSession::TaskStarted(TCommTask task)
{
    m_running = task;
}

void LinkSession::TaskEnded(TCommTask task, TTaskResult result)
{
    const bool measuring = task == TCommTask::ctStartMeasure && result == TTaskResult::Succeeded;
    m_running = measuring ? TCommTask::ctMeasuring : TCommTask::ctIdle;
    later([this, task, result] { taskEndedLater(task, result); });
}

void LinkSession::ShowNotice(Notice notice, std::string_view arg1, std::string_view arg2)
{
    m_view.showNotice(notice, arg1, arg2);
}

void LinkSession::taskEndedLater(TCommTask task, TTaskResult result)
{
    switch (m_phase) {
    case Phase::Connecting:
        if (task != TCommTask::ctConnect)
            return;
        if (result != TTaskResult::Succeeded) {
            // The controller has told why: no instrument, or the line went away.
            finish(kExitFailure);
            return;
        }
        m_phase = Phase::Working;
        if (!beginWork())
            disconnectAndFinish(kExitFailure);
        return;
    case Phase::Working:
    case Phase::Stopping:
        workEnded(task, result);
        return;
    case Phase::Disconnecting:
        if (task != TCommTask::ctDisconnect)
            return;
        if (result != TTaskResult::Succeeded) {
            m_view.endProgress();
            m_status = disconnectUnanswered(m_status);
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
        // Nothing has been received yet and the instrument has not taken the dialogue up:
        // the connect request is given up at once, as the window does when it closes.
        PrintError(m_io,
                   CliText::tr("Interrupted while connecting: the connection was abandoned."));
        abandon(kExitFailure);
        return;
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
    PrintError(m_io, CliText::tr("Interrupted."));
    abandon(kExitFailure);
}
