// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Public shape of the link controller, fixed so that the serial adapter, the window and the
// command line can be written against it. The implementation (and any private members) is
// the link's own.

#include "CommandSet.h"
#include "FrameCodec.h"
#include "LinkInterfaces.h"
#include "LinkLog.h"

#include <MainState.h>
#include <Text.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// At most two resends: a request is sent three times before its task is given up.
inline constexpr uint8_t kMaxResends = 2;
// On exit, the time the disconnect request is given to leave the port before it is closed.
inline constexpr int kExitDrainMs = 200;

// Activity texts of the status bar written by the link; the window translates them under the
// context "LinkActivity".
inline constexpr std::string_view kRetryingText
        = QT_TRANSLATE_NOOP("LinkActivity", "  communication Error, Re-trying...");
inline constexpr std::string_view kDisconnectingText
        = QT_TRANSLATE_NOOP("LinkActivity", "  Disconnecting...");
inline constexpr std::string_view kDownloadingText
        = QT_TRANSLATE_NOOP("LinkActivity", "  Downloading instrument measurement data files...");

struct TCommState
{
    std::string PortName; // the system's name of the port, chosen in the port dialog
    bool PortOpen = false;
    std::array<char, 264> LastFrame {};
    uint16_t LastFrameLen = 0;
    uint8_t RetryCount = 0;
    TCommTask Task = TCommTask::ctIdle;
    bool Connected = false;
};

// Runs the dialogue with the instrument, one task at a time, with a reply timer and at most
// two resends of a request.
class LinkController
{
public:
    LinkController(Port &port, ReplyTimer &timer, LinkOutcomes &outcomes, MainState &state);

    const TCommState &CommState() const;
    const std::array<uint8_t, 6> &ConnectReply() const;

    // Event entry points: a frame's text between ":" and CR LF arrived; the reply timer ran
    // out; the port went away while open.
    void FrameReceived(std::string_view text);
    void ReplyTimedOut();
    void PortLost();
    // The port reported an error (the system's words); what it means for the link comes as
    // PortLost. Only recorded in the link log.
    void PortErrorOccurred(std::string_view text);

    // Where every frame sent and received is recorded with its task, and what happened to the
    // port; none by default.
    void SetLinkLog(LinkLog *log) { m_log = log; }

    // True when no task runs; otherwise tells the operator (Notice::TaskBusy).
    bool LinkIdle();

    // The link steps of the window's commands. Each checks what the command checks and
    // returns whether a task was started. Commands that need the instrument do nothing
    // without a connection; a command refused because a task runs shows Notice::TaskBusy.
    // Every notice is shown last, once the link's state is settled.
    //
    // Connect: opens the port and sends "A"; a port that cannot be opened is reported
    // (Notice::PortOpenFailed) and the commands come back.
    bool CommandConnect(const std::string &portName); // after the port dialog's OK
    // Disconnect: while idle or measuring (it also ends live measurement).
    bool CommandDisconnect();
    // Write: sends the test conditions the operator chose (the test conditions dialog's OK).
    bool CommandWriteSetting(const TTestSetting &setting);
    // START while idle, STOP while measuring. START is refused while the buffer is full
    // (Notice::BufferFull): nothing is sent.
    bool CommandStartStop();
    // Download: clears the buffer, updates the counters and asks for the file header; the
    // window blanks its readouts and chart with the buffer.
    bool CommandDownload(); // after the download notice, if one was shown
    // The record of the instrument's file a download is fetching (1 = the first record), 0
    // before the file's header is in and when no download runs.
    uint16_t DownloadRecord() const { return m_record; }
    // Exit: when connected, the disconnect request gets kExitDrainMs to leave the port; then
    // the port is closed. The view is not called.
    void CommandExit(); // the main window closes

private:
    // Shows the notices queued by an entry point once its state is settled.
    class NoticeScope;
    struct PendingNotice
    {
        Notice Id;
        std::string Arg1;
        std::string Arg2;
    };

    bool OpenPort(const std::string &name);
    void ClosePort();
    void ResetLink();
    bool StartTask(TCommTask task);
    bool SendMessage(const TCommMessage &msg);
    void ResendLast();
    bool IsIdle(); // LinkIdle without showing its notice at once
    void TaskFailed();
    void FailureAction(TCommTask task);
    // A decoded frame (decodeResult as DecodeFrame gives it) acted on by the running task.
    void HandleReply(uint8_t decodeResult, const TCommReply &reply);
    // A second answer to a request of the download that was answered already.
    bool IsLateDuplicate(const TCommReply &reply) const;
    void EndTaskStatus();
    bool AcceptLiveGroup(const TCommReply &reply);
    // The buffer holds no more live groups: tells the operator once and switches live
    // transmission off as STOP does.
    void StopLiveBufferFull();
    bool AcceptFileRecord(const TCommReply &reply);
    void KeepReceivedRecords(); // a download that ends early keeps what came
    // The link state that the outcomes below report: connected, disconnected, stopped.
    void ShowConnected();
    void ShowDisconnected();
    void ShowMeasureStopped();
    void Notify(Notice notice, std::string_view arg1 = {}, std::string_view arg2 = {});
    void FlushNotices();
    void Log(TLinkEvent event, std::string_view text = {});

    Port &m_port;
    ReplyTimer &m_timer;
    LinkOutcomes &m_out;
    MainState &m_state;
    TCommState m_comm;
    TConnectReply m_connectReply {};
    TTestSetting m_writeSetting; // what the write command sends
    uint16_t m_groupsLeft = 0;   // records of the file header beyond the buffer's 1500
    // The record of the instrument's file the download fetches next; 0 while it waits for the
    // file's header (and when no download runs).
    uint16_t m_record = 0;
    std::vector<PendingNotice> m_pending;
    LinkLog *m_log = nullptr;
};
