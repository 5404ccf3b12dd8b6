#!/usr/bin/env python3
"""Interrupted runs, with real signals against real runs: the current frame
ends, every output is written as an interrupted run, no temporary file stays,
and the runner ends by the signal (a shell shows 130, 143, 129); a second
signal ends it at once. A run is known to be under way when its ball records
arrive through a FIFO, or its progress line on a pseudo-terminal.

    interrupt_test.py PEGDROP-SIM PEGDROP-SIM-STEPPEDCLOCK
"""
import csv
import io
import json
import os
import pty
import re
import select
import signal
import subprocess
import sys
import tempfile
import termios
import threading
import time
import xml.etree.ElementTree as ElementTree

from runnertest import PATIENCE, X86_64, case, check, finish, in_system_call, note, wait_for

SIM = os.path.abspath(sys.argv[1])
# The same runner with a progress clock that steps at each reading.
STEPPED = os.path.abspath(sys.argv[2])
LONG = ["--seed", "7", "--balls", "100000000"]  # hours: only an interrupt ends it
NAMES = {signal.SIGINT: "SIGINT", signal.SIGTERM: "SIGTERM", signal.SIGHUP: "SIGHUP"}


class FifoReader:
    """Reads a FIFO in a thread of its own, and can stop reading."""

    def __init__(self, path):
        self.path = path
        self.data = bytearray()
        self.first = b""  # what the first read took
        self.reading = threading.Event()
        self.reading.set()
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        with open(self.path, "rb", buffering=0) as f:
            while True:
                self.reading.wait()
                chunk = f.read(65536)
                if not chunk:
                    return
                self.first = self.first or chunk
                self.data += chunk

    def rows(self):
        return bytes(self.data).count(b"\n")


def start(folder, arguments, env=None):
    return subprocess.Popen([SIM, *arguments], cwd=folder, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, env=env)


def counted_in(text):
    return int(re.search(r"^bins:(?: \d+){7} total: (\d+)$", text, re.M).group(1))


@case
def each_signal_writes_every_output_as_an_interrupted_run():
    for number, layout in ((signal.SIGINT, "text"), (signal.SIGTERM, "json"),
                           (signal.SIGHUP, "csv")):
        name = NAMES[number]
        with tempfile.TemporaryDirectory() as folder:
            os.mkfifo(f"{folder}/balls.csv")
            reader = FifoReader(f"{folder}/balls.csv")
            child = start(folder, LONG + ["--format", layout, "--output", "report",
                                          "--svg", "h.svg", "--balls-out", "balls.csv"])
            wait_for(lambda: reader.rows() > 200, f"{name}: ball records")
            check(len([n for n in os.listdir(folder) if ".tmp-" in n]) == 2,
                  f"{name}: the run writes its temporaries: {os.listdir(folder)}")
            child.send_signal(number)
            out, err = child.communicate(timeout=PATIENCE)
            reader.thread.join(30)
            check(child.returncode == -number, f"{name}: ended with {child.returncode}")
            check(out == b"", out)
            check(sorted(os.listdir(folder)) == ["balls.csv", "h.svg", "report"],
                  f"{name}: left {sorted(os.listdir(folder))}")
            report = open(f"{folder}/report").read()
            if layout == "text":
                total = counted_in(report)
                check(f"interrupted after {total} balls\n" in report, report)
            elif layout == "json":
                data = json.loads(report)
                total = data["balls_counted"]
                check(data["interrupted"] is True and not data["stopped_at_frame_limit"], data)
                check(sum(b["count"] for b in data["bins"]) == total, data["bins"])
            else:
                rows = list(csv.DictReader(io.StringIO(report, newline="")))
                check(len(rows) == 7 and all(r["interrupted"] == "true" for r in rows), rows)
                total = sum(int(r["count"]) for r in rows)
            check(0 < total < 100000000, total)
            # The reader's thread may open the FIFO after the runner looks
            # for one: the runner then says that it waits, first.
            said = re.sub(r"\Apegdrop-sim: waiting for a reader of balls\.csv \(a FIFO\) "
                          r"before the run\n", "", err.decode())
            check(said == f"pegdrop-sim: interrupted by {name} after {total} balls; "
                          "the outputs hold the run so far\n", err)
            title = ElementTree.parse(f"{folder}/h.svg").getroot().find(
                "{http://www.w3.org/2000/svg}text[@id='title']").text
            check(f"{total} balls" in title and "(interrupted)" in title, title)
            # The ball records end with the balls still in flight, as a full
            # run's do: every counted ball has its row.
            balls = list(csv.DictReader(io.StringIO(reader.data.decode(), newline="")))
            check(sum(1 for r in balls if r["bin"] != "") == total, len(balls))
            note(f"      {name}: {total} balls counted, {len(balls)} released")


