#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs Quorval's benchmarks and prints each figure beside its yardstick, measured in the same
run, with the ratio and the target. Started by bench/run, which builds the programs first.

The benchmarks:
  download  quorval-cli downloads the simulated instrument's file over a pseudo-terminal:
            paced at 9600 baud against the wire time of every character exchanged, and
            unpaced for the program's own CPU time per record
  startup   the program up to its main window's first painted frame, and its peak memory,
            beside a bare Qt Widgets window timed the same way (offscreen platform), and
            beside a window with one line of text, and one with the program's Qt libraries,
            text and an empty bar chart
  groups    1500 groups of 32 values shown in turn in the main window (offscreen)
  database  saving 1500 groups, the browser over 100,000 stored groups, loading one group,
            each beside the sqlite3 command running the same statements; the browser's
            filters over those groups, each given a part, lot, location, operator and note
  export    quorval-cli export of a database of 1,000,000 groups: its peak memory beside the
            export of 1500 groups, the time to its first row (every group, checked first,
            and with a filter) and to its end
  workbook  quorval-cli export --format xlsx of a database of 300,000 groups into a file:
            its peak memory, and its time beside the CSV export of the same groups into a
            file (alternating runs, medians)
  lot       the lot report of 1500 groups of 32 values to PDF, in the program and by
            quorval-cli report from a database; the statistics view over them up to its
            first paint
  postgres  the shared database on a PostgreSQL 15 server of the run's own
            (scripts/pg-test-server.sh): saving one group beside psql running the same
            statements in one transaction, the browser over 100,000 groups to its first rows
  linklog   the window's ring of the last 2000 frames, fed the frames of a 1500-record
            download (from quorval-cli download --log-link), beside that download's CPU time
