#!/usr/bin/env python3
"""The flight computer's CPU share at rest and in flight.

    scripts/program_cpu_bench.py [BUILD_FOLDER] [--seconds S] [--threads]
        [--pulled-seconds S] [--only default|outline] [--phase PHASE]
        [--record PHASE] [--count EVENTS] [--paint-counts] [--runs N]

Starts the built program (default build/release, which `./run.sh
--build-only` makes) on the demonstration's data at 800x480 on an Xvfb
screen of its own, its receiver a pseudo-terminal this script writes, and
measures the share of one core the whole process uses in five phases:
idle before the first fix, standing on the field at 1 Hz, flying at 10 Hz,
after the data stops, and after the receiver is pulled (its terminal hangs
up and the port's file vanishes while the program has it open). Each runs
with the default settings and with the reachable outline shown
(ShowReachableOutline=1). --threads also lists each
thread's share, named (the main one is the user interface), and how often
it was woken (its voluntary context switches a second). The target
is under 2 % of a core in every phase.

--only runs one of the two settings; --phase measures one phase (idle,
standing, flying, stopped or pulled) and skips the others' measurements;
--record runs `perf record --call-graph dwarf` on the program's threads
through one phase and leaves perf-PHASE-SETTING.data in the current folder
for `perf report` (KV_PERF_FREQUENCY samples a second, 400 by default);
--count runs `perf stat -e EVENTS` on the program through each measured
phase and prints each event's count a second (events that do not depend
on the machine's load, such as uprobes on the paint handlers, which
`perf probe` or the tracing folder's uprobe_events define);
--paint-counts prints what the map's and the position page's paints cost
through each phase: paints a second and pixels a second drawn anew and
copied to the screen (asked through the program's test control, whose
polling adds ten wake-ups a second of its own to the user interface);
--runs starts the program N times and gives each phase's median run, with
every run's share (on a virtual machine the host's load can make one run
take several times another's). When flying is measured, the host's floor
for it comes first: the share of a process that does nothing but append
a log line ten times a second, with and without an fdatasync after each,
as the program does for every fix it logs.

A benchmark, not a test: its figures depend on the machine and its load.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import tty
from pathlib import Path

TICKS = os.sysconf("SC_CLK_TCK")
TARGET = 2.0  # per cent of a core
FLYING_RATE = 10.0  # fixes a second in flight, each logged
PERF_FREQUENCY = int(os.environ.get("KV_PERF_FREQUENCY", "400"))  # samples a second


def sentences_by_second(nmea):
    """The demonstration flight's sentences, one list per second of it."""
    seconds = []
    for line in nmea.read_text().splitlines():
        if line.startswith("$PTAS1") or not seconds:
            seconds.append([])
        seconds[-1].append(line + "\r\n")
    return seconds


def flight_facts(text):
    return dict(line.split("=", 1) for line in text.read_text().splitlines() if "=" in line)


def settings_text(data, link, documents, outline):
    facts = flight_facts(data / "demo_flight.txt")
    lines = [
        "kv-settings 1",
        "[Settings]",
        f"MapFile=text:{data / 'demo_map.map'}",
        f"OverlayFile=text:{data / 'demo_overlay.map'}",
        f"DEMheaderFile=text:{data / 'demo_terrain.hdr'}",
        f"WaypointFile=text:{data / 'demo_waypoints.dta'}",
        "[NMEA]",
        f"Port=text:{link}",
        "[Options\\Miscellaneous]",
        "LoadMapAtStartup=int:1",
        f"InitLatitude=text:{facts['home_latitude']}",
        f"InitLongitude=text:{facts['home_longitude_west']}",
    ]
    if outline:
        lines += ["[Options\\Maps]", "ShowReachableOutline=int:1"]
    return "\n".join(lines) + "\n"


def process_ticks(pid):
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def thread_ticks(pid):
    """Each thread's CPU ticks and its voluntary context switches (how often
    it went to sleep, about how often it was woken)."""
    ticks = {}
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            fields = (task / "stat").read_text().rsplit(")", 1)[1].split()
            status = (task / "status").read_text()
            switches = int(status.split("voluntary_ctxt_switches:", 1)[1].split()[0])
            ticks[task.name] = (int(fields[11]) + int(fields[12]), switches)
        except (OSError, IndexError, ValueError):
            pass
    return ticks