@case
def a_shell_sees_the_signal_s_status():
    # The runner ends by the signal itself, so a shell's loop stops too, and
    # $? is 128 + its number.
    with tempfile.TemporaryDirectory() as folder:
        os.mkfifo(f"{folder}/balls.csv")
        reader = FifoReader(f"{folder}/balls.csv")
        script = (f"{SIM} {' '.join(LONG)} --output report --balls-out balls.csv & "
                  "echo $! >pid; wait $!; echo \"status $?\"")
        shell = subprocess.Popen(["bash", "-c", script], cwd=folder, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL)
        wait_for(lambda: reader.rows() > 200 and os.path.getsize(f"{folder}/pid") > 0, "the run")
        os.kill(int(open(f"{folder}/pid").read()), signal.SIGTERM)
        out, _ = shell.communicate(timeout=PATIENCE)
        check(out == b"status 143\n", out)
        check(sorted(os.listdir(folder)) == ["balls.csv", "pid", "report"], os.listdir(folder))


@case
def runs_keep_the_boards_done_and_the_one_under_way():
    with tempfile.TemporaryDirectory() as folder:
        os.mkfifo(f"{folder}/balls.csv")
        reader = FifoReader(f"{folder}/balls.csv")
        child = start(folder, ["--seed", "1", "--runs", "100000", "--balls", "3000",
                               "--format", "json", "--output", "report.json",
                               "--balls-out", "balls.csv"])
        # Past the first board: its records say run 2.
        wait_for(lambda: b"\n2," in reader.data, "the second board")
        child.send_signal(signal.SIGINT)
        child.communicate(timeout=PATIENCE)
        check(child.returncode == -signal.SIGINT, child.returncode)
        runs = json.load(open(f"{folder}/report.json"))
        boards = runs["runs"]
        check(len(boards) >= 2 and runs["summary"]["runs"] == len(boards), len(boards))
        check([b["interrupted"] for b in boards] == [False] * (len(boards) - 1) + [True],
              [b["interrupted"] for b in boards])
        check(all(b["balls_counted"] >= 3000 for b in boards[:-1]), "complete boards")
        check(boards[-1]["balls_counted"] < 3000, boards[-1]["balls_counted"])
        check(sorted(os.listdir(folder)) == ["balls.csv", "report.json"], os.listdir(folder))


@case
def a_study_on_threads_ends_at_once_with_its_lines_so_far():
    # Boards of a second or more on four threads, JSON lines into a FIFO: each
    # line comes as its run is taken (the FIFO is written directly, so a line
    # held back in a buffer would not arrive).
    with tempfile.TemporaryDirectory() as folder:
        os.mkfifo(f"{folder}/study.jsonl")
        reader = FifoReader(f"{folder}/study.jsonl")
        child = start(folder, ["--seed", "1", "--runs", "1000", "--balls", "30000", "--jobs", "4",
                               "--format", "jsonl", "--output", "study.jsonl"])
        wait_for(lambda: reader.rows() >= 2, "two runs' lines")
        # Whole lines from the first: a line held in a buffer would come cut
        # where the buffer filled.
        check(reader.first.endswith(b"\n"), reader.first[-80:])
        child.send_signal(signal.SIGINT)
        signalled = time.monotonic()
        _, err = child.communicate(timeout=PATIENCE)
        ended = time.monotonic() - signalled
        reader.thread.join(30)
        check(child.returncode == -signal.SIGINT, child.returncode)
        lines = [json.loads(line) for line in bytes(reader.data).decode().splitlines()]
        runs, summary = lines[:-1], lines[-1]["summary"]
        check(len(runs) >= 3 and [r["run"] for r in runs] == list(range(1, len(runs) + 1)),
              [r["run"] for r in runs])
        check([r["interrupted"] for r in runs] == [False] * (len(runs) - 1) + [True],
              [r["interrupted"] for r in runs])
        check(summary["interrupted"] is True and summary["runs"] == len(runs), summary)
        check(f"interrupted by SIGINT in run {len(runs)} of 1000," in err.decode(), err)
        check(os.listdir(folder) == ["study.jsonl"], os.listdir(folder))
        # The boards under way end at their frame: far sooner than one whole board.
        note(f"      {len(runs)} runs written, ended {ended:.2f} s after the signal")


