// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CliIo.h"

#include <LinkInterfaces.h>

#include <QElapsedTimer>

#include <optional>
#include <vector>

// The link's lines on the console: notices become lines on standard error, and a download
// shows its progress there (records done of total, estimated time left) when standard error
// is a terminal.
class ConsoleLinkView
{
public:
    explicit ConsoleLinkView(CliIo &io);

    bool noticeShown(Notice notice) const;
    // Wipes the progress line, if one is shown, so that the next message starts clean.
    void endProgress();

    void showNotice(Notice notice, std::string_view arg1, std::string_view arg2);
    // A download has `done` of the `total` records the buffer keeps of the file.
    void showDownloadProgress(int done, int total);

private:
    CliIo &m_io;
    std::vector<Notice> m_notices; // every notice shown so far, in order
    std::optional<int> m_downloadTotal;
    QElapsedTimer m_downloadClock; // from the header's arrival
    int m_clockStart = 0;          // records done when the clock started
    bool m_progressShown = false;
};

// A notice's text on one line: its line breaks become sentence breaks.
QString NoticeLine(Notice notice, std::string_view arg1 = {}, std::string_view arg2 = {});

// "1:05" for 65 seconds.
QString MinutesSeconds(qint64 seconds);
