// SPDX-License-Identifier: GPL-3.0-or-later
// The window's link log ring: what keeping the last 2000 frames costs during a download. The
// frames are those of a real download, read from the file that quorval-cli download
// --log-link wrote; each round records all of them into a ring of 2000 entries with the
// window's own clock, once into a new ring (the first download of a run: the ring fills and
// allocates) and once into a full one (every later download: each frame takes the place of the
// oldest). CPU time of the process, median over the rounds.
//
// Usage: bench-linklog LOGFILE [--rounds N]

#include <LinkLog.h>
#include <LinkLogFile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Frame
{
    TLinkEvent event;
    std::string text;
};

// The frames of the log file: "TIME TASK EVENT TEXT", the task and event columns padded.
std::vector<Frame> readFrames(const char *path)
{
    std::ifstream in(path);
    std::vector<Frame> frames;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t taskAt = line.find(' ');
        if (taskAt == std::string::npos)
            continue;
        const std::size_t eventAt = line.find_first_not_of(' ', line.find(' ', taskAt + 1));
        if (eventAt == std::string::npos)
            continue;
        const std::size_t eventEnd = line.find(' ', eventAt);
        const std::string event = line.substr(eventAt, eventEnd - eventAt);
        std::string text = eventEnd == std::string::npos
                                   ? std::string()
                                   : line.substr(line.find_first_not_of(' ', eventEnd));
        if (event == "sent") {
            frames.push_back({TLinkEvent::Sent, text + "\r\n"});
        } else if (event == "received") {
            // The ring holds a received frame without its ":".
            frames.push_back({TLinkEvent::Received, text.empty() ? text : text.substr(1)});
        } else if (event == "timeout") {
            frames.push_back({TLinkEvent::TimedOut, std::string()});
        }
    }
    return frames;
}

double cpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double recordAll(LinkLogRing &ring, const std::vector<Frame> &frames)
{
    const double start = cpuMs();
    for (const Frame &f : frames)
        ring.Record(f.event, TCommTask::ctDownload, f.text);
    return cpuMs() - start;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-linklog LOGFILE [--rounds N]\n");
        return 2;
    }
    int rounds = 31;
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    const std::vector<Frame> frames = readFrames(argv[1]);
    if (frames.empty()) {
        std::fprintf(stderr, "bench-linklog: no frames in %s\n", argv[1]);
        return 1;
    }
    std::size_t bytes = 0;
    for (const Frame &f : frames)
        bytes += f.text.size();

    std::vector<double> fresh;
    std::vector<double> full;
    for (int r = 0; r < rounds; ++r) {
        LinkLogRing ring(LinkLogNow);
        fresh.push_back(recordAll(ring, frames));
        // The ring is full from here on, whatever the number of frames of the download.
        while (ring.Size() < ring.Capacity())
            ring.Record(TLinkEvent::Sent, TCommTask::ctDownload, frames.front().text);
        full.push_back(recordAll(ring, frames));
    }
    std::printf("frames %zu\nframe_bytes %zu\n", frames.size(), bytes);
    std::printf("fresh_ring_ms %.4f\nfull_ring_ms %.4f\n", median(fresh), median(full));
    return 0;
}
