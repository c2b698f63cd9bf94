// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Records.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

// The three outside parties of the link controller. The controller receives them in its
// constructor and never calls Qt, the port or the window in any other way: src/serial
// implements Port and ReplyTimer, src/ui implements LinkView, the tests implement fakes.

// Why a port could not be opened.
enum class PortOpenError {
    None,
    NotFound,         // no such device
    PermissionDenied, // no access to the device, or another program holds it
    Other,
};

struct PortOpenResult
{
    PortOpenError Error = PortOpenError::None;
    std::string Reason; // the system's own words, for the operator

    bool ok() const { return Error == PortOpenError::None; }
};

// The serial line to the instrument: 9600 baud, 8N1, no flow control, DTR and RTS on.
// Received frames, the loss of the port and reply timeouts come back as calls of the
// controller's event entry points (FrameReceived, PortLost, ReplyTimedOut).
class Port
{
public:
    virtual ~Port() = default;
    // Opens the port by the system's name ("COM3", "/dev/ttyUSB0", a pty path) and starts
    // cutting frames from what it receives.
    virtual PortOpenResult Open(const std::string &name) = 0;
    // Stops frame delivery, drops unread input, and closes. Output already written is not
    // dropped: it still leaves the port.
    virtual void Close() = 0;
    // Free bytes in the output buffer.
    virtual std::size_t OutputFree() const = 0;
    // Queues bytes for sending, in order.
    virtual void Write(std::string_view bytes) = 0;
    // Waits at most timeoutMs until the output written has left the port for the line (used on
    // exit only).
    virtual void Drain(int timeoutMs) = 0;
};

// Reply timeout for every request: 91 ticks of 55 ms.
inline constexpr int kReplyTicks = 91;
inline constexpr std::chrono::milliseconds kTick {55};
inline constexpr std::chrono::milliseconds kReplyTimeout = kReplyTicks * kTick; // 5005 ms

// The reply timer: one expiry 91 ticks of 55 ms (5.0 s) after arming; arming again
// restarts it, disarming cancels it.
class ReplyTimer
{
public:
    virtual ~ReplyTimer() = default;
    virtual void Arm() = 0;
    virtual void Disarm() = 0;
};

// Operator notices of the link: one id per message. NoticeText gives each its caption,
// text and icon; the window turns them into message boxes, the command line into lines on
// standard error.
enum class Notice {
    NoInstrument,           // "No instrument detected at the specified port"
    RemoteCommError,        // "Communication ERROR with remote device.\r\nPlease check."
    MeasureCommFailed,      // "Communication failed\r\nPlease check the connection"
    PortNotOpen,            // "Comm port Error.\r\nPlease reset it."
    TaskBusy,               // "Last Comm task does not over.\r\nPlease waiting."
    TransmitFailed,         // "Data transmitting failed"
    BufferFull,             // "Data buffer is full. Please SAVE or CLEAR at first"
    NoDataFile,             // "No data file is stored in the instrument"
    DownloadSucceeded,      // "The measurement data file stored in the instrument is ..."
    DownloadFailed,         // "File download failed\r\nPlease try again"
    GroupsLeftInInstrument, // header announced more than 1500 records (%1 = groups left)
    PortOpenFailed,         // the port could not be opened (%1 = port, %2 = reason)
    ConnectionLost,         // "Connection to %1 lost" (%1 = port)
};

enum class NoticeIcon { Error, Warning, Information };

struct NoticeWording
{
    std::string_view Caption;
    std::string_view Text; // may hold %1 and %2, replaced by the notice's arguments
    NoticeIcon Icon;
};

// The link's tasks: at most one runs at a time.
enum class TCommTask : uint8_t {
    ctIdle = 0,
    ctConnect = 1,
    ctDisconnect = 2,
    ctReadSetting = 3,
    ctWriteSetting = 4,
    ctStartMeasure = 5,
    ctStopMeasure = 6,
    ctMeasuring = 7,
    ctDownload = 8,
};

// How a task ended.
enum class TTaskResult : uint8_t {
    Succeeded,
    Failed,    // its request went unanswered or was answered wrongly three times
    PortLost,  // the port went away while the task ran (or while none did)
    NotOpened, // the port could not be opened (connect)
    NotSent,   // the port was not open when the request was to be sent
};

// What changed in the buffer.
enum class TGroupsChange : uint8_t {
    LiveGroup,  // a live group was appended and is on show
    Cleared,    // the download emptied the buffer before asking for the file's header
    Downloaded, // the download read the file's header or stored a record: records
                // 1..DownloadRecord() - 1 are in the buffer, DownloadRecord() is fetched next
    Full,       // live groups filled the buffer: live transmission is being switched off (the
                // stop task follows, and Notice::BufferFull once)
};

// What the link reports to its front end (the window, the command line): what happened, never
// how to show it. The buffer, the group on show and the test conditions are in MainState,
// changed through the buffer's commands before the outcome is reported. Every notice comes after
// the outcomes of the same event, once the link's state is settled.
class LinkOutcomes
{
public:
    virtual ~LinkOutcomes() = default;
    // A command started a task; the commands stay off until it ends.
    virtual void TaskStarted(TCommTask task) = 0;
    // The activity the link is busy with, for the status bar (two blanks first); empty: none.
    virtual void ActivityChanged(std::string_view text) = 0;
    // The instrument's test conditions were read (now CurSetting); live transmission is being
    // switched on.
    virtual void SettingRead(const TTestSetting &setting) = 0;
    virtual void GroupsChanged(TGroupsChange change) = 0;
    // A task ended. After a download the first group is on show when any was received.
    // Measuring goes on after a successful start until a stop, a disconnect or a lost port.
    virtual void TaskEnded(TCommTask task, TTaskResult result) = 0;
    // A notice for the operator; frames and timeouts may be handled while it is shown.
    virtual void ShowNotice(Notice notice, std::string_view arg1, std::string_view arg2) = 0;
};

// The window's side of the link: its state routines and its notices. The effects of these
// routines on the link state (ShowConnected sets the task idle, connected and the retry count
// to 0, ...) are the controller's and happen before it calls them.
class LinkView
{
public:
    virtual ~LinkView() = default;
    virtual void ShowConnected() = 0;
    virtual void ShowDisconnected() = 0;
    virtual void ShowMeasuring() = 0;
    virtual void ShowMeasureStopped() = 0;
    virtual void DisableCommands() = 0;
    virtual void EnableCommands() = 0;
    // The group counters: the group on show (the record fetched while a download runs) and the
    // groups held.
    virtual void UpdateGroupCounters() = 0;
    // The instrument's test conditions as just read (CurSetting), told apart from the labels
    // of the group on show.
    virtual void ShowInstrumentSetting(const TTestSetting &setting) = 0;
    // The activity panel of the status bar; empty clears it.
    virtual void SetActivityText(std::string_view text) = 0;
    virtual void ShowConnectingNotice() = 0;
    virtual void HideConnectingNotice() = 0;
    // A modal notice; frames and timeouts may be handled while it is open.
    virtual void ShowNotice(Notice notice, std::string_view arg1 = {}, std::string_view arg2 = {})
            = 0;
};
