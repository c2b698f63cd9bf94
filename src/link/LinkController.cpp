// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkController.h"

#include "NoticeText.h"

#include <CurrentGroup.h>

#include <algorithm>
#include <cstring>

// Every public entry point opens one of these: notices queued while it runs are shown when it
// returns, after the task's state is settled, because frames and timeouts are handled while a
// message box is open and must find the task as it really is.
class LinkController::NoticeScope
{
public:
    explicit NoticeScope(LinkController &link)
        : m_link(link)
    { }
    ~NoticeScope() { m_link.FlushNotices(); }
    NoticeScope(const NoticeScope &) = delete;
    NoticeScope &operator=(const NoticeScope &) = delete;

private:
    LinkController &m_link;
};

LinkController::LinkController(Port &port, ReplyTimer &timer, LinkOutcomes &outcomes,
                               MainState &state)
    : m_port(port)
    , m_timer(timer)
    , m_out(outcomes)
    , m_state(state)
{ }

const TCommState &LinkController::CommState() const
{
    return m_comm;
}

const std::array<uint8_t, 6> &LinkController::ConnectReply() const
{
    return m_connectReply;
}

// ---- Notices

void LinkController::Notify(Notice notice, std::string_view arg1, std::string_view arg2)
{
    m_pending.push_back({notice, std::string(arg1), std::string(arg2)});
}

void LinkController::FlushNotices()
{
    // A notice's modal loop may handle further events, which queue and show their own.
    while (!m_pending.empty()) {
        std::vector<PendingNotice> shown;
        shown.swap(m_pending);
        for (const PendingNotice &n : shown)
            m_out.ShowNotice(n.Id, n.Arg1, n.Arg2);
    }
}

void LinkController::Log(TLinkEvent event, std::string_view text)
{
    if (m_log)
        m_log->Record(event, m_comm.Task, text);
}

// ---- Port

void LinkController::ResetLink()
{
    m_comm.PortOpen = false;
    m_comm.Task = TCommTask::ctIdle;
    m_comm.Connected = false;
    m_comm.LastFrameLen = 0;
    m_comm.RetryCount = 0;
}

bool LinkController::OpenPort(const std::string &name)
{
    ResetLink();
    m_comm.PortName = name;
    const PortOpenResult result = m_port.Open(name);
    if (!result.ok()) {
        std::string reason = result.Reason;
#ifdef __linux__
        if (result.Error == PortOpenError::PermissionDenied) {
            if (!reason.empty())
                reason += "\r\n";
            reason += kSerialAccessHint;
        }
#endif
        Log(TLinkEvent::OpenFailed, name + ": " + result.Reason);
        Notify(Notice::PortOpenFailed, name, reason);
        return false;
    }
    m_comm.PortOpen = true;
    Log(TLinkEvent::Opened, name);
    return true;
}

void LinkController::ClosePort()
{
    if (!m_comm.PortOpen)
        return;
    m_comm.PortOpen = false;
    m_timer.Disarm();
    m_port.Close();
    Log(TLinkEvent::Closed);
}

// ---- Sending

bool LinkController::SendMessage(const TCommMessage &msg)
{
    if (!m_comm.PortOpen) {
        Notify(Notice::PortNotOpen);
        return false;
    }
    const uint8_t n = EncodeFrame(msg, m_comm.LastFrame.data());
    m_comm.LastFrameLen = n;
    // When the output buffer is full the frame waits for the timer's resend.
    if (m_port.OutputFree() >= n) {
        const std::string_view frame(m_comm.LastFrame.data(), n);
        m_port.Write(frame);
        Log(TLinkEvent::Sent, frame);
    }
    m_timer.Arm();
    return true;
}

void LinkController::ResendLast()
{
    if (m_comm.PortOpen && m_port.OutputFree() >= m_comm.LastFrameLen) {
        const std::string_view frame(m_comm.LastFrame.data(), m_comm.LastFrameLen);
        m_port.Write(frame);
        Log(TLinkEvent::Resent, frame);
    }
    m_timer.Arm();
}

