// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated instrument's line: a pseudo-terminal in raw mode, the loop that reads the
// program's requests from it and writes the instrument's answers, live groups and faults.

#include "Instrument.h"
#include "SimOptions.h"

#include <FrameSplitter.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <random>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// 10 bits a character (start, 8 data, stop) at 9600 baud.
constexpr auto kCharTime = std::chrono::nanoseconds(10'000'000'000LL / 9600);
// How long the loop sleeps at most, so that it notices its parent ending.
constexpr auto kLongestWait = 200ms;
// Live groups are dropped while this many pieces wait for the line.
constexpr std::size_t kMostPiecesWaiting = 64;

int g_signalPipe[2] = {-1, -1};

void onSignal(int signal)
{
    const char code = signal == SIGUSR1 ? 'B' : 'X';
    const int saved = errno;
    [[maybe_unused]] const ssize_t n = write(g_signalPipe[1], &code, 1);
    errno = saved;
}

// The bytes waiting for the line, sent in pieces and at the pace the options ask for.
class LineWriter
{
public:
    explicit LineWriter(const SimOptions &options)
        : m_options(options)
    { }

    void Queue(std::string bytes, bool frame)
    {
        if (m_queue.empty())
            m_lineFreeAt = std::max(m_lineFreeAt, Clock::now());
        m_queue.push_back({std::move(bytes), frame});
    }

    bool Empty() const { return m_queue.empty(); }
    std::size_t Pieces() const { return m_queue.size(); }
    int FramesSent() const { return m_framesSent; }
    long long CharsSent() const { return m_charsSent; }

    // When the next piece is due, if anything waits.
    std::optional<Clock::time_point> NextDue() const
    {
        if (m_queue.empty() || m_blocked)
            return std::nullopt;
        // At 9600 baud a character is through once its ten bits are.
        return m_options.Pace ? m_lineFreeAt + kCharTime : m_lineFreeAt;
    }
    bool Blocked() const { return m_blocked; }

    // Writes what is due by now; stops at the end of each frame so that frames are counted
    // as they leave.
    void Pump(int fd, Clock::time_point now)
    {
        m_blocked = false;
        while (!m_queue.empty() && now >= m_lineFreeAt) {
            Piece &piece = m_queue.front();
            std::size_t count = piece.Bytes.size() - m_offset;
            if (m_options.ChunkBytes > 0)
                count = std::min(count, std::size_t(m_options.ChunkBytes));
            if (m_options.Pace) {
                count = std::min<std::size_t>(count, (now - m_lineFreeAt) / kCharTime);
                if (count == 0)
                    return;
            }
            const ssize_t written = write(fd, piece.Bytes.data() + m_offset, count);
            if (written < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    m_blocked = true;
                return;
            }
            m_offset += std::size_t(written);
            m_charsSent += written;
            if (m_options.Pace)
                m_lineFreeAt += kCharTime * written;
            if (m_options.ChunkBytes > 0)
                m_lineFreeAt = now + std::chrono::milliseconds(m_options.ChunkDelayMs);
            if (m_offset == piece.Bytes.size()) {
                if (piece.Frame)
                    ++m_framesSent;
                m_queue.pop_front();
                m_offset = 0;
                return;
            }
        }
    }

private:
    struct Piece
    {
        std::string Bytes;
        bool Frame;
    };
    const SimOptions &m_options;
    std::deque<Piece> m_queue;
    std::size_t m_offset = 0;
    Clock::time_point m_lineFreeAt {};
    int m_framesSent = 0;
    long long m_charsSent = 0;
    bool m_blocked = false;
};

// The characters from the program as a line at 9600 baud hands them over: each one no
// sooner than its ten bits would have come through after the one before.
class PacedInput
{
public:
    void Received(std::string_view bytes, Clock::time_point now)
    {
        Clock::time_point at = std::max(m_lineFreeAt, now);
        for (char c : bytes) {
            at += kCharTime;
            m_queue.push_back({at, c});
        }
        m_lineFreeAt = at;
    }

    std::optional<Clock::time_point> NextDue() const
    {
        if (m_queue.empty())
            return std::nullopt;
        return m_queue.front().At;
    }

    // The program dropped its unsent output: what is still on its way never arrives.
    void Flush(Clock::time_point now)
    {
        while (!m_queue.empty() && m_queue.back().At > now)
            m_queue.pop_back();
        m_lineFreeAt = std::min(m_lineFreeAt, now);
    }

    // The characters that have come through by now.
    std::string Take(Clock::time_point now)
    {
        std::string bytes;
        while (!m_queue.empty() && m_queue.front().At <= now) {
            bytes += m_queue.front().Char;
            m_queue.pop_front();
        }
        return bytes;
    }

private:
    struct Arrival
    {
        Clock::time_point At;
        char Char;
    };
    std::deque<Arrival> m_queue;
    Clock::time_point m_lineFreeAt {};
};

// What the line carried, for --line-stats.
struct LineStats
{
    long long CharsReceived = 0;
    long long FramesReceived = 0;
};

bool WriteLineStats(const std::string &path, long long charsSent, int framesSent,
                    const LineStats &stats)
{
    std::FILE *file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    const int written = std::fprintf(file, "sent %lld %d received %lld %lld\n", charsSent,
                                     framesSent, stats.CharsReceived, stats.FramesReceived);
    return std::fclose(file) == 0 && written > 0;
}

// A few bytes of line noise. Never a ":", which would start a frame.
std::string Noise(std::mt19937 &random)
{
    static constexpr char kNoise[] = "\x00\x7f\xff#?~ \r\nA5Z\x1b";
    std::uniform_int_distribution<int> length(1, 6);
    std::uniform_int_distribution<int> pick(0, int(sizeof kNoise) - 2);
    std::string noise;
    for (int n = length(random); n > 0; --n)
        noise += kNoise[pick(random)];
    return noise;
}

bool WritePortFile(const std::string &path, const std::string &portPath)
{
    // Written whole under another name first: a reader never sees half a path.
    const std::string temporary = path + ".tmp";
    std::FILE *file = std::fopen(temporary.c_str(), "w");
    if (!file)
        return false;
    const bool written = std::fprintf(file, "%s\n", portPath.c_str()) > 0;
    if (std::fclose(file) != 0 || !written)
        return false;
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// Gives the program time to read what was sent: until the port's input queue is empty, or
// for at most maxMs. Bytes written reach that queue a moment later, through the kernel's
// buffers, so it is not looked at straight away.
void WaitUntilRead(int slave, int maxMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(maxMs);
    usleep(std::min(maxMs, 30) * 1000);
    while (Clock::now() < deadline) {
        int unread = 0;
        if (ioctl(slave, TIOCINQ, &unread) != 0 || unread == 0)
            return;
        usleep(5000);
    }
}

int RunLine(const SimOptions &options, Instrument &instrument)
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("instrument-sim: openpty");
        return 1;
    }
    termios mode {};
    tcgetattr(slave, &mode);
    cfmakeraw(&mode);
    cfsetispeed(&mode, B9600);
    cfsetospeed(&mode, B9600);
    tcsetattr(slave, TCSANOW, &mode);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    // A paced line also learns when the program drops the output it has not sent yet (a
    // flush of its port): each read then begins with a status byte.
    if (options.Pace) {
        int on = 1;
        if (ioctl(master, TIOCPKT, &on) != 0) {
            std::perror("instrument-sim: packet mode");
            return 1;
        }
    }
    // The slave stays open here too, so the line survives the program's closing and
    // reopening of the port.

    std::FILE *log = nullptr;
    if (!options.LogFile.empty()) {
        log = std::fopen(options.LogFile.c_str(), "a");
        if (!log) {
            std::perror("instrument-sim: log file");
            return 1;
        }
    }

    if (pipe(g_signalPipe) != 0) {
        std::perror("instrument-sim: pipe");
        return 1;
    }
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1})
        sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    if (!options.PortFile.empty()) {
        if (!WritePortFile(options.PortFile, name)) {
            std::perror("instrument-sim: port file");
            return 1;
        }
    } else {
        std::printf("%s\n", name);
        std::fflush(stdout);
    }

    const pid_t parent = getppid();
    std::mt19937 noiseRandom(options.Seed);
    LineWriter writer(options);
    PacedInput input;
    LineStats stats;
    FrameSplitter splitter;
    int connectsSeen = 0;
    bool liveWasOn = false;
    int liveGroupsSent = 0;
    Clock::time_point nextLive {};
    constexpr Clock::time_point kNever = Clock::time_point::max();
    Clock::time_point byeAt = kNever;
    bool running = true;

    int framesQueued = 0;
    std::string strayFrame; // the frame --stray-after repeats, once it has been sent
    auto queue = [&](std::string frame) {
        if (options.Garbage)
            writer.Queue(Noise(noiseRandom), false);
        writer.Queue(std::move(frame), true);
    };
    auto send = [&](std::string frame) {
        ++framesQueued;
        if (framesQueued == options.StrayRepeat)
            strayFrame = frame;
        queue(std::move(frame));
        // The repeat follows its frame on the line and is not counted itself.
        if (framesQueued == options.StrayAfter)
            queue(strayFrame);
    };
    // The program's characters as the instrument hears them: each frame is answered.
    auto hear = [&](std::string_view bytes) {
        splitter.Feed(bytes, [&](std::string_view text) {
            ++stats.FramesReceived;
            if (log) {
                std::fprintf(log, ":%.*s\n", int(text.size()), text.data());
                std::fflush(log);
            }
            for (std::string &frame : instrument.Answer(text))
                send(std::move(frame));
        });
    };

    while (running) {
        Clock::time_point now = Clock::now();
        Clock::time_point wake = now + kLongestWait;
        if (auto due = writer.NextDue())
            wake = std::min(wake, *due);
        if (auto due = input.NextDue())
            wake = std::min(wake, *due);
        if (instrument.LiveOn() && (options.LiveGroups == 0 || liveGroupsSent < options.LiveGroups))
            wake = std::min(wake, nextLive);
        wake = std::min(wake, byeAt);
        const auto wait = std::max(wake - now, Clock::duration::zero());
        const timespec timeout {
                time_t(std::chrono::duration_cast<std::chrono::seconds>(wait).count()),
                long((wait % 1s) / 1ns)};

        pollfd fds[2] = {{master, short(POLLIN | (writer.Blocked() ? POLLOUT : 0)), 0},
                         {g_signalPipe[0], POLLIN, 0}};
        if (ppoll(fds, 2, &timeout, nullptr) < 0 && errno != EINTR) {
            std::perror("instrument-sim: poll");
            break;
        }
        now = Clock::now();

        if (fds[1].revents & POLLIN) {
            char codes[16];
            const ssize_t n = read(g_signalPipe[0], codes, sizeof codes);
            for (ssize_t k = 0; k < n; ++k) {
                if (codes[k] == 'B')
                    send(instrument.Bye());
                else
                    running = false;
            }
        }

        if (fds[0].revents & POLLIN) {
            char bytes[512];
            ssize_t n = read(master, bytes, sizeof bytes);
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                std::perror("instrument-sim: read");
                break;
            }
            bool flushed = false;
            if (options.Pace && n > 0) {
                // A status byte alone, or TIOCPKT_DATA before the characters.
                if (bytes[0] != TIOCPKT_DATA) {
                    flushed = (bytes[0] & TIOCPKT_FLUSHWRITE) != 0;
                    // What the program wrote before its flush waits behind the status.
                    n = flushed ? read(master, bytes, sizeof bytes) : 0;
                    if (n > 0 && bytes[0] != TIOCPKT_DATA)
                        n = 0;
                }
                if (n > 0) {
                    --n;
                    std::memmove(bytes, bytes + 1, std::size_t(n));
                }
            }
            if (n > 0) {
                stats.CharsReceived += n;
                if (options.Pace)
                    input.Received(std::string_view(bytes, std::size_t(n)), now);
                else
                    hear(std::string_view(bytes, std::size_t(n)));
            }
            // Characters still on their way were in the program's output buffer: they are gone.
            if (flushed)
                input.Flush(now);
        }
        if (options.Pace)
            hear(input.Take(now));

        if (instrument.Connects() != connectsSeen) {
            connectsSeen = instrument.Connects();
            if (options.ByeAfterMs >= 0)
                byeAt = now + std::chrono::milliseconds(options.ByeAfterMs);
        }
        if (now >= byeAt) {
            send(instrument.Bye());
            byeAt = kNever;
        }
        if (instrument.LiveOn() && !liveWasOn) {
            nextLive = now + std::chrono::milliseconds(options.LiveIntervalMs);
            liveGroupsSent = 0;
        }
        liveWasOn = instrument.LiveOn();
        const bool moreLive = options.LiveGroups == 0 || liveGroupsSent < options.LiveGroups;
        if (liveWasOn && moreLive && now >= nextLive) {
            // Nobody reads the line: the groups measured meanwhile are not piled up without
            // end.
            if (writer.Pieces() < kMostPiecesWaiting) {
                send(instrument.NextLiveRecord());
                ++liveGroupsSent;
            }
            nextLive += std::chrono::milliseconds(options.LiveIntervalMs);
        }

        if (instrument.HangupDue()) {
            // The cable is pulled before the answer: nothing more leaves.
            break;
        }
        writer.Pump(master, now);

        if (options.HangupAfterFrames > 0 && writer.FramesSent() >= options.HangupAfterFrames) {
            // The cable is pulled: the program sees its port vanish.
            WaitUntilRead(slave, options.ExitDelayMs);
            break;
        }
        if (getppid() != parent)
            running = false;
    }

    if (!running) {
        // Let the last answer out before the line goes, unless nobody reads the line.
        const auto deadline = Clock::now() + std::chrono::milliseconds(options.ExitDelayMs);
        while (!writer.Empty() && Clock::now() < deadline) {
            writer.Pump(master, Clock::now());
            usleep(1000);
        }
        WaitUntilRead(slave, options.ExitDelayMs);
    }
    close(master);
    close(slave);
    if (log)
        std::fclose(log);
    if (!options.LineStatsFile.empty()
        && !WriteLineStats(options.LineStatsFile, writer.CharsSent(), writer.FramesSent(), stats)) {
        std::perror("instrument-sim: line stats");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    SimOptions options;
    std::string error;
    switch (ParseSimOptions(argc, argv, options, error)) {
    case ParseResult::Help:
        std::fputs(SimUsage(), stdout);
        return 0;
    case ParseResult::Error:
        std::fprintf(stderr, "instrument-sim: %s\n", error.c_str());
        return 2;
    case ParseResult::Run:
        break;
    }

    Instrument instrument(options);
    if (options.Dump) {
        std::fputs(instrument.DumpFile().c_str(), stdout);
        return 0;
    }
    return RunLine(options, instrument);
}
