// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A link controller wired to fakes, and builders of the instrument's reply frames written out
// from the wire format (checksum included) rather than taken from the codec under test.

#include "FakeLink.h"

#include <LinkController.h>
#include <LinkViewAdapter.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace wire {

inline std::string hex(const std::vector<uint8_t> &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The low byte of the sum of the characters, as two upper-case digits.
inline std::string checksum(const std::string &chars)
{
    unsigned sum = 0;
    for (unsigned char c : chars)
        sum += c;
    return hex({uint8_t(sum & 0xFF)});
}

// A frame's text between ":" and CR LF: Cmd, length field (2 x data bytes), data, checksum.
inline std::string text(uint8_t cmd, const std::vector<uint8_t> &data)
{
    const std::string body = hex({cmd, uint8_t(2 * data.size())}) + hex(data);
    return body + checksum(body);
}

// The whole frame as written to the line.
inline std::string frame(uint8_t cmd, const std::vector<uint8_t> &data)
{
    return ":" + text(cmd, data) + "\r\n";
}

inline void put16(std::vector<uint8_t> &data, unsigned v)
{
    data.push_back(uint8_t(v & 0xFF));
    data.push_back(uint8_t(v >> 8));
}

// The request for record k of the file.
inline std::string recordRequest(unsigned k)
{
    std::vector<uint8_t> data {1};
    put16(data, k);
    return frame('Q', data);
}

// A live record: kind 0, two unread bytes, then the values in tenths of HL.
inline std::string liveRecord(std::initializer_list<unsigned> tenths)
{
    std::vector<uint8_t> data {0, 0, 0};
    for (unsigned v : tenths)
        put16(data, v);
    return text('Q', data);
}

inline std::string liveRecordOf(unsigned count, unsigned tenths = 4000)
{
    std::vector<uint8_t> data {0, 0, 0};
    for (unsigned i = 0; i < count; ++i)
        put16(data, tenths + i);
    return text('Q', data);
}

inline std::string fileHeader(unsigned count)
{
    std::vector<uint8_t> data {1};
    put16(data, count);
    return text('Q', data);
}

struct FileRecord
{
    unsigned number = 1;
    std::vector<unsigned> tenths {4000, 4010, 4020};
    uint8_t month = 0x12, day = 0x31, year = 0x07; // BCD
    uint8_t dev = 0, dir = 0, mat = 0, hs = 1;
};

inline std::vector<uint8_t> fileRecordData(const FileRecord &r)
{
    std::vector<uint8_t> data {1};
    put16(data, r.number);
    put16(data, unsigned(r.tenths.size()));
    for (uint8_t b : {r.month, uint8_t(0), r.day, uint8_t(0), r.year, uint8_t(0)})
        data.push_back(b);
    for (uint8_t code : {r.dev, r.dir, r.mat, r.hs})
        put16(data, code);
    put16(data, 0);
    for (unsigned v : r.tenths)
        put16(data, v);
    return data;
}

inline std::string fileRecord(const FileRecord &r)
{
    return text('Q', fileRecordData(r));
}

inline std::string fileRecord(unsigned number)
{
    FileRecord r;
    r.number = number;
    r.tenths = {4000 + number, 4100 + number};
    return fileRecord(r);
}

} // namespace wire

// The controller with its fakes; the view loads the group on show like the window does.
struct LinkRig
{
    static constexpr const char *kPortName = "/dev/ttyUSB0";

    FakePort port;
    FakeReplyTimer timer;
    RecordingLinkView view;
    std::unique_ptr<MainState> state = std::make_unique<MainState>();
    // The link's outcomes reach the view through the window's own mapping.
    LinkViewAdapter outcomes {view};
    LinkController link {port, timer, outcomes, *state};

    LinkRig()
    {
        InitMainState(*state);
        view.listen(*state);
        timer.onExpire = [this] {
            link.ReplyTimedOut();
        };
    }

    const TCommState &comm() const { return link.CommState(); }

    void feed(const std::string &frameText) { link.FrameReceived(frameText); }
    bool expire() { return timer.Expire(); }

    // Connects with the given six-byte connect reply and forgets what was recorded so far.
    void connect(std::vector<uint8_t> connectReply = {1, 2, 3, 4, 5, 6})
    {
        link.CommandConnect(kPortName);
        feed(wire::text('A', connectReply));
        forget();
    }

    // Connected, then live transmission switched on.
    void measure()
    {
        connect();
        link.CommandStartStop();
        feed(wire::text('C', {0, 5, 1, 5, 2, 3, 0}));
        feed(wire::text('D', {}));
        forget();
    }

    void forget()
    {
        port.written.clear();
        port.events.clear();
        view.clear();
    }

    // How often frame was written since the last forget().
    int writes(const std::string &frame) const
    {
        int n = 0;
        for (const std::string &w : port.written)
            n += w == frame ? 1 : 0;
        return n;
    }
};