bool LinkController::StartTask(TCommTask task)
{
    m_comm.Task = task;
    TCommMessage msg;
    switch (task) {
    case TCommTask::ctIdle:
    case TCommTask::ctMeasuring:
        m_comm.Task = TCommTask::ctIdle;
        return false;
    case TCommTask::ctConnect:
        msg = ConnectRequest();
        break;
    case TCommTask::ctDisconnect:
        msg = DisconnectRequest(m_connectReply);
        break;
    case TCommTask::ctReadSetting:
        msg = ReadSettingRequest();
        break;
    case TCommTask::ctWriteSetting:
        msg = WriteSettingRequest(m_writeSetting);
        break;
    case TCommTask::ctStartMeasure:
        msg = LiveRequest(true);
        break;
    case TCommTask::ctStopMeasure:
        msg = LiveRequest(false);
        break;
    case TCommTask::ctDownload:
        msg = RecordRequest(m_record);
        break;
    }
    if (!SendMessage(msg)) {
        // The task is dropped; the commands come back so that the operator can act. A
        // download keeps the records it received, as when it fails.
        if (task == TCommTask::ctDownload)
            KeepReceivedRecords();
        m_comm.Task = TCommTask::ctIdle;
        m_out.TaskEnded(task, TTaskResult::NotSent);
        return false;
    }
    return true;
}

// ---- Task state

bool LinkController::IsIdle()
{
    if (m_comm.Task == TCommTask::ctIdle)
        return true;
    Notify(Notice::TaskBusy);
    return false;
}

bool LinkController::LinkIdle()
{
    NoticeScope scope(*this);
    return IsIdle();
}

void LinkController::EndTaskStatus()
{
    m_comm.Task = TCommTask::ctIdle;
    m_comm.RetryCount = 0;
}

void LinkController::ShowConnected()
{
    m_comm.Task = TCommTask::ctIdle;
    m_comm.Connected = true;
    m_comm.RetryCount = 0;
}

void LinkController::ShowMeasureStopped()
{
    m_comm.Task = TCommTask::ctIdle;
}

void LinkController::ShowDisconnected()
{
    m_comm.Task = TCommTask::ctIdle;
    m_comm.Connected = false;
}

void LinkController::TaskFailed()
{
    if (m_comm.Task == TCommTask::ctIdle || m_comm.Task == TCommTask::ctMeasuring)
        return;
    if (m_comm.RetryCount < kMaxResends) {
        ResendLast();
        ++m_comm.RetryCount;
        m_out.ActivityChanged(kRetryingText);
        return;
    }
    m_timer.Disarm();
    const TCommTask task = m_comm.Task;
    FailureAction(task);
    m_comm.Task = TCommTask::ctIdle;
    m_comm.RetryCount = 0;
    m_out.TaskEnded(task, TTaskResult::Failed);
}

void LinkController::FailureAction(TCommTask task)
{
    switch (task) {
    case TCommTask::ctConnect:
        Notify(Notice::NoInstrument);
        ClosePort();
        break;
    case TCommTask::ctDisconnect:
        ClosePort();
        ShowDisconnected();
        break;
    case TCommTask::ctReadSetting:
    case TCommTask::ctWriteSetting:
        Notify(Notice::RemoteCommError);
        break;
    case TCommTask::ctStartMeasure:
    case TCommTask::ctStopMeasure:
        Notify(Notice::MeasureCommFailed);
        ShowMeasureStopped();
        break;
    case TCommTask::ctDownload:
        Notify(Notice::DownloadFailed);
        KeepReceivedRecords();
        break;
    case TCommTask::ctIdle:
    case TCommTask::ctMeasuring:
        break;
    }
}

// ---- Replies

void LinkController::HandleReply(uint8_t decodeResult, const TCommReply &reply)
{
    if (decodeResult != 0) {
        TaskFailed();
        return;
    }
    const TCommTask task = m_comm.Task;
    switch (reply.Cmd) {
    case kCmdConnect:
        if (task == TCommTask::ctConnect && IsConnectReply(reply)) {
            std::copy_n(reply.Data.begin(), m_connectReply.size(), m_connectReply.begin());
            ShowConnected();
            m_out.TaskEnded(TCommTask::ctConnect, TTaskResult::Succeeded);
            return;
        }
        break;
    case kCmdDisconnect:
        if (task == TCommTask::ctDisconnect || task == TCommTask::ctIdle) {
            m_comm.Task = TCommTask::ctIdle;
            ClosePort();
            ShowDisconnected();
            m_out.TaskEnded(TCommTask::ctDisconnect, TTaskResult::Succeeded);
            return;
        }
        break;
    case kCmdReadSetting:
        if (task == TCommTask::ctReadSetting && DecodeSetting(reply, m_state.CurSetting)) {
            m_out.SettingRead(m_state.CurSetting);
            m_comm.RetryCount = 0;
            m_comm.Task = TCommTask::ctIdle;
            StartTask(TCommTask::ctStartMeasure);
            return;
        }
        break;
    case kCmdWriteSetting:
        if (task == TCommTask::ctWriteSetting) {
            // Not cleared here: resends spent on the write count against the next request.
            m_comm.Task = TCommTask::ctIdle;
            m_out.TaskEnded(TCommTask::ctWriteSetting, TTaskResult::Succeeded);
            return;
        }
        if (task == TCommTask::ctStartMeasure) {
            m_comm.Task = TCommTask::ctMeasuring;
            m_out.TaskEnded(TCommTask::ctStartMeasure, TTaskResult::Succeeded);
            return;
        }
        if (task == TCommTask::ctStopMeasure) {
            ShowMeasureStopped();
            m_out.TaskEnded(TCommTask::ctStopMeasure, TTaskResult::Succeeded);
            return;
        }
        break;
    case kCmdRecord:
        if (task == TCommTask::ctMeasuring) {
            if (!AcceptLiveGroup(reply))
                Notify(Notice::TransmitFailed);
            return;
        }
        if (task == TCommTask::ctDownload && AcceptFileRecord(reply))
            return;
        break;
    default:
        break;
    }
    TaskFailed();
}

