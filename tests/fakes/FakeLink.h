// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Fakes of the link's three outside parties, for tests: a port that records what is written,
// a reply timer the test expires by hand, and a window that records every routine called.
// Plain C++: usable with or without Qt.

#include <CurrentGroup.h>
#include <LinkInterfaces.h>
#include <MainState.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Records every frame written, in order, and every open, drain and close in events.
class FakePort : public Port
{
public:
    std::vector<std::string> written; // each Write, as given
    std::vector<std::string> events;  // "open <name>", "write", "drain <ms>", "close"
    PortOpenResult openResult;        // what the next Open returns
    std::size_t outputFree = 4096;    // what OutputFree reports
    bool open = false;
    std::string name;
    int closeCount = 0;
    int drainMs = -1; // timeout of the last Drain, -1 if none

    PortOpenResult Open(const std::string &portName) override
    {
        events.push_back("open " + portName);
        name = portName;
        open = openResult.ok();
        return openResult;
    }
    void Close() override
    {
        events.push_back("close");
        open = false;
        ++closeCount;
    }
    std::size_t OutputFree() const override { return outputFree; }
    void Write(std::string_view bytes) override
    {
        events.push_back("write");
        written.emplace_back(bytes);
    }
    void Drain(int timeoutMs) override
    {
        events.push_back("drain " + std::to_string(timeoutMs));
        drainMs = timeoutMs;
    }

    std::string lastWritten() const { return written.empty() ? std::string() : written.back(); }
};

// Counts arms and disarms, on a clock of its own that only the test moves. The test expires it
// with Expire(), which runs onExpire (usually the controller's ReplyTimedOut) as the real
// timer's single shot would, or lets time pass with Advance(), which expires it at its moment.
class FakeReplyTimer : public ReplyTimer
{
public:
    int arms = 0;
    int disarms = 0;
    bool armed = false;
    std::chrono::milliseconds now {0};       // the fake clock
    std::chrono::milliseconds expiresAt {0}; // when armed: the moment of its expiry
    std::function<void()> onExpire;

    // False, doing nothing, when the timer is not armed.
    bool Expire()
    {
        if (!armed)
            return false;
        armed = false;
        if (onExpire)
            onExpire();
        return true;
    }

    // Moves the clock on by step; the timer expires at its moment on the way (again, when the
    // expiry arms it anew).
    void Advance(std::chrono::milliseconds step)
    {
        const std::chrono::milliseconds until = now + step;
        while (armed && expiresAt <= until) {
            now = expiresAt;
            Expire();
        }
        now = until;
    }

    void Arm() override
    {
        ++arms;
        armed = true;
        expiresAt = now + kReplyTimeout;
    }
    void Disarm() override
    {
        ++disarms;
        armed = false;
    }
};

// Records every routine the link's outcomes call (through LinkViewAdapter), the activity texts
// and the notices; listening to a buffer (listen()), also what the buffer told, by the event's
// name, and the group on show with its conditions at each ShownGroupChanged that has one.
class RecordingLinkView : public LinkView, public BufferEvents
{
public:
    struct Shown
    {
        Notice Id;
        std::string Arg1;
        std::string Arg2;
    };

    MainState *state = nullptr;
    std::vector<std::string> calls; // routine names in order, e.g. "ShowConnected", "ShowNotice"
    std::vector<std::string> activityTexts;
    std::string activityText; // the text the status bar would show now
    std::vector<Shown> notices;
    std::vector<uint16_t> shownGroups;            // the group on show at each ShownGroupChanged
    std::vector<TTestSetting> shownSettings;      // its conditions then
    std::vector<TTestSetting> instrumentSettings; // at each ShowInstrumentSetting
    // Runs while a notice is "open", e.g. to feed a frame as a modal loop would.
    std::function<void(const Shown &)> whileNoticeOpen;

    void ShowConnected() override { calls.emplace_back("ShowConnected"); }
    void ShowDisconnected() override { calls.emplace_back("ShowDisconnected"); }
    void ShowMeasuring() override { calls.emplace_back("ShowMeasuring"); }
    void ShowMeasureStopped() override { calls.emplace_back("ShowMeasureStopped"); }
    void DisableCommands() override { calls.emplace_back("DisableCommands"); }
    void EnableCommands() override { calls.emplace_back("EnableCommands"); }
    void UpdateGroupCounters() override { calls.emplace_back("UpdateGroupCounters"); }
    // Listens to the state's buffer from now on.
    void listen(MainState &buffered)
    {
        state = &buffered;
        buffered.Buffer.AddListener(*this);
    }
    void GroupsEntered(uint16_t, uint16_t, TGroupOrigin) override
    {
        calls.emplace_back("GroupsEntered");
    }
    void DownloadAnnounced() override { calls.emplace_back("DownloadAnnounced"); }
    void DownloadEnded() override { calls.emplace_back("DownloadEnded"); }
    void SavedStatesChanged() override { calls.emplace_back("SavedStatesChanged"); }
    void Cleared() override { calls.emplace_back("Cleared"); }
    void GroupTakenOut(uint16_t) override { calls.emplace_back("GroupTakenOut"); }
    // The group the window would draw, and the conditions its labels would show.
    void ShownGroupChanged() override
    {
        calls.emplace_back("ShownGroupChanged");
        if (state && state->Buffer.Shown() > 0) {
            shownGroups.push_back(state->Buffer.Shown());
            shownSettings.push_back(state->Buffer.ShownGroup().Setting);
        }
    }
    void ShowInstrumentSetting(const TTestSetting &setting) override
    {
        calls.emplace_back("ShowInstrumentSetting");
        instrumentSettings.push_back(setting);
    }
    void SetActivityText(std::string_view text) override
    {
        calls.emplace_back("SetActivityText");
        activityText = std::string(text);
        activityTexts.push_back(activityText);
    }
    void ShowConnectingNotice() override { calls.emplace_back("ShowConnectingNotice"); }
    void HideConnectingNotice() override { calls.emplace_back("HideConnectingNotice"); }
    void ShowNotice(Notice notice, std::string_view arg1, std::string_view arg2) override
    {
        calls.emplace_back("ShowNotice");
        notices.push_back({notice, std::string(arg1), std::string(arg2)});
        if (whileNoticeOpen) {
            const Shown shown = notices.back();
            whileNoticeOpen(shown);
        }
    }

    int count(std::string_view routine) const
    {
        int n = 0;
        for (const std::string &c : calls)
            n += c == routine ? 1 : 0;
        return n;
    }
    bool called(std::string_view routine) const { return count(routine) > 0; }
    void clear()
    {
        calls.clear();
        activityTexts.clear();
        notices.clear();
        shownGroups.clear();
        shownSettings.clear();
        instrumentSettings.clear();
    }
};