@case
def a_signal_during_the_board_s_distribution_ends_it_there():
    if not X86_64:
        note("skip  a signal during the distribution: waits for a system call by its x86-64 number")
        return
    # The runner whose clock steps 2 s at each reading writes its progress
    # line at the first piece of the distribution, onto a terminal whose
    # output is suspended: it waits there, between pieces, however fast the
    # machine. The signal comes then, and the output resumes. An empty cache:
    # a kept distribution would leave nothing to interrupt.
    with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryDirectory() as cache:
        master, slave = pty.openpty()
        termios.tcflow(slave, termios.TCOOFF)
        child = subprocess.Popen(
            [STEPPED, "--seed", "1", "--frame-ms", "1", "--balls", "1000", "--jobs", "1",
             "--output", "report.txt"], cwd=folder, stdout=subprocess.DEVNULL, stderr=slave,
            stdin=subprocess.DEVNULL,
            env=dict(os.environ, XDG_CACHE_HOME=cache, PEGDROP_TEST_CLOCK_STEP_MS="2000"))
        wait_for(lambda: in_system_call(child.pid, 1), "the progress line's write")
        child.send_signal(signal.SIGINT)
        termios.tcflow(slave, termios.TCOON)
        os.close(slave)
        terminal = b""
        while select.select([master], [], [], PATIENCE)[0]:
            try:
                chunk = os.read(master, 4096)
            except OSError:  # EIO: the last writer closed it
                break
            if not chunk:
                break
            terminal += chunk
        os.close(master)
        child.wait(timeout=PATIENCE)
        check(child.returncode == -signal.SIGINT, child.returncode)
        check(b"0 of 1000 balls counted" in terminal, terminal)
        report = open(f"{folder}/report.txt").read()
        check("interrupted after 0 balls" in report and
              "this board: not available: the computation was interrupted" in report, report)
        check(os.listdir(folder) == ["report.txt"], os.listdir(folder))
        check(os.listdir(cache) == [], "an interrupted distribution is not kept")


@case
def a_second_signal_ends_at_once_and_removes_the_temporaries():
    if not X86_64:
        note("skip  the second signal: waits for a system call by its x86-64 number")
        return
    # The ball records go to a FIFO whose reader stops reading: after the
    # first signal the run cannot write its outputs, the second ends it.
    with tempfile.TemporaryDirectory() as folder:
        with open(f"{folder}/report", "w") as f:
            f.write("old")
        os.mkfifo(f"{folder}/balls.csv")
        reader = FifoReader(f"{folder}/balls.csv")
        child = start(folder, LONG + ["--output", "report", "--svg", "h.svg",
                                      "--balls-out", "balls.csv"])
        wait_for(lambda: reader.rows() > 200, "ball records")
        reader.reading.clear()
        wait_for(lambda: in_system_call(child.pid, 1), "the write into the full FIFO")
        child.send_signal(signal.SIGINT)
        # Still waiting to write: the first signal lets the work end.
        wait_for(lambda: in_system_call(child.pid, 1), "the write after the first signal")
        check(child.poll() is None, "ended by the first signal")
        check(len([n for n in os.listdir(folder) if ".tmp-" in n]) == 2, os.listdir(folder))
        child.send_signal(signal.SIGINT)
        _, err = child.communicate(timeout=30)
        reader.reading.set()
        check(child.returncode == -signal.SIGINT, child.returncode)
        # The second signal says what it did.
        check(err.decode().splitlines()[-1:] ==
              ["pegdrop-sim: interrupted again by SIGINT: ended at once; no file was replaced"], err)
        check(sorted(os.listdir(folder)) == ["balls.csv", "report"], os.listdir(folder))
        check(open(f"{folder}/report").read() == "old", "the old report was replaced")