bool LinkController::AcceptLiveGroup(const TCommReply &reply)
{
    if (!IsLiveRecord(reply))
        return false;
    TDataGroup group;
    StoreLiveGroup(reply, m_state.CurSetting, group);
    // The buffer's own append refuses the 1501st group.
    GroupBuffer &buffer = m_state.Buffer;
    if (!buffer.Append(group, TGroupOrigin::Live)) {
        StopLiveBufferFull();
        return true;
    }
    buffer.PutOnShow(buffer.Count());
    m_out.GroupsChanged(TGroupsChange::LiveGroup);
    // The instrument would go on sending groups that are lost, each with its notice.
    if (buffer.Full())
        StopLiveBufferFull();
    return true;
}

void LinkController::StopLiveBufferFull()
{
    Notify(Notice::BufferFull);
    m_out.GroupsChanged(TGroupsChange::Full);
    m_out.TaskStarted(TCommTask::ctStopMeasure);
    StartTask(TCommTask::ctStopMeasure);
}

bool LinkController::AcceptFileRecord(const TCommReply &reply)
{
    GroupBuffer &buffer = m_state.Buffer;
    if (m_record == 0) {
        if (!IsFileHeader(reply))
            return false;
        // The buffer holds 1500 groups: a longer file is downloaded up to record 1500.
        m_groupsLeft = buffer.AnnounceDownload(FileRecordCount(reply));
    } else {
        if (!IsFileRecord(reply, m_record, buffer.Count()))
            return false;
        TDataGroup record;
        if (StoreFileGroup(reply, record) == 0 || !buffer.FillDownloadSlot(m_record, record))
            return false;
    }
    ++m_record;
    if (m_record <= buffer.Count()) {
        m_out.GroupsChanged(TGroupsChange::Downloaded);
        StartTask(TCommTask::ctDownload);
        return true;
    }
    m_record = 0;
    EndTaskStatus();
    buffer.EndDownload(buffer.Count());
    if (buffer.Count() == 0) {
        buffer.PutOnShow(0);
        Notify(Notice::NoDataFile);
    } else {
        buffer.PutOnShow(1);
        Notify(Notice::DownloadSucceeded);
        if (m_groupsLeft > 0)
            Notify(Notice::GroupsLeftInInstrument, std::to_string(m_groupsLeft));
    }
    m_out.TaskEnded(TCommTask::ctDownload, TTaskResult::Succeeded);
    return true;
}

bool LinkController::IsLateDuplicate(const TCommReply &reply) const
{
    // Only the download asks the same command again and again: once the header is in, the
    // header and every record before the awaited one have been answered.
    if (m_comm.Task != TCommTask::ctDownload || m_record == 0 || reply.Cmd != kCmdRecord)
        return false;
    if (IsFileHeader(reply))
        return true;
    if (reply.Data[0] != kRecordFile || reply.Len <= 3)
        return false;
    const uint16_t number = FileRecordNumber(reply);
    return number >= 1 && number < m_record;
}

void LinkController::KeepReceivedRecords()
{
    const uint16_t received = m_record == 0 ? 0 : uint16_t(m_record - 1);
    m_record = 0;
    EndTaskStatus();
    GroupBuffer &buffer = m_state.Buffer;
    buffer.EndDownload(received);
    buffer.PutOnShow(buffer.Count() >= 1 ? 1 : 0);
}

// ---- Events

