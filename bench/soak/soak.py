#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The soak: quorval-cli against the simulated instrument for a long while, under valgrind.

  1. live capture of --live-groups groups (default 10,000) at the simulator's fastest rate
     (a live group every millisecond), in one process, twice: natively, with its resident
     memory and open file descriptors sampled every second, then under valgrind's memcheck
     for its leak summary (and descriptors);
  2. --downloads downloads in a row (default 200), each a process of its own: the first
     --valgrind-downloads of them (default 10) under memcheck for their leak summaries, all of
     them for their peak memory, which must not grow from one download to the next.

A benchmark, not a test: never run by CTest. It prints its figures and ends with status 1 when
memory grows, a descriptor is left open or valgrind reports a leak.

  bench/soak/soak.py --build build [--live-groups N] [--downloads N] [--valgrind-downloads N]
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "valgrind.supp")


def start_sim(build, workdir, *args):
    port_file = os.path.join(workdir, "port")
    if os.path.exists(port_file):
        os.remove(port_file)
    sim = subprocess.Popen([os.path.join(build, "tools/instrument-sim/instrument-sim"),
                            "--port-file", port_file, *args])
    deadline = time.time() + 10
    while time.time() < deadline:
        if os.path.exists(port_file):
            with open(port_file) as f:
                port = f.read().strip()
            if port:
                return sim, port
        time.sleep(0.02)
    sim.kill()
    raise RuntimeError("the simulated instrument gave no port")


def stop(sim):
    sim.terminate()
    try:
        sim.wait(10)
    except subprocess.TimeoutExpired:
        sim.kill()


def valgrind(log):
    return ["valgrind", "--tool=memcheck", "--leak-check=full", "--errors-for-leak-kinds=definite",
            "--show-leak-kinds=definite", "--suppressions=" + SUPPRESSIONS,
            "--log-file=" + log]


def leak_summary(log):
    with open(log) as f:
        text = f.read()
    definite = re.search(r"definitely lost: ([\d,]+) bytes", text)
    errors = re.search(r"ERROR SUMMARY: ([\d,]+) errors", text)
    return (int(definite.group(1).replace(",", "")) if definite else 0,
            int(errors.group(1).replace(",", "")) if errors else -1)


def sample(pid):
    """Resident memory in KiB and open descriptors of a running process."""
    try:
        with open("/proc/%d/status" % pid) as f:
            rss = int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1))
        fds = len(os.listdir("/proc/%d/fd" % pid))
        return rss, fds
    except (OSError, AttributeError):
        return None


def live(build, workdir, groups, under_valgrind):
    sim, port = start_sim(build, workdir, "--live-interval", "1")
    log = os.path.join(workdir, "live.valgrind")
    out = os.path.join(workdir, "live.csv")
    started = time.time()
    tool = valgrind(log) if under_valgrind else []
    cli = subprocess.Popen(tool + [os.path.join(build, "src/cli/quorval-cli"), "live",
                                   "--port", port, "--count", str(groups), "--out", out],
                           stderr=subprocess.DEVNULL)
    samples = []

    def watch():
        while cli.poll() is None:
            s = sample(cli.pid)
            if s:
                samples.append((time.time() - started, *s))
            time.sleep(1)

    watcher = threading.Thread(target=watch)
    watcher.start()
    status = cli.wait()
    watcher.join()
    stop(sim)
    seconds = time.time() - started
    with open(out) as f:
        rows = sum(1 for _ in f) - 1
    definite, errors = leak_summary(log) if under_valgrind else (0, 0)
    # Memory after the first tenth of the run (start-up done) against the last sample.
    steady = [s for s in samples if s[0] >= seconds / 10] or samples
    first, last = steady[0], steady[-1]
    # At a group a millisecond the records still in flight after the stop request count as
    # bad replies of the stop (the link's rule) and may use up its resends: the capture then
    # ends with "Communication failed" and status 1, every group received kept.
    print("live capture %s: %d groups asked, %d CSV rows written, in %.0f s; exit status %d"
          % ("under memcheck" if under_valgrind else "natively", groups, rows, seconds, status))
    print("  resident memory %d KiB after %.0f s, %d KiB at the end (peak %d KiB); "
          "open descriptors %d then %d" % (first[1], first[0], last[1],
                                            max(s[1] for s in samples), first[2], last[2]))
    quarters = [steady[min(len(steady) - 1, len(steady) * q // 4)] for q in range(5)]
    print("  resident memory through the run: "
          + ", ".join("%d KiB at %.0f s" % (s[1], s[0]) for s in quarters))
    if under_valgrind:
        # Memcheck's own bookkeeping grows a little with every allocation; the program's
        # memory is judged on the native run.
        print("  valgrind: %d bytes definitely lost, %d errors" % (definite, errors))
        grew = False
    else:
        grew = last[1] > first[1] + 1024
    return rows >= groups and not grew and last[2] <= first[2] and definite == 0 and errors == 0


def maxrss_of(argv):
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    return os.waitstatus_to_exitcode(status), usage.ru_maxrss


def downloads(build, workdir, count, under_valgrind, records):
    sim, port = start_sim(build, workdir, "--records", str(records))
    cli = os.path.join(build, "src/cli/quorval-cli")
    peaks, failures, leaks, errors = [], 0, 0, 0
    started = time.time()
    for n in range(count):
        argv = [cli, "download", "--port", port, "--out", os.path.join(workdir, "file.csv")]
        if n < under_valgrind:
            log = os.path.join(workdir, "download%d.valgrind" % n)
            status, _ = maxrss_of(valgrind(log) + argv)
            definite, errs = leak_summary(log)
            leaks += definite
            errors += max(errs, 0)
        else:
            status, peak = maxrss_of(argv)
            peaks.append(peak)
        failures += status != 0
    stop(sim)
    seconds = time.time() - started
    print("downloads: %d in a row of a %d-record file in %.0f s, %d failed"
          % (count, records, seconds, failures))
    if under_valgrind:
        print("  the first %d under memcheck: %d bytes definitely lost, %d errors"
              % (under_valgrind, leaks, errors))
    grew = False
    if peaks:
        tenth = max(1, len(peaks) // 10)
        early = sorted(peaks[:tenth])[tenth // 2]
        late = sorted(peaks[-tenth:])[tenth // 2]
        grew = late > early * 1.05 + 512
        print("  peak resident memory per download: %d KiB in the first tenth, %d KiB in the "
              "last (range %d..%d KiB)" % (early, late, min(peaks), max(peaks)))
    return failures == 0 and leaks == 0 and errors == 0 and not grew


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build", help="a build directory of the program")
    parser.add_argument("--live-groups", type=int, default=10000)
    parser.add_argument("--downloads", type=int, default=200)
    parser.add_argument("--valgrind-downloads", type=int, default=10)
    parser.add_argument("--records", type=int, default=20, help="records in the file")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    with tempfile.TemporaryDirectory() as workdir:
        ok = live(build, workdir, args.live_groups, False)
        ok = live(build, workdir, args.live_groups, True) and ok
        ok = downloads(build, workdir, args.downloads, args.valgrind_downloads,
                       args.records) and ok
    print("soak: " + ("memory flat, no leak, no descriptor left open" if ok else "FAILED"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
