#pragma once

#include "CliIo.h"

#include <LinkInterfaces.h>
#include <MainState.h>

#include <QElapsedTimer>

#include <optional>
#include <vector>

class LinkController;

// The command line's side of the link: notices become lines on standard error, and a download
// shows its progress there (records done of total, estimated time left) when standard error
// is a terminal. The window's other state routines have nothing to show here.
class ConsoleLinkView : public LinkView
{
public:
    ConsoleLinkView(CliIo &io, const MainState &state);

    // The controller whose task the progress follows; set once it exists.
    void setController(const LinkController *controller) { m_controller = controller; }

    // Every notice shown so far, in order.
    const std::vector<Notice> &notices() const { return m_notices; }
    bool noticeShown(Notice notice) const;
    // The record count of the file header of the download, nothing before it arrived.
    std::optional<int> downloadTotal() const { return m_downloadTotal; }
    // Wipes the progress line, if one is shown, so that the next message starts clean.
    void endProgress();

    void ShowConnected() override { }
    void ShowDisconnected() override { }
    void ShowMeasuring() override { }
    void ShowMeasureStopped() override { }
    void DisableCommands() override { }
    void EnableCommands() override { }
    void UpdateGroupCounters() override;
    void ShowCurGroup() override { }
    void ShowSetting(const TTestSetting &) override { }
    void SetActivityText(std::string_view) override { }
    void ShowConnectingNotice() override { }
    void HideConnectingNotice() override { }
    void ShowNotice(Notice notice, std::string_view arg1 = {}, std::string_view arg2 = {}) override;

private:
    CliIo &m_io;
    const MainState &m_state;
    const LinkController *m_controller = nullptr;
    std::vector<Notice> m_notices;
    std::optional<int> m_downloadTotal;
    QElapsedTimer m_downloadClock; // from the header's arrival
    int m_clockStart = 0;          // records done when the clock started
    bool m_progressShown = false;
};

// A notice's text on one line: its line breaks become sentence breaks.
QString NoticeLine(Notice notice, std::string_view arg1 = {}, std::string_view arg2 = {});

// "1:05" for 65 seconds.
QString MinutesSeconds(qint64 seconds);