"""

import argparse
import multiprocessing
import os
import resource
import shutil
import signal
import sqlite3 as sqlite
import statistics
import subprocess
import sys
import tempfile
import threading
import time

BAUD = 9600
BITS_PER_CHAR = 10  # start bit, 8 data bits, stop bit


class Programs:
    def __init__(self, build):
        self.cli = os.path.join(build, "quorval/src/cli/quorval-cli")
        self.program = os.path.join(build, "quorval/src/app/quorval")
        self.sim = os.path.join(build, "quorval/tools/instrument-sim/instrument-sim")
        self.bare = os.path.join(build, "bench-bare-window")
        self.chart = os.path.join(build, "bench-chart-window")
        self.groups = os.path.join(build, "bench-groups")
        self.database = os.path.join(build, "bench-database")
        self.lot = os.path.join(build, "bench-lot")
        self.postgres = os.path.join(build, "bench-postgres")
        self.linklog = os.path.join(build, "bench-linklog")


class Results:
    """The figures of one run, printed as they come and summed up at the end."""

    def __init__(self):
        self.rows = []  # (name, figure text, ratio text, target text, met or None)

    def add(self, name, figure, ratio="", target="", met=None):
        self.rows.append((name, figure, ratio, target, met))
        verdict = "" if met is None else ("met" if met else "MISSED")
        print(f"  {name:<34} {figure:<42} {ratio:<14} {target:<16} {verdict}", flush=True)

    def missed(self):
        return [r[0] for r in self.rows if r[4] is False]


def env_for_gui(tmp):
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "offscreen"
    runtime = os.path.join(tmp, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env["XDG_RUNTIME_DIR"] = runtime
    return env


def run_child(argv, env=None, cwd=None, first_line=False, stdout_file=None):
    """Runs argv to its end: wall time (s), time to its first line of output (s, or None),
    CPU time (s) and peak resident memory (KiB) of the child alone."""
    # Standard error goes to a file: a pipe nobody reads could stall the child.
    with tempfile.TemporaryFile() as errors:
        start = time.perf_counter()
        proc = subprocess.Popen(argv, env=env, cwd=cwd,
                                stdout=subprocess.PIPE if first_line else (stdout_file or subprocess.DEVNULL),
                                stderr=errors)
        line_at = None
        if first_line:
            line = proc.stdout.readline()
            line_at = time.perf_counter() - start if line else None
            proc.stdout.read()
            proc.stdout.close()
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - start
        errors.seek(0)
        err = errors.read().decode(errors="replace")
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise RuntimeError(f"{os.path.basename(argv[0])} exited with {proc.returncode}: {err.strip()}")
    return wall, line_at, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


class Simulator:
    """The simulated instrument on a pseudo-terminal, for one download."""

    def __init__(self, programs, tmp, records, paced):
        self.port_file = os.path.join(tmp, "sim-port")
        self.stats_file = os.path.join(tmp, "sim-line")
        for f in (self.port_file, self.stats_file):
            if os.path.exists(f):
                os.remove(f)
        argv = [programs.sim, "--records", str(records), "--values", "32",
                "--port-file", self.port_file, "--line-stats", self.stats_file,
                "--exit-delay", "0"]
        if paced:
            argv.append("--pace")
        self.proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while not os.path.exists(self.port_file):
            if time.monotonic() > deadline or self.proc.poll() is not None:
                raise RuntimeError("the simulated instrument did not start")
            time.sleep(0.01)
        with open(self.port_file) as f:
            self.port = f.read().strip()

    def stop(self):
        """Ends the simulator; the characters and frames the line carried."""
        self.proc.send_signal(signal.SIGTERM)
        self.proc.wait(timeout=10)
        with open(self.stats_file) as f:
            words = f.read().split()
        # "sent CHARS FRAMES received CHARS FRAMES"
        return {"sent_chars": int(words[1]), "sent_frames": int(words[2]),
                "received_chars": int(words[4]), "received_frames": int(words[5])}


def download_once(programs, tmp, records, paced, log_link=None):
    sim = Simulator(programs, tmp, records, paced)
    out = os.path.join(tmp, "download.csv")
    argv = [programs.cli, "download", "--port", sim.port, "--out", out]
    if log_link:
        argv += ["--log-link", log_link]
    try:
        wall, _, cpu, rss = run_child(argv)
    finally:
        line = sim.stop()
    with open(out) as f:
        rows = sum(1 for _ in f) - 1
    if rows != records * 32:
        raise RuntimeError(f"the download wrote {rows} rows instead of {records * 32}")
    return wall, cpu, rss, line


def bench_download(programs, tmp, results, paced_records, repeats):
    print(f"Download through quorval-cli ({paced_records} records of 32 values paced at 9600 baud; "
          f"1500 unpaced)", flush=True)
    ratios = []
    walls = []
    wires = []
    for _ in range(repeats):
        wall, _, _, line = download_once(programs, tmp, paced_records, paced=True)
        chars = line["sent_chars"] + line["received_chars"]
        wire = chars * BITS_PER_CHAR / BAUD
        walls.append(wall)
        wires.append(wire)
        ratios.append(wall / wire)
    ratio = statistics.median(ratios)
    results.add("download paced: time / wire time",
                f"{statistics.median(walls):.3f} s vs wire {statistics.median(wires):.3f} s "
                f"({chars} chars, {line['sent_frames'] + line['received_frames']} frames)",
                f"{ratio:.4f} x", "<= 1.01 x", ratio <= 1.01)
    results.add("download paced: time beyond the wire",
                f"{(statistics.median(walls) - statistics.median(wires)) * 1000:.0f} ms: start-up, "
                f"exit and {line['received_frames']} turnarounds")

    full = []
    small = []
    for _ in range(repeats):
        _, cpu_full, rss, _ = download_once(programs, tmp, 1500, paced=False)
        _, cpu_small, _, _ = download_once(programs, tmp, 1, paced=False)
        full.append(cpu_full)
        small.append(cpu_small)
    per_record = statistics.median(full) / 1500 * 1000
    marginal = (statistics.median(full) - statistics.median(small)) / 1499 * 1000
    results.add("download unpaced: CPU per record",
                f"{statistics.median(full) * 1000:.0f} ms CPU for 1500 records, start-up included",
                f"{per_record:.4f} ms", "<= 0.2 ms", per_record <= 0.2)
    results.add("download unpaced: CPU per extra record",
                f"start-up taken off (1500 records less 1)", f"{marginal:.4f} ms")


def bench_linklog(programs, tmp, results, repeats):
    print("The window's ring of the last 2000 frames during a download (1500 records of 32 "
          "values, unpaced)", flush=True)
    log = os.path.join(tmp, "download-link.log")
    download_once(programs, tmp, 1500, paced=False, log_link=log)
    cpu = statistics.median(download_once(programs, tmp, 1500, paced=False)[1]
                            for _ in range(repeats)) * 1000
    f = run_figures([programs.linklog, log], os.environ.copy())
    for name, key in (("link log ring, first download", "fresh_ring_ms"),
                      ("link log ring, later downloads", "full_ring_ms")):
        share = f[key] / cpu * 100
        results.add(name,
                    f"{f[key]:.2f} ms for {int(f['frames'])} frames vs {cpu:.0f} ms download CPU",
                    f"{share:.3f} %", "< 1 %", share < 1.0)


def bench_startup(programs, tmp, results, repeats):
    print(f"Start-up to the first painted frame, offscreen ({repeats} runs each, medians)", flush=True)
    env = env_for_gui(tmp)
    cwd = os.path.join(tmp, "startup")
    os.makedirs(cwd, exist_ok=True)
    runs = {"program": [], "bare": [], "text": [], "chart": []}
    argv = {"program": [programs.program, "--quit-after-first-paint"], "bare": [programs.bare],
            "text": [programs.bare, "--text"], "chart": [programs.chart]}
    # One unmeasured run of each fills the page cache; then they take turns.
    for name in runs:
        run_child(argv[name], env=env, cwd=cwd, first_line=True)
    for _ in range(repeats):
        for name in runs:
            wall, painted, _, rss = run_child(argv[name], env=env, cwd=cwd, first_line=True)
            if painted is None:
                raise RuntimeError(f"{name} told of no painted frame")
            runs[name].append((painted, wall, rss))

    def med(name, k):
        return statistics.median(r[k] for r in runs[name])

    ratio = med("program", 0) / med("bare", 0)
    results.add("start-up: time to first frame",
                f"{med('program', 0) * 1000:.1f} ms vs bare window {med('bare', 0) * 1000:.1f} ms",
                f"{ratio:.3f} x", "<= 1.3 x", ratio <= 1.3)
    results.add("start-up: time to exit",
                f"{med('program', 1) * 1000:.1f} ms vs bare window {med('bare', 1) * 1000:.1f} ms",
                f"{med('program', 1) / med('bare', 1):.3f} x")
    results.add("start-up: beside a window with text",
                f"{med('program', 0) * 1000:.1f} ms vs one line of text {med('text', 0) * 1000:.1f} ms",
                f"{med('program', 0) / med('text', 0):.3f} x")
    results.add("start-up: beside its floor",
                f"{med('program', 0) * 1000:.1f} ms vs same libraries, text and empty chart "
                f"{med('chart', 0) * 1000:.1f} ms",
                f"{med('program', 0) / med('chart', 0):.3f} x")
    mem = med("program", 2) / med("bare", 2)
    results.add("start-up: peak memory",
                f"{med('program', 2) / 1024:.1f} MiB vs bare window {med('bare', 2) / 1024:.1f} MiB",
                f"{mem:.3f} x", "<= 1.5 x", mem <= 1.5)


def parse_figures(text):
    figures = {}
    for line in text.splitlines():
        parts = line.split()
        if len(parts) == 2:
            try:
                figures[parts[0]] = float(parts[1])
            except ValueError:
                pass
    return figures


def run_figures(argv, env):
    proc = subprocess.run(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if proc.returncode != 0:
        raise RuntimeError(f"{os.path.basename(argv[0])} failed: {proc.stderr.strip()}")
    return parse_figures(proc.stdout)


def bench_groups(programs, tmp, results):
    print("Showing groups in the main window, offscreen (1500 groups of 32 values)", flush=True)
    f = run_figures([programs.groups], env_for_gui(tmp))
    results.add("groups: show, painted (median)",
                f"{f['painted_median_ms']:.3f} ms; p90 {f['painted_p90_ms']:.3f} ms, "
                f"mean {f['painted_mean_ms']:.3f} ms", "", "<= 2 ms",
                f["painted_median_ms"] <= 2.0)
    results.add("groups: show without repaint (median)",
                f"{f['work_median_ms']:.3f} ms; p90 {f['work_p90_ms']:.3f} ms")


def bench_database(programs, tmp, results, stored, sqlite3):
    print(f"The database (1500 groups saved; browser over {stored} stored groups), "
          f"beside {sqlite3}", flush=True)
    f = run_figures([programs.database, "--dir", os.path.join(tmp, "db"), "--stored", str(stored),
                     "--sqlite3", sqlite3], env_for_gui(tmp))
    ratio = f["save_ratio"]
    # The program's saves write their audit trail's entry; sqlite3 runs the same statements
    # without one: the ratio is also what the entry costs.
    results.add("database: save 1500 groups, each with its trail entry",
                f"{f['save_program_ms']:.0f} ms vs sqlite3 {f['save_sqlite3_ms']:.0f} ms "
                f"without (median of 10 rounds)",
                f"{ratio:.3f} x", "<= 1.15 x", ratio <= 1.15)
    results.add("database: browser open to first rows",
                f"{f['browse_open_ms']:.1f} ms ({int(f['browse_rows'])} rows)",
                f"{f['browse_open_ms'] / f['browse_sqlite3_ms']:.3f} x", "<= 150 ms",
                f["browse_open_ms"] <= 150.0)
    results.add("database: browser, every row listed",
                f"{f['browse_all_ms']:.1f} ms")
    results.add("database: opening the file alone",
                f"{f['browse_dbopen_ms']:.1f} ms (MeasurementDb::open)")
    results.add("database: the listing alone / sqlite3",
                f"{f['browse_list_ms']:.1f} ms vs sqlite3 {f['browse_sqlite3_ms']:.1f} ms",
                f"{f['browse_list_ms'] / f['browse_sqlite3_ms']:.3f} x")
    results.add("database: load one group (median)",
                f"{f['load_program_ms'] * 1000:.0f} us vs sqlite3 {f['load_sqlite3_ms'] * 1000:.0f} us",
                f"{f['load_program_ms'] / f['load_sqlite3_ms']:.3f} x")
    results.add("database: a later save of the run into that file",
                f"{f['resave_later_ms']:.1f} ms (the first, with the damage check and the "
                f"trail's baseline: {f['resave_first_ms']:.0f} ms)", "", "<= 50 ms",
                f["resave_later_ms"] <= 50.0)
    results.add("database: audit verify over the file",
                f"{f['verify_ms']:.0f} ms ({int(f['verify_entries'])} entries, "
                f"{int(f['verify_breaks'])} breaks)", "",
                f"<= {10000 * stored / 100000:.0f} ms, no break",
                f["verify_ms"] <= 10000 * stored / 100000 and f["verify_breaks"] == 0)
    cases = [k[len("filter_"):-len("_all_ms")] for k in f
             if k.startswith("filter_") and k.endswith("_all_ms")]
    for case in cases:
        results.add(f"database: filter {case.replace('_', ' ')}",
                    f"{f[f'filter_{case}_ms']:.1f} ms ({f[f'filter_{case}_cpu_ms']:.1f} ms CPU) to "
                    f"its first {int(f[f'filter_{case}_shown'])} rows; all "
                    f"{int(f[f'filter_{case}_rows'])} listed in {f[f'filter_{case}_all_ms']:.1f} ms")
    # The time the operator waits is the target; the processor time beside it tells the
    # program's own work from a machine busy with other work.
    results.add(f"database: filtering {stored} groups",
                f"{f['filter_worst_ms']:.1f} ms ({f['filter_worst_cpu_ms']:.1f} ms CPU), the slowest "
                f"of {len(cases)} filters (median of 7); load average {os.getloadavg()[0]:.1f}",
                "", "<= 50 ms", f["filter_worst_ms"] <= 50.0)


def bench_postgres(programs, tmp, results, stored):
    print(f"The shared database on a PostgreSQL server (browser over {stored} groups), beside "
          f"psql", flush=True)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    script = os.path.join(root, "scripts", "pg-test-server.sh")
    server = os.path.join(tmp, "quorval-pg-bench")
    env = dict(os.environ, QUORVAL_PG_USER="quorval", QUORVAL_PG_PASSWORD="quorval-bench",
               QUORVAL_PG_DATABASE="quorval", QUORVAL_PG_FSYNC="on")
    if os.geteuid() == 0:
        os.chmod(tmp, 0o755)  # the server runs as nobody under root
    subprocess.run([script, "init", server], env=env, check=True, stdout=subprocess.DEVNULL)
    try:
        gui = env_for_gui(tmp)
        gui["PGPASSWORD"] = env["QUORVAL_PG_PASSWORD"]
        f = run_figures([programs.postgres, "--url",
                         f"postgresql://quorval@/quorval?host={server}", "--dir",
                         os.path.join(tmp, "pg"), "--stored", str(stored)], gui)
    finally:
        subprocess.run([script, "remove", server], env=env, stdout=subprocess.DEVNULL)
    ratio = f["save_ratio"]
    results.add("postgres: save one group",
                f"{f['save_program_ms']:.2f} ms vs psql {f['save_psql_ms']:.2f} ms "
                f"(median of 5 rounds)", f"{ratio:.3f} x", "<= 1.2 x", ratio <= 1.2)
    results.add("postgres: browser open to first rows",
                f"{f['browse_open_ms']:.1f} ms ({int(f['browse_first_rows'])} rows of "
                f"{int(f['browse_stored'])})", "", "<= 150 ms", f["browse_open_ms"] <= 150.0)


def make_export_database(path, groups, values):
    """A database file as the program writes it: `groups` groups of `values` readings."""
    if os.path.exists(path):
        os.remove(path)
    db = sqlite.connect(path)
    db.execute("CREATE TABLE [Group] ([GID] INTEGER NOT NULL PRIMARY KEY, [Dir] INTEGER, "
               "[Num] INTEGER, [Mat] INTEGER, [HS] INTEGER, [Dev] INTEGER, [Time] TEXT)")
    db.execute("CREATE TABLE [Data] ([GID] INTEGER NOT NULL, [DID] INTEGER NOT NULL, [Data] REAL)")
    db.execute("CREATE INDEX [DataByGroup] ON [Data] ([GID], [DID])")
    db.executemany("INSERT INTO [Group] VALUES (?, 0, ?, 0, 1, 0, '2026-01-02')",
                   ((g, values) for g in range(1, groups + 1)))
    db.executemany("INSERT INTO [Data] VALUES (?, ?, ?)",
                   ((g, k, 400.0 + (g * 7 + k) % 300) for g in range(1, groups + 1)
                    for k in range(1, values + 1)))
    db.commit()
    db.close()


def run_watched(argv, first_line=False):
    """Runs argv to its end: wall time (s), time to its first line of output (s, or None) and
    the peak resident memory of the program itself (KiB). The peak is VmHWM of /proc, read while
    the program runs: it starts anew at exec, while the rusage of a child also counts what the
    parent held when it forked."""
    with tempfile.TemporaryFile() as errors:
        start = time.perf_counter()
        proc = subprocess.Popen(argv, stdout=subprocess.PIPE if first_line else subprocess.DEVNULL,
                                stderr=errors)
        peak = [0]
        done = threading.Event()

        def watch():
            while not done.is_set():
                try:
                    with open(f"/proc/{proc.pid}/status") as f:
                        for line in f:
                            if line.startswith("VmHWM:"):
                                peak[0] = max(peak[0], int(line.split()[1]))
                except OSError:
                    pass
                done.wait(0.02)

        watcher = threading.Thread(target=watch)
        watcher.start()
        line_at = None
        if first_line:
            line = proc.stdout.readline()
            line_at = time.perf_counter() - start if line else None
            while proc.stdout.read(1 << 16):
                pass
            proc.stdout.close()
        proc.wait()
        wall = time.perf_counter() - start
        done.set()
        watcher.join()
        errors.seek(0)
        err = errors.read().decode(errors="replace")
    if proc.returncode != 0:
        raise RuntimeError(f"{os.path.basename(argv[0])} exited with {proc.returncode}: {err.strip()}")
    return wall, line_at, peak[0]


def bench_export(programs, tmp, results, groups, values):
    print(f"quorval-cli export ({groups} groups of {values} values, beside 1500 groups)",
          flush=True)
    small = os.path.join(tmp, "export-small.mdb")
    large = os.path.join(tmp, "export-large.mdb")
    start = time.perf_counter()
    # Made by a process of their own, so that this one stays small.
    for path, count in ((small, 1500), (large, groups)):
        maker = multiprocessing.Process(target=make_export_database, args=(path, count, values))
        maker.start()
        maker.join()
        if maker.exitcode != 0:
            raise RuntimeError("the database for the export could not be made")
    size = os.path.getsize(large) / (1024 * 1024)
    print(f"  (the database of {groups} groups: {size:.0f} MiB, made in "
          f"{time.perf_counter() - start:.0f} s)", flush=True)
    _, _, small_rss = run_watched([programs.cli, "export", "--db", small, "--out", os.devnull])
    # The rows go to a pipe read to its end, as a lab system would take them: every group, whose
    # file is checked whole before the first row, and the groups a filter takes (here every
    # one), which never wait for that check.
    wall, first, large_rss = run_watched([programs.cli, "export", "--db", large], first_line=True)
    filtered_wall, filtered_first, filtered_rss = run_watched(
        [programs.cli, "export", "--db", large, "--since", "2026-01-01"], first_line=True)
    # And into a file, replaced once complete.
    out = os.path.join(tmp, "export.csv")
    file_wall, _, file_rss = run_watched([programs.cli, "export", "--db", large, "--out", out])
    with open(out, "rb") as f:
        rows = sum(1 for _ in f) - 1
    os.remove(out)
    if rows != groups * values:
        raise RuntimeError(f"the export wrote {rows} rows instead of {groups * values}")
    peak = max(large_rss, file_rss, filtered_rss) / 1024
    results.add("export: peak memory",
                f"{peak:.1f} MiB for {groups} groups vs {small_rss / 1024:.1f} MiB for 1500",
                f"{peak / (small_rss / 1024):.3f} x", "< 50 MiB", peak < 50.0)
    results.add("export: first row",
                f"{filtered_first * 1000:.0f} ms after the start with a filter, "
                f"{first * 1000:.0f} ms for every group (after the damage check)")
    results.add("export: whole export",
                f"{wall:.1f} s to a pipe, {file_wall:.1f} s to a file "
                f"({groups * values / file_wall / 1000:.0f}k rows a second, the damage check "
                f"included), {filtered_wall:.1f} s with a filter that takes every group")


def bench_workbook(programs, tmp, results, groups, values, runs):
    print(f"quorval-cli export --format xlsx ({groups} groups of {values} values, beside the "
          f"CSV of the same groups)", flush=True)
    database = os.path.join(tmp, "workbook.mdb")
    maker = multiprocessing.Process(target=make_export_database, args=(database, groups, values))
    maker.start()
    maker.join()
    if maker.exitcode != 0:
        raise RuntimeError("the database for the workbook could not be made")
    csv = os.path.join(tmp, "export.csv")
    xlsx = os.path.join(tmp, "export.xlsx")
    csv_walls, xlsx_walls, csv_peaks, xlsx_peaks = [], [], [], []
    # Alternating, so that a change in the machine's load falls on both alike.
    for _ in range(runs):
        wall, _, peak = run_watched([programs.cli, "export", "--db", database, "--out", csv])
        csv_walls.append(wall)
        csv_peaks.append(peak)
        wall, _, peak = run_watched([programs.cli, "export", "--db", database, "--format", "xlsx",
                                     "--out", xlsx])
        xlsx_walls.append(wall)
        xlsx_peaks.append(peak)
    with open(xlsx, "rb") as f:
        if f.read(2) != b"PK":
            raise RuntimeError("the export wrote no workbook")
    size = os.path.getsize(xlsx) / (1024 * 1024)
    os.remove(csv)
    os.remove(xlsx)
    peak = max(xlsx_peaks) / 1024
    csv_wall = statistics.median(csv_walls)
    xlsx_wall = statistics.median(xlsx_walls)
    results.add("workbook: peak memory",
                f"{peak:.1f} MiB ({max(csv_peaks) / 1024:.1f} MiB for the CSV)", "",
                "< 80 MiB", peak < 80.0)
    results.add("workbook: whole export",
                f"{xlsx_wall:.1f} s vs {csv_wall:.1f} s for the CSV ({size:.0f} MiB)",
                f"{xlsx_wall / csv_wall:.2f} x", "<= 3 x", xlsx_wall / csv_wall <= 3.0)


def bench_lot(programs, tmp, results):
    print("The lot report and the statistics view (1500 groups of 32 values)", flush=True)
    f = run_figures([programs.lot], env_for_gui(tmp))
    results.add("lot: report to PDF (median)",
                f"{f['report_median_ms'] / 1000:.2f} s for {f['pages']:.0f} pages, "
                f"{f['pdf_bytes'] / 1024:.0f} KiB", "", "<= 3 s",
                f["report_median_ms"] <= 3000.0)
    results.add("lot: statistics view first paint",
                f"{f['statistics_first_paint_median_ms']:.1f} ms (median)", "", "<= 100 ms",
                f["statistics_first_paint_median_ms"] <= 100.0)
    # The command line, from a database as the program writes it: start, read, paint, write.
    database = os.path.join(tmp, "lot.mdb")
    make_export_database(database, 1500, 32)
    out = os.path.join(tmp, "lot.pdf")
    env = env_for_gui(tmp)
    env["XDG_CONFIG_HOME"] = os.path.join(tmp, "config")  # no lab header, no curve file
    walls = []
    for _ in range(3):
        start = time.monotonic()
        proc = subprocess.run([programs.cli, "report", "--db", database, "--out", out],
                              env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, text=True)
        walls.append(time.monotonic() - start)
        if proc.returncode != 0:
            raise RuntimeError(f"quorval-cli report failed: {proc.stderr.strip()}")
    wall = statistics.median(walls)
    results.add("lot: quorval-cli report (median of 3)",
                f"{wall:.2f} s, {os.path.getsize(out) / 1024:.0f} KiB", "", "<= 3 s", wall <= 3.0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the benchmarks' build directory")
    parser.add_argument("--only",
                        default="download,startup,groups,database,export,workbook,lot,postgres,"
                                "linklog",
                        help="comma-separated benchmarks to run")
    parser.add_argument("--records", type=int, default=40,
                        help="records of the paced download (default 40, about 8 s each)")
    parser.add_argument("--repeats", type=int, default=3, help="runs of each download")
    parser.add_argument("--startup-runs", type=int, default=21, help="runs of each start-up")
    parser.add_argument("--stored", type=int, default=100000,
                        help="groups stored in the file the browser opens")
    parser.add_argument("--sqlite3", default=shutil.which("sqlite3") or "sqlite3")
    parser.add_argument("--export-groups", type=int, default=1000000,
                        help="groups in the database the export benchmark reads")
    parser.add_argument("--export-values", type=int, default=5,
                        help="values of each of those groups (default 5)")
    parser.add_argument("--workbook-groups", type=int, default=300000,
                        help="groups in the database the workbook benchmark reads")
    parser.add_argument("--workbook-values", type=int, default=5,
                        help="values of each of those groups (default 5)")
    parser.add_argument("--workbook-runs", type=int, default=3,
                        help="runs of each export of the workbook benchmark (default 3)")
    parser.add_argument("--check", action="store_true", help="exit 1 when a target is missed")
    args = parser.parse_args()

    programs = Programs(os.path.abspath(args.build))
    only = set(args.only.split(","))
    results = Results()
    with tempfile.TemporaryDirectory(prefix="quorval-bench-") as tmp:
        if "download" in only:
            bench_download(programs, tmp, results, args.records, args.repeats)
        if "startup" in only:
            bench_startup(programs, tmp, results, args.startup_runs)
        if "groups" in only:
            bench_groups(programs, tmp, results)
        if "database" in only:
            bench_database(programs, tmp, results, args.stored, args.sqlite3)
        if "export" in only:
            bench_export(programs, tmp, results, args.export_groups, args.export_values)
        if "workbook" in only:
            bench_workbook(programs, tmp, results, args.workbook_groups, args.workbook_values,
                           args.workbook_runs)
        if "lot" in only:
            bench_lot(programs, tmp, results)
        if "postgres" in only:
            bench_postgres(programs, tmp, results, args.stored)
        if "linklog" in only:
            bench_linklog(programs, tmp, results, args.repeats)
    missed = results.missed()
    print("All targets met." if not missed else "Targets missed: " + ", ".join(missed))
    return 1 if missed and args.check else 0


if __name__ == "__main__":
    sys.exit(main())