class Receiver:
    """A pseudo-terminal reached through a link, written as a receiver would."""

    def __init__(self, link):
        self.master, slave = os.openpty()
        tty.setraw(slave)
        os.set_blocking(self.master, False)
        self.slave = slave
        self.link = link
        link.symlink_to(os.ttyname(slave))

    def send(self, lines):
        data = "".join(lines).encode("ascii")
        try:
            os.write(self.master, data)
        except BlockingIOError:
            pass  # nobody reads: the sentences are lost, as on a real port

    def play(self, seconds, rate, duration):
        """Plays `rate` seconds of the flight per real second for `duration`."""
        start = time.monotonic()
        for i, second in enumerate(seconds):
            due = start + i / rate
            if due - start >= duration:
                return
            time.sleep(max(0.0, due - time.monotonic()))
            self.send(second)

    def pull(self):
        """The receiver is unplugged: its terminal hangs up and its port's
        file is gone while the program has it open."""
        self.close()
        self.link.unlink(missing_ok=True)

    def close(self):
        for fd in (self.master, self.slave):
            if fd is not None:
                os.close(fd)
        self.master = self.slave = None


def thread_name(pid, tid):
    if tid == str(pid):
        return "user interface"
    try:
        return Path(f"/proc/{pid}/task/{tid}/comm").read_text().strip()
    except OSError:
        return "?"


def counted(output, elapsed):
    """Each event's count a second from `perf stat -x,` output."""
    counts = {}
    for line in output.splitlines():
        fields = line.split(",")
        if len(fields) > 2 and fields[0].strip().isdigit():
            counts[fields[2]] = int(fields[0]) / elapsed
    return counts


PAINT_COUNTS = ("map paints", "map pixels drawn", "map pixels shown",
                "page paints", "page pixels drawn", "page pixels shown")


class PaintCounter:
    """Asks the running program for its paint counts through its test
    control file and reads the answer from its test log."""

    def __init__(self, control, log):
        self.control = control
        self.log = log
        control.write_text("")

    def __call__(self):
        asked = self.answers()
        with self.control.open("a") as out:
            out.write("paintcounts\n")
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            answers = self.answers()
            if len(answers) > len(asked):
                return dict(zip(PAINT_COUNTS, map(int, answers[-1].split("\t")[1:])))
            time.sleep(0.05)
        raise RuntimeError("the program did not answer paintcounts")

    def answers(self):
        return [line for line in self.log.read_text().split("\n") if line.startswith("paintcounts\t")]


