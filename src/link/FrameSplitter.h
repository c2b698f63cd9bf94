// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Cuts frames out of the bytes received from the instrument: each frame's text between ":"
// and CR LF is handed over without them. Bytes outside a frame are dropped, a ":" inside a
// frame starts a new one, and a frame that grows past kMaxFrameText characters without its
// CR LF is dropped, so a line that never ends costs a bounded amount of memory.

#include <cstddef>
#include <string>
#include <string_view>

class FrameSplitter
{
public:
    // Far above the longest frame text any length field can announce (255 + 6 characters).
    static constexpr std::size_t kMaxFrameText = 512;

    // Takes one received byte; true when it completed a frame, whose text Frame() then holds
    // until the next call.
    bool Put(char c);
    std::string_view Frame() const { return m_frame; }

    // Feeds a chunk of any size; onFrame(std::string_view text) is called for each frame it
    // completes, in order.
    template<class F>
    void Feed(std::string_view bytes, F &&onFrame)
    {
        for (char c : bytes) {
            if (Put(c))
                onFrame(Frame());
        }
    }

    // Forgets a frame begun but not ended (the port was closed).
    void Reset();
    bool InFrame() const { return m_inFrame; }

private:
    std::string m_text;  // the frame being received, after its ":"
    std::string m_frame; // the last completed frame
    bool m_inFrame = false;
};
