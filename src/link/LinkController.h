#pragma once

// Public shape of the link controller, fixed so that the serial adapter, the window and the
// command line can be written against it. The implementation (and any private members) is
// the link's own.

#include "LinkInterfaces.h"

#include <MainState.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

struct TCommState
{
    std::string PortName;       // the system's name of the port, chosen in the port dialog
    bool PortOpen = false;
    std::array<char, 264> LastFrame{};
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
    LinkController(Port &port, ReplyTimer &timer, LinkView &view, MainState &state);

    const TCommState &CommState() const;
    const std::array<uint8_t, 6> &ConnectReply() const;

    // Event entry points: a frame's text between ":" and CR LF arrived; the reply timer ran
    // out; the port went away while open.
    void FrameReceived(std::string_view text);
    void ReplyTimedOut();
    void PortLost();

    // True when no task runs; otherwise tells the operator (Notice::TaskBusy).
    bool LinkIdle();

    // The link steps of the window's commands. Each checks what the command checks and
    // returns whether a task was started.
    bool CommandConnect(const std::string &portName); // after the port dialog's OK
    bool CommandDisconnect();
    bool CommandWriteSetting(); // after the test conditions dialog's OK, when connected
    bool CommandStartStop();    // START while idle, STOP while measuring
    bool CommandDownload();     // after the download notice, if one was shown
    void CommandExit();         // the main window closes
};