void LinkController::FrameReceived(std::string_view text)
{
    NoticeScope scope(*this);
    Log(TLinkEvent::Received, text);
    // A closed port delivers nothing; a frame handed in after the close is stale.
    if (!m_comm.PortOpen)
        return;
    TCommReply reply;
    const uint8_t decodeResult = DecodeFrame(reply, text);
    // A late second answer (the instrument answering a resent request too, or repeating itself)
    // is no reply to the request under way: it neither counts as a bad reply nor touches the
    // reply timer, so a real silence still ends in a resend at the usual moment.
    if (decodeResult == 0 && IsLateDuplicate(reply))
        return;
    m_timer.Disarm();
    HandleReply(decodeResult, reply);
}

void LinkController::ReplyTimedOut()
{
    NoticeScope scope(*this);
    Log(TLinkEvent::TimedOut);
    TaskFailed();
}

void LinkController::PortErrorOccurred(std::string_view text)
{
    Log(TLinkEvent::PortError, text);
}

void LinkController::PortLost()
{
    NoticeScope scope(*this);
    if (!m_comm.PortOpen)
        return;
    // No resends on a dead port: the task ends at once and keeps whatever it received. Its
    // own message is left out; the operator is told of the lost connection instead.
    const TCommTask task = m_comm.Task;
    Log(TLinkEvent::Lost, m_comm.PortName);
    m_timer.Disarm();
    if (task == TCommTask::ctDownload)
        KeepReceivedRecords();
    ClosePort();
    m_comm.RetryCount = 0;
    ShowDisconnected();
    m_out.TaskEnded(task, TTaskResult::PortLost);
    Notify(Notice::ConnectionLost, m_comm.PortName);
}

// ---- Commands

bool LinkController::CommandConnect(const std::string &portName)
{
    NoticeScope scope(*this);
    if (m_comm.Connected || !IsIdle())
        return false;
    m_out.TaskStarted(TCommTask::ctConnect);
    if (!OpenPort(portName)) {
        m_out.TaskEnded(TCommTask::ctConnect, TTaskResult::NotOpened);
        return false;
    }
    return StartTask(TCommTask::ctConnect);
}

bool LinkController::CommandDisconnect()
{
    NoticeScope scope(*this);
    if (!m_comm.Connected)
        return false;
    // Ends live measurement too; any other task runs to its end first, so that a download is
    // never cut off with records missing.
    if (m_comm.Task != TCommTask::ctIdle && m_comm.Task != TCommTask::ctMeasuring) {
        Notify(Notice::TaskBusy);
        return false;
    }
    m_out.TaskStarted(TCommTask::ctDisconnect);
    m_out.ActivityChanged(kDisconnectingText);
    return StartTask(TCommTask::ctDisconnect);
}

bool LinkController::CommandWriteSetting(const TTestSetting &setting)
{
    NoticeScope scope(*this);
    if (!m_comm.Connected || !IsIdle())
        return false;
    m_writeSetting = setting;
    m_out.TaskStarted(TCommTask::ctWriteSetting);
    return StartTask(TCommTask::ctWriteSetting);
}

bool LinkController::CommandStartStop()
{
    NoticeScope scope(*this);
    if (m_comm.Task == TCommTask::ctIdle) {
        if (!m_comm.Connected)
            return false;
        // Every live group would be dropped.
        if (m_state.Buffer.Full()) {
            Notify(Notice::BufferFull);
            return false;
        }
        m_out.TaskStarted(TCommTask::ctReadSetting);
        return StartTask(TCommTask::ctReadSetting);
    }
    if (m_comm.Task == TCommTask::ctMeasuring) {
        m_out.TaskStarted(TCommTask::ctStopMeasure);
        return StartTask(TCommTask::ctStopMeasure);
    }
    return false;
}

bool LinkController::CommandDownload()
{
    NoticeScope scope(*this);
    if (!m_comm.Connected || !IsIdle())
        return false;
    m_out.TaskStarted(TCommTask::ctDownload);
    m_state.Buffer.Clear();
    m_record = 0;
    m_groupsLeft = 0;
    m_out.GroupsChanged(TGroupsChange::Cleared);
    m_out.ActivityChanged(kDownloadingText);
    return StartTask(TCommTask::ctDownload);
}

void LinkController::CommandExit()
{
    NoticeScope scope(*this);
    if (m_comm.Connected) {
        // The disconnect request replaces whatever runs and gets a moment to leave the port;
        // nothing waits for its reply.
        if (StartTask(TCommTask::ctDisconnect))
            m_port.Drain(kExitDrainMs);
    }
    ClosePort();
    m_comm.Task = TCommTask::ctIdle;
    m_comm.Connected = false;
    m_record = 0;
}