def measure_while(action, pid, per_thread, record=None, events=None, paint_counts=None):
    """The share while `action` (which blocks for its phase) runs; with
    `record` a file name, perf records the program meanwhile; with `events`
    (perf's -e list), perf counts them meanwhile; with `paint_counts` (a
    PaintCounter), the paints' counts before and after are compared."""
    counts_before = paint_counts() if paint_counts is not None else None
    perf = None
    if record is not None:
        perf = subprocess.Popen(["perf", "record", "--call-graph", "dwarf,16384", "-F", str(PERF_FREQUENCY), "-q", "-o", record,
                                 "-p", str(pid)],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
    stat = None
    if events is not None:
        stat = subprocess.Popen(["perf", "stat", "-x,", "-e", events, "-p", str(pid)],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        time.sleep(0.5)
    before, threads_before = process_ticks(pid), thread_ticks(pid)
    start = time.monotonic()
    action()
    elapsed = time.monotonic() - start
    share = 100.0 * (process_ticks(pid) - before) / TICKS / elapsed
    threads = {}
    if per_thread:
        for tid, (ticks, switches) in thread_ticks(pid).items():
            name = f"{tid} {thread_name(pid, tid)}"
            ticks_before, switches_before = threads_before.get(tid, (0, 0))
            threads[name] = (100.0 * (ticks - ticks_before) / TICKS / elapsed,
                             (switches - switches_before) / elapsed)
    if perf is not None:
        perf.send_signal(signal.SIGINT)
        perf.wait()
    if stat is not None:
        stat.send_signal(signal.SIGINT)
        threads.update((f"event {name}", (None, rate))
                       for name, rate in counted(stat.communicate()[1], elapsed).items())
    if counts_before is not None:
        counts_after = paint_counts()
        threads.update((f"count {name}", (None, (counts_after[name] - counts_before[name]) / elapsed))
                       for name in PAINT_COUNTS)
    return share, threads


def measure(pid, seconds, per_thread, record=None):
    return measure_while(lambda: time.sleep(seconds), pid, per_thread, record)


def run(build, outline, seconds, pulled_seconds, per_thread, only_phase=None, record_phase=None,
        events=None, paint_counts=False):
    data = build / "demo" / "data"
    facts = flight_facts(data / "demo_flight.txt")
    flight = sentences_by_second(data / "demo_flight.nmea")
    standing = flight[: int(facts["takeoff"])]
    flying = flight[int(facts["release"]) :]

    folder = Path(tempfile.mkdtemp(prefix="kv-cpu-"))
    display = None
    program = None
    receiver = None
    try:
        settings = folder / "config" / "Tarnwell Software" / "KOR_VAN WinCE"
        settings.parent.mkdir(parents=True)
        documents = folder / "documents"
        documents.mkdir()
        (folder / "config" / "user-dirs.dirs").write_text(f'XDG_DOCUMENTS_DIR="{documents}"\n')
        link = folder / "gps"
        receiver = Receiver(link)
        settings.write_text(settings_text(data, link, documents, outline))

        number = 90 + os.getpid() % 500
        display = subprocess.Popen(
            ["Xvfb", f":{number}", "-screen", "0", "800x480x24", "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        log = folder / "program.log"
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": str(folder),
            "XDG_CONFIG_HOME": str(folder / "config"),
            "XDG_RUNTIME_DIR": str(folder),
            "DISPLAY": f":{number}",
            "KOR_VAN_SCREEN": "800x480",
            # Answers the flight log's save dialog, which the first fix opens.
            "KOR_VAN_TEST_LOG": str(log),
            "KOR_VAN_TEST_SAVE": str(documents / "flight.igc"),
        }
        counter = None
        if paint_counts:
            env["KOR_VAN_TEST_CONTROL"] = str(folder / "control")
            counter = PaintCounter(folder / "control", log)
        program = subprocess.Popen([str(build / "KOR_VAN")], env=env, cwd=folder,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            if log.exists() and "shown" in log.read_text().split("\n"):
                break
            if program.poll() is not None:
                raise RuntimeError(f"the program ended with {program.returncode}")
            time.sleep(0.1)
        else:
            raise RuntimeError("the program did not show its window")
        time.sleep(3.0)  # the map and the terrain load

        pid = program.pid
        setting = "outline" if outline else "default"

        def phase(name, title, action):
            if only_phase not in (None, name):
                action()
                return
            record = f"perf-{name}-{setting}.data" if name == record_phase else None
            results.append((title, measure_while(action, pid, per_thread, record, events, counter)))

        results = []
        if only_phase in (None, "idle"):
            phase("idle", "idle before the first fix", lambda: time.sleep(seconds))
        # The first fixes open and answer the log's save dialog.
        receiver.play(standing[:5], 1.0, 5.0)
        if only_phase not in (None, "standing"):
            standing = standing[: 5 + 3]  # a few standing fixes before the flight
        phase("standing", "standing at 1 Hz",
              lambda: receiver.play(standing[5:], 1.0, seconds))
        phase("flying", f"flying at {FLYING_RATE:.0f} Hz",
              lambda: receiver.play(flying, FLYING_RATE, seconds))
        time.sleep(2.0)
        if only_phase in (None, "stopped"):
            phase("stopped", "after the data stops", lambda: time.sleep(seconds))
        if only_phase in (None, "pulled"):
            receiver.pull()
            time.sleep(2.0)  # the reader finds the port lost
            phase("pulled", "after the receiver is pulled", lambda: time.sleep(pulled_seconds))
        return results
    finally:
        if program is not None:
            program.send_signal(signal.SIGTERM)
            try:
                program.wait(timeout=20)
            except subprocess.TimeoutExpired:
                program.kill()
        if display is not None:
            display.terminate()
            display.wait()
        if receiver is not None:
            receiver.close()
        shutil.rmtree(folder, ignore_errors=True)


def log_floor(folder, rate, seconds, sync):
    """This process's share while it only appends a B record `rate` times
    a second to a file in `folder`, with an fdatasync after each when
    `sync`: what the host charges for the flight log's writes alone."""
    path = Path(folder) / "floor.igc"
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC | os.O_APPEND, 0o644)
    line = b"B1234563551234S14618345EA0012300145\r\n"
    try:
        before = os.times()
        start = time.monotonic()
        for i in range(int(rate * seconds)):
            os.write(fd, line)
            if sync:
                os.fdatasync(fd)
            time.sleep(max(0.0, start + (i + 1) / rate - time.monotonic()))
        after = os.times()
        elapsed = time.monotonic() - start
    finally:
        os.close(fd)
    return 100.0 * (after.user - before.user + after.system - before.system) / elapsed


def print_log_floor(seconds):
    """The flying phase's floor on this host: the program logs every fix
    and puts each line on the disk before the next."""
    folder = tempfile.mkdtemp(prefix="kv-floor-")
    try:
        synced = log_floor(folder, FLYING_RATE, seconds, True)
        written = log_floor(folder, FLYING_RATE, seconds, False)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print(f"host floor: a process that only appends a log line {FLYING_RATE:.0f} times a second takes "
          f"{synced:.1f} % of a core with an fdatasync after each line, {written:.1f} % without: "
          f"the fdatasyncs alone {synced - written:.1f} %", flush=True)


def print_threads(threads):
    """A phase's counted events a second, then each thread's share and
    wake-ups, busiest first."""
    for name, (part, rate) in sorted(threads.items(), key=lambda t: t[0]):
        if part is None:
            print(f"      {name:35} {rate:8.1f} a second")
    for name, (part, wakes) in sorted(((n, t) for n, t in threads.items() if t[0] is not None),
                                      key=lambda t: -t[1][0]):
        if part >= 0.05 or wakes >= 1.0:
            print(f"      thread {name:28} {part:5.1f} %  {wakes:6.1f} wake-ups a second")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default="build/release")
    parser.add_argument("--seconds", type=float, default=20.0,
                        help="length of each measured phase (default 20)")
    parser.add_argument("--threads", action="store_true", help="each thread's share too")
    parser.add_argument("--pulled-seconds", type=float, default=60.0,
                        help="length of the phase after the receiver is pulled (default 60)")
    phases = ("idle", "standing", "flying", "stopped", "pulled")
    parser.add_argument("--only", choices=("default", "outline"),
                        help="only the default settings or only the outline shown")
    parser.add_argument("--phase", choices=phases, help="measure only this phase")
    parser.add_argument("--record", choices=phases, help="perf record through this phase")
    parser.add_argument("--count", metavar="EVENTS",
                        help="perf stat these events (-e list) through each phase")
    parser.add_argument("--paint-counts", action="store_true",
                        help="the map's and the page's paints and pixels through each phase")
    parser.add_argument("--runs", type=int, default=1,
                        help="start the program this many times and give each phase's median "
                             "run (the host's load moves single runs by several times)")
    args = parser.parse_args()
    build = Path(args.build).resolve()
    if not (build / "KOR_VAN").exists() or not (build / "demo" / "data").exists():
        sys.exit(f"{build}: no KOR_VAN or demo data (./run.sh --build-only builds them)")

    if args.phase in (None, "flying"):
        print_log_floor(min(args.seconds, 10.0))
    over = 0
    for outline in (False, True):
        if args.only is not None and outline != (args.only == "outline"):
            continue
        title = "reachable outline shown" if outline else "default settings"
        print(f"{title}:", flush=True)
        runs = [run(build, outline, args.seconds, args.pulled_seconds, args.threads, args.phase,
                    args.record, args.count, args.paint_counts) for _ in range(args.runs)]
        for index, (phase, _) in enumerate(runs[0]):
            measured = sorted((r[index][1] for r in runs), key=lambda m: m[0])
            share, threads = measured[(len(measured) - 1) // 2]  # the median run
            mark = "" if share < TARGET else f"  over {TARGET:g} %"
            over += share >= TARGET
            print(f"  {phase:28} {share:5.1f} % of a core{mark}")
            if len(measured) > 1:
                print(f"      {'runs, lowest first':35} " + " ".join(f"{m[0]:.1f}" for m in measured))
            print_threads(threads)
            sys.stdout.flush()
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