@case
def a_signal_before_the_run_ends_it_at_once_and_says_why():
    if not X86_64:
        note("skip  a signal before the run: waits for a system call by its x86-64 number")
        return
    # Opening a FIFO waits for its reader, which the runner says; the
    # report's temporary exists then. Its signal says what it ended.
    with tempfile.TemporaryDirectory() as folder:
        os.mkfifo(f"{folder}/h.svg")
        child = start(folder, LONG + ["--output", "report", "--svg", "h.svg"])
        wait_for(lambda: any(".tmp-" in n for n in os.listdir(folder)) and
                 in_system_call(child.pid, 257), "the open of the FIFO")
        child.send_signal(signal.SIGTERM)
        out, err = child.communicate(timeout=30)
        check(child.returncode == -signal.SIGTERM and out == b"" and err.decode().splitlines() ==
              ["pegdrop-sim: waiting for a reader of h.svg (a FIFO) before the run",
               "pegdrop-sim: interrupted by SIGTERM while waiting for a reader of h.svg; "
               "nothing was written"], (child.returncode, err))
        check(os.listdir(folder) == ["h.svg"], os.listdir(folder))
    # A reader that comes ends the wait: the run goes on (and a signal then
    # writes the run so far, as ever).
    with tempfile.TemporaryDirectory() as folder:
        os.mkfifo(f"{folder}/h.svg")
        child = start(folder, ["--seed", "3", "--balls", "300", "--svg", "h.svg"])
        wait_for(lambda: in_system_call(child.pid, 257), "the open of the FIFO")
        reader = FifoReader(f"{folder}/h.svg")
        out, err = child.communicate(timeout=PATIENCE)
        reader.thread.join(30)
        check(child.returncode == 0 and b"bins:" in out and reader.data.endswith(b"</svg>\n") and
              err == b"pegdrop-sim: waiting for a reader of h.svg (a FIFO) before the run\n",
              (child.returncode, err))


@case
def a_reader_that_leaves_ends_the_run_without_temporaries():
    # The FIFO's reader goes away: SIGPIPE ends the run at once (nothing is
    # left to write to), quietly, and the report's temporary goes with it.
    with tempfile.TemporaryDirectory() as folder:
        os.mkfifo(f"{folder}/balls.csv")
        child = start(folder, LONG + ["--output", "report", "--balls-out", "balls.csv"])
        with open(f"{folder}/balls.csv", "rb") as f:
            f.read(10000)
        out, err = child.communicate(timeout=PATIENCE)
        # The runner may have come to the FIFO first, and said it waits.
        check(child.returncode == -signal.SIGPIPE and out == b"" and
              err in (b"", b"pegdrop-sim: waiting for a reader of balls.csv (a FIFO) before the run\n"),
              (child.returncode, err))
        check(os.listdir(folder) == ["balls.csv"], os.listdir(folder))


@case
def progress_on_a_terminal_ends_with_the_interrupted_run():
    with tempfile.TemporaryDirectory() as folder:
        master, slave = pty.openpty()
        mode = termios.tcgetattr(slave)
        mode[1] &= ~termios.OPOST  # the bytes as written, no newline translation
        termios.tcsetattr(slave, termios.TCSANOW, mode)
        child = subprocess.Popen([SIM, *LONG], cwd=folder, stdout=subprocess.PIPE,
                                 stderr=slave, stdin=subprocess.DEVNULL)
        os.close(slave)
        terminal = b""

        def read_terminal(seconds):
            nonlocal terminal
            ready, _, _ = select.select([master], [], [], seconds)
            if not ready:
                return False
            try:
                chunk = os.read(master, 4096)
            except OSError:  # EIO: the last writer closed it
                return False
            terminal += chunk
            return bool(chunk)

        # The line comes while this board's distribution is computed (time
        # left unknown), and gives the time left once balls are counted: the
        # signal comes then, however long the computation took.
        deadline = time.monotonic() + PATIENCE
        while b"elapsed, about" not in terminal and time.monotonic() < deadline:
            read_terminal(1)
        check(b"elapsed, about" in terminal, f"no progress line of the run: {terminal!r}")
        child.send_signal(signal.SIGINT)
        out = child.stdout.read()
        child.wait(timeout=PATIENCE)
        while read_terminal(1):
            pass
        os.close(master)
        text = terminal.decode()
        check(child.returncode == -signal.SIGINT, child.returncode)
        total = counted_in(out.decode())
        lines = text.split("\n")
        check(len(lines) == 3 and lines[2] == "", f"the line and the message: {text!r}")
        states = lines[0].lstrip("\r").split("\r")
        state = re.compile(r"pegdrop-sim: (\d+) of 100000000 balls counted, \d+\.\d%, "
                           r"\d+:\d\d elapsed, (about \d+:\d\d(:\d\d)? left|time left unknown) *")
        check(all(state.fullmatch(s) for s in states), states[-3:])
        check(int(state.fullmatch(states[-1]).group(1)) == total, (states[-1], total))
        check("about" in states[-1], states[-1])
        check(lines[1] == f"pegdrop-sim: interrupted by SIGINT after {total} balls; "
                          "the outputs hold the run so far", lines[1])
        note(f"      last state: {states[-1].strip()}")

finish()
