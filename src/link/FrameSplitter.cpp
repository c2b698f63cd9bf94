// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrameSplitter.h"

bool FrameSplitter::Put(char c)
{
    if (c == ':') {
        m_text.clear();
        m_inFrame = true;
        return false;
    }
    if (!m_inFrame)
        return false;
    if (c == '\n' && !m_text.empty() && m_text.back() == '\r') {
        m_text.pop_back();
        m_frame.swap(m_text);
        m_text.clear();
        m_inFrame = false;
        return true;
    }
    // Room for the frame text and the CR that may end it.
    if (m_text.size() >= kMaxFrameText + 1) {
        Reset();
        return false;
    }
    m_text.push_back(c);
    return false;
}

void FrameSplitter::Reset()
{
    m_text.clear();
    m_inFrame = false;
}
