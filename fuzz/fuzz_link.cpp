// SPDX-License-Identifier: GPL-3.0-or-later
// The link controller wired to the test fakes, fed an arbitrary sequence of events: frame
// texts (raw bytes or well-formed replies of every kind), reply timer expiries, the
// operator's commands, the loss of the port and a port that cannot be opened. After every
// event the controller's state must stay within its bounds.

#include <fakes/LinkRig.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Stops the run, naming the condition that failed.
void fail(const char *condition, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, line, condition);
    std::abort();
}
#define check(condition) ((condition) ? void(0) : fail(#condition, __LINE__))

// Reads the fuzzer's bytes one decision at a time; zeros once they run out.
class Input
{
public:
    Input(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    { }
    bool done() const { return m_pos >= m_size; }
    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint16_t word()
    {
        const uint16_t low = byte();
        return uint16_t(low | (byte() << 8));
    }
    std::string bytes(size_t n)
    {
        std::string s;
        while (n-- > 0 && !done())
            s += char(byte());
        return s;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

bool awaitsReply(TCommTask task)
{
    return task != TCommTask::ctIdle && task != TCommTask::ctMeasuring;
}

void checkInvariants(const LinkRig &rig)
{
    const MainState &s = *rig.state;
    const TCommState &comm = rig.comm();
    check(s.Buffer.Count() <= kMaxGroups);
    for (uint16_t g = 1; g <= s.Buffer.Count(); ++g)
        check(s.Buffer.Group(g).Count <= kMaxValues);
    check(s.Buffer.ShownGroup().Count <= kMaxValues);
    check(s.Buffer.Shown() <= s.Buffer.Count());
    if (comm.Task == TCommTask::ctDownload)
        check(rig.link.DownloadRecord() <= kMaxGroups + 1);
    else
        check(rig.link.DownloadRecord() == 0);
    check(comm.RetryCount <= kMaxResends);
    check(comm.LastFrameLen <= kMaxRequestFrame);
    // One reply timer, armed exactly while a request waits for its reply: armed in any other
    // state it would fire into a task that never asked; disarmed while waiting, the task
    // would hang.
    check(rig.timer.armed == (comm.PortOpen && awaitsReply(comm.Task)));
    check(!comm.Connected || comm.PortOpen);
    check(comm.PortOpen == rig.port.open);
    for (const std::string &w : rig.port.written)
        check(w.size() <= kMaxRequestFrame);
}

std::vector<uint8_t> dataBytes(Input &in, size_t n)
{
    std::vector<uint8_t> d;
    for (size_t i = 0; i < n; ++i)
        d.push_back(in.byte());
    return d;
}

// A well-formed reply of a kind the input chooses, with contents it chooses.
std::string wellFormedReply(Input &in, const LinkRig &rig)
{
    switch (in.byte() % 9) {
    case 0:
        return wire::text('A', dataBytes(in, 6));
    case 1:
        return wire::text('B', {});
    case 2:
        return wire::text('C', dataBytes(in, 7));
    case 3:
        return wire::text('D', dataBytes(in, in.byte() % 3));
    case 4: {
        std::vector<uint8_t> d {0, 0, 0};
        const unsigned n = in.byte() % 41;
        for (unsigned i = 0; i < n; ++i)
            wire::put16(d, in.word());
        return wire::text('Q', d);
    }
    case 5:
        return wire::fileHeader(in.word());
    case 6:
    case 7: {
        wire::FileRecord r;
        // Mostly the record asked for, so that downloads get far.
        r.number = (in.byte() & 3) != 0 ? rig.link.DownloadRecord() : in.word();
        r.tenths.clear();
        const unsigned n = in.byte() % 41;
        for (unsigned i = 0; i < n; ++i)
            r.tenths.push_back(in.word());
        r.month = in.byte();
        r.day = in.byte();
        r.year = in.byte();
        r.dev = in.byte();
        r.dir = in.byte();
        r.mat = in.byte();
        r.hs = in.byte();
        return wire::fileRecord(r);
    }
    default: {
        // Any command and length field with a correct checksum.
        const uint8_t cmd = in.byte();
        return wire::text(cmd, dataBytes(in, in.byte() % 90));
    }
    }
}

void command(Input &in, LinkRig &rig)
{
    switch (in.byte() % 7) {
    case 0:
        rig.link.CommandConnect(LinkRig::kPortName);
        break;
    case 1:
        rig.link.CommandDisconnect();
        break;
    case 2:
        rig.link.CommandWriteSetting(rig.state->CurSetting);
        break;
    case 3:
        rig.link.CommandStartStop();
        break;
    case 4:
        rig.link.CommandDownload();
        break;
    case 5:
        rig.link.CommandExit();
        break;
    default:
        rig.link.LinkIdle();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    LinkRig rig;
    int events = 0;
    while (!in.done() && events++ < 4000) {
        switch (in.byte() % 10) {
        case 0:
        case 1:
            rig.feed(in.bytes(in.byte()));
            break;
        case 2:
        case 3:
        case 4:
            rig.feed(wellFormedReply(in, rig));
            break;
        case 5:
            rig.expire();
            break;
        case 6:
            command(in, rig);
            break;
        case 7:
            rig.link.PortLost();
            break;
        case 8: {
            // The same well-formed reply many times: live groups up to a full buffer, or
            // the records of a long file one after the other.
            const std::string text = wellFormedReply(in, rig);
            const int times = 1 + in.byte() * 8;
            for (int i = 0; i < times; ++i) {
                rig.feed(text);
                checkInvariants(rig);
            }
            break;
        }
        default: {
            // The port's side: the next open fails, the output buffer is nearly full, or a
            // notice's modal loop lets a timeout through.
            const uint8_t b = in.byte();
            rig.port.openResult.Error
                    = (b & 1) ? PortOpenError::PermissionDenied : PortOpenError::None;
            rig.port.outputFree = (b & 2) ? 4 : 4096;
            if (b & 4)
                rig.view.whileNoticeOpen = [&rig](const RecordingLinkView::Shown &) {
                    rig.expire();
                };
            else
                rig.view.whileNoticeOpen = nullptr;
            break;
        }
        }
        checkInvariants(rig);
        // Keep the fakes' records from growing without bound over a long sequence.
        if (rig.port.written.size() > 64)
            rig.forget();
    }
    return 0;
}
