#!/usr/bin/env python3
"""The runner's faults of trust, one row each: --merge of files that are not
what they claim (edited, mixed, cut, malformed, endless, a FIFO with no
writer), two outputs that are one file, an output FIFO with no reader, the
intervals of empty and full bins, a second interrupt. Each row builds its
files with the runner under test and states what it must do: refuse in one
line with exit 2 (or say why it waits), never pass a doubtful file as whole.
FIFOs and devices are made in a folder of the test's own.

    faults_test.py PEGDROP-SIM
"""
import json
import os
import re
import resource
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time

from runnertest import PATIENCE, X86_64, case, check, finish, in_system_call, note, wait_for

SIM = os.path.abspath(sys.argv[1])
STUDY = ["--format", "jsonl"]


def run(args, cwd=None, timeout=PATIENCE):
    return subprocess.run([SIM, *args], capture_output=True, cwd=cwd, timeout=timeout)


def first_line(child, seconds=60):
    """The first line the child writes on standard error, or what came of it
    in `seconds` (the child is then ended: a runner that says nothing)."""
    import select
    got = b""
    deadline = time.monotonic() + seconds
    while not got.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([child.stderr], [], [], 0.1)
        if ready:
            byte = os.read(child.stderr.fileno(), 1)
            if not byte:
                break
            got += byte
    if not got.endswith(b"\n"):
        child.kill()
        child.wait()
    return got


def part(folder, name, seed, runs, *more):
    path = os.path.join(folder, name)
    balls = [] if "--balls" in more else ["--balls", "300"]
    done = run(["--seed", str(seed), "--runs", str(runs), *STUDY, *balls, "--output", path, *more])
    check(done.returncode == 0, done.stderr)
    with open(path, "rb") as f:
        return f.read().splitlines(keepends=True)


def write(folder, name, lines):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(b"".join(lines))
    return path


def refused(args, complaint, cwd=None, waits=False):
    """Exit 2, nothing on standard output, one line that holds `complaint`
    (after the line that says it waits for a FIFO's writer, if `waits`)."""
    done = run(args, cwd=cwd)
    err = done.stderr.decode(errors="replace")
    if waits and err.startswith("pegdrop-sim: --merge: waiting for a writer of "):
        err = err[err.index("\n") + 1:]
    check(done.returncode == 2 and done.stdout == b"" and err.count("\n") == 1 and
          complaint in err, (done.returncode, err[:300], done.stdout[:100]))


def sub(pattern, replacement, line, count=1):
    changed = re.sub(pattern, replacement, line, count=count)
    check(changed != line, f"the edit {pattern!r} found nothing")
    return changed


# --- 1. --merge trusts nothing it reads ----------------------------------
# Each edit is made on a part of seeds 5 to 7 (three run lines, a summary);
# the merge of the edited part and the part of seeds 8 to 9 must be refused.

def in_run(pattern, replacement):
    """The edit of the first run line."""
    return lambda lines: [sub(pattern, replacement, lines[0])] + lines[1:]


def in_summary(pattern, replacement):
    """The edit of the summary line."""
    return lambda lines: lines[:-1] + [sub(pattern, replacement, lines[-1])]


EDITS = [
    ("a run's balls_counted edited to 99999",
     in_run(rb'"balls_counted": \d+', b'"balls_counted": 99999'),
     "balls_counted"),
    ("a run's balls_counted one more than its bins",
     in_run(rb'"balls_counted": (\d+)',
            lambda m: b'"balls_counted": %d' % (int(m.group(1)) + 1)),
     "its bins add up to"),
    ("a count of 9223372036854775807",
     in_run(rb'"count": \d+', b'"count": 9223372036854775807'),
     '"count" is 9223372036854775807, more than'),
    ("a count past 2^64",
     in_run(rb'"count": \d+', b'"count": 18446744073709551616'),
     '"count" is not a whole number'),
    ("a reference share of 1e400",
     in_summary(rb'"reference_share": [-0-9.e]+', b'"reference_share": 1e400'),
     "number overflow"),
    ("a count written 000",
     in_run(rb'"count": \d+', b'"count": 000'), "not JSON"),
    ("a share written 0.00165\u2026784.5",
     in_run(rb'"share_high": [-0-9.e]+', "\"share_high\": 0.00165\u2026784.5".encode()),
     "not JSON"),
    ("a number of two points",
     in_run(rb'"share_high": [-0-9.e]+', b'"share_high": 0.00165.784.5'),
     "not JSON"),
    ("a NUL byte inside a string",
     in_run(rb'"emit_clock": "', b'"emit_clock": "\x00'),
     "control character"),
    ("a 0xFF byte inside a string",
     in_summary(rb'"reference_name": "', b'"reference_name": "\xff'),
     "ill-formed UTF-8"),
    ("an escaped NUL inside a string",
     in_summary(rb'"reference_name": "', lambda m: b'"reference_name": "\\u0000'),
     "reference_name"),
    ("a key given twice",
     in_run(rb'"seed": (\d+),', rb'"seed": \1, "seed": \1,'),
     'the key "seed" is given twice'),
    ("a member the runner does not write",
     in_run(rb'"seed": (\d+),', rb'"seed": \1, "note": 1,'),
     '"note"'),
    ("a derived share edited",
     in_run(rb'"share_low": 0\.0*[1-9]', b'"share_low": 0.5'),
     "share_low\" is not what the line's counts and the study's settings give"),
    ("a summary's mean share edited",
     in_summary(rb'"mean_share": 0\.0*[1-9]', b'"mean_share": 0.5'),
     "mean_share\" is not what"),
    ("a number spelt otherwise",
     in_run(rb'"ideal_share": 0.015625', b'"ideal_share": 1.5625e-2'),
     "ideal_share"),
    ("the summary of another version",
     in_summary(rb'"version": "[^"]*"', b'"version": "0.9.0"'),
     "written by pegdrop-sim 0.9.0"),
    ("a line cut short", lambda lines: lines[:1] + [lines[1][:200] + b"\n"] + lines[2:],
     "not JSON"),
]


def edit_case(title, edit, complaint):
    def body():
        with tempfile.TemporaryDirectory() as folder:
            lines = part(folder, "a.jsonl", 5, 3)
            other = os.path.join(folder, "b.jsonl")
            part(folder, "b.jsonl", 8, 2)
            edited = write(folder, "edited.jsonl", edit(lines))
            refused(["--merge", edited, other], complaint)
    body.__name__ = "merge: " + title
    case(body)


for title, edit, complaint in EDITS:
    edit_case(title, edit, complaint)


@case
def merge_run_lines_of_another_balls_target_under_a_summary():
    # The lines of a --balls 600 study under the summary of a --balls 500 one.
    with tempfile.TemporaryDirectory() as folder:
        want = part(folder, "a.jsonl", 5, 3, "--balls", "500")
        other = part(folder, "o.jsonl", 5, 3, "--balls", "600")
        mixed = write(folder, "mixed.jsonl", other[:-1] + want[-1:])
        refused(["--merge", mixed], "mean_share\" is not what")
        # With the summary of their own counts, but the other study's settings.
        relabelled = other[-1].replace(b'"balls": 600, "max_frames": 700000',
                                       b'"balls": 500, "max_frames": 600000')
        check(relabelled != other[-1], other[-1][:200])
        mixed = write(folder, "relabelled.jsonl", other[:-1] + [relabelled])
        refused(["--merge", mixed], "run again with its summary's settings")


@case
def merge_run_lines_of_another_frame_time_under_a_summary():
    with tempfile.TemporaryDirectory() as folder:
        want = part(folder, "a.jsonl", 5, 3)
        other = part(folder, "o.jsonl", 5, 3, "--frame-ms", "17")
        mixed = write(folder, "mixed.jsonl", other[:-1] + want[-1:])
        refused(["--merge", mixed], "frame_seconds")


@case
def merge_an_interrupted_study_whose_summary_lost_its_flag():
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "study.jsonl")
        child = subprocess.Popen([SIM, "--seed", "1", "--runs", "1000", "--balls", "30000",
                                  "--jobs", "1", "--format", "jsonl", "--output", path],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def two_lines():
            for name in os.listdir(folder):
                with open(os.path.join(folder, name), "rb") as f:
                    if f.read().count(b"\n") >= 2:
                        return True
            return False

        wait_for(two_lines, "two runs' lines")
        child.send_signal(signal.SIGINT)
        child.wait(PATIENCE)
        with open(path, "rb") as f:
            lines = f.read().splitlines(keepends=True)
        check(b'"interrupted": true' in lines[-1], lines[-1][:200])
        refused(["--merge", path], "is from an interrupted run")
        cut = write(folder, "cut.jsonl", lines[:-1] + [lines[-1].replace(b', "interrupted": true', b"")])
        refused(["--merge", cut], "was interrupted, and its summary says the study was not")


@case
def merge_waits_for_a_fifo_s_writer_and_says_so():
    with tempfile.TemporaryDirectory() as folder:
        lines = part(folder, "a.jsonl", 5, 3)
        fifo = os.path.join(folder, "fifo")
        os.mkfifo(fifo)
        child = subprocess.Popen([SIM, "--merge", fifo], stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
        first = first_line(child)
        check(first == f"pegdrop-sim: --merge: waiting for a writer of {fifo} (a FIFO)\n".encode(),
              first)
        with open(fifo, "wb") as f:
            f.write(b"".join(lines))
        out, err = child.communicate(timeout=PATIENCE)
        check(child.returncode == 0 and b"3 runs, seeds 5 to 7" in out and err == b"",
              (child.returncode, err))
        # No writer ever: an interrupt ends the wait and says what it ended.
        child = subprocess.Popen([SIM, "--merge", fifo], stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
        first = first_line(child)
        child.send_signal(signal.SIGINT)
        out, err = child.communicate(timeout=PATIENCE)
        check(child.returncode == -signal.SIGINT and out == b"" and
              err == f"pegdrop-sim: interrupted by SIGINT while waiting for a writer of {fifo}; "
                     "nothing was written\n".encode(), (child.returncode, first, err))


@case
def merge_reads_an_endless_device_within_its_limits():
    # A device of zeros (made here with the numbers of the system's) and a
    # FIFO fed without end: refused at the line limit, in bounded memory.
    with tempfile.TemporaryDirectory() as folder:
        part(folder, "a.jsonl", 5, 3)
        sources = []
        if os.getuid() == 0:
            zero = os.path.join(folder, "zero")
            os.mknod(zero, 0o444 | stat.S_IFCHR, os.makedev(1, 5))
            sources.append(zero)
        else:
            note("skip  the device of zeros: mknod needs root")
        fifo = os.path.join(folder, "endless")
        os.mkfifo(fifo)
        stop = threading.Event()

        def feed():
            try:
                with open(fifo, "wb") as f:
                    while not stop.is_set():
                        f.write(b"{" * 65536)
            except (BrokenPipeError, OSError):
                pass

        feeder = threading.Thread(target=feed, daemon=True)
        feeder.start()
        sources.append(fifo)
        for source in sources:
            before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
            refused(["--merge", "a.jsonl", source], "a line longer than 16 MiB", cwd=folder,
                    waits=True)
            used = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
            check(used < 400 * 1024 or used == before, f"{source}: {used} KiB resident")
        stop.set()
        # A file larger than the limit is refused before a byte is read.
        big = os.path.join(folder, "big.jsonl")
        with open(big, "wb") as f:
            f.truncate(5 << 30)
        refused(["--merge", big], "larger than 4 GiB")


# --- 2. one file under two spellings --------------------------------------

@case
def outputs_that_are_one_file_are_refused_in_one_line():
    run_args = ["--seed", "4", "--balls", "50"]
    with tempfile.TemporaryDirectory() as folder:
        os.mkdir(os.path.join(folder, "d"))
        with open(os.path.join(folder, "same"), "w") as f:
            f.write("old")
        os.symlink("same", os.path.join(folder, "alias"))
        for args, complaint in [
                (["--output", "d/../new", "--svg", "./new"],
                 "--output d/../new and --svg ./new are the same file"),
                (["--output", "d/../same", "--svg", "./same"],
                 "--output d/../same and --svg ./same are the same file"),
                (["--svg", "same", "--balls-out", "alias", "--output", "r.txt"],
                 "--svg same and --balls-out alias are the same file"),
                (["--svg", "same", "--balls-out", "same", "--output", "r.txt"],
                 "--svg same and --balls-out same are the same file")]:
            refused(run_args + args, complaint, cwd=folder)
            check(sorted(os.listdir(folder)) == ["alias", "d", "same"], os.listdir(folder))
            with open(os.path.join(folder, "same")) as f:
                check(f.read() == "old", "the file was written")
        # Standard output redirected into the file another output names.
        done = subprocess.run(["bash", "-c", f"{SIM} {' '.join(run_args)} --svg out.svg >out.svg"],
                              capture_output=True, cwd=folder)
        check(done.returncode == 2 and done.stderr ==
              b"pegdrop-sim: standard output and --svg out.svg are the same file\n", done)
        # Two outputs into one character device are fine (the null device's numbers).
        if os.getuid() == 0:
            os.mknod(os.path.join(folder, "null"), 0o666 | stat.S_IFCHR, os.makedev(1, 3))
            done = run(run_args + ["--svg", "null", "--balls-out", "null", "--output", "null"],
                       cwd=folder)
            check(done.returncode == 0 and done.stderr == b"", done)


# --- 3. an output FIFO with no reader ---------------------------------------

@case
def an_output_fifo_without_a_reader_says_why_it_waits_and_why_it_ended():
    if not X86_64:
        note("skip  waits for a system call by its x86-64 number")
        return
    with tempfile.TemporaryDirectory() as folder:
        os.mkfifo(os.path.join(folder, "h.svg"))
        child = subprocess.Popen([SIM, "--seed", "4", "--balls", "100000000", "--svg", "h.svg",
                                  "--output", "report"], cwd=folder, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
        first = first_line(child)
        check(first == b"pegdrop-sim: waiting for a reader of h.svg (a FIFO) before the run\n",
              first)
        wait_for(lambda: in_system_call(child.pid, 257), "the open of the FIFO")
        child.send_signal(signal.SIGINT)
        _, err = child.communicate(timeout=30)
        check(child.returncode == -signal.SIGINT and err ==
              b"pegdrop-sim: interrupted by SIGINT while waiting for a reader of h.svg; "
              b"nothing was written\n", (child.returncode, err))
        check(os.listdir(folder) == ["h.svg"], os.listdir(folder))


# --- 4. the intervals of an empty and of a full bin ---------------------------

@case
def an_empty_bin_s_interval_holds_zero_and_a_full_one_s_reaches_one():
    # Runs of a ball or seven: many bins count nothing, some count every ball.
    full = empty = 0
    for balls in ("1", "7"):
        done = run(["--seed", "1", "--runs", "40", "--balls", balls, "--format", "json"])
        for r in json.loads(done.stdout)["runs"]:
            for b in r["bins"]:
                if b["count"] == 0:
                    empty += 1
                    check(b["share_low"] == 0 and b["share_high"] > 0, (r["seed"], b))
                if b["count"] == r["balls_counted"]:
                    full += 1
                    check(b["share_high"] == 1 and b["share_low"] < 1, (r["seed"], b))
    check(full > 10 and empty > 100, (full, empty))
    done = run(["--seed", "9", "--balls", "7", "--format", "json"])
    zero = [b for b in json.loads(done.stdout)["bins"] if b["count"] == 0]
    check(zero and all(b["share_low"] == 0 for b in zero), zero)


# --- 5. a second interrupt while a large output is written --------------------

@case
def a_second_interrupt_while_an_output_is_written_says_so():
    if not X86_64:
        note("skip  waits for a system call by its x86-64 number")
        return
    with tempfile.TemporaryDirectory() as folder:
        fifo = os.path.join(folder, "report")
        os.mkfifo(fifo)
        # The report of a study of many runs goes into a FIFO nobody reads
        # past its first bytes: after the first signal its writing blocks.
        child = subprocess.Popen([SIM, "--seed", "1", "--runs", "3000", "--balls", "20",
                                  "--format", "json", "--output", "report"], cwd=folder,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        reader = open(fifo, "rb")
        wait_for(lambda: child.poll() is not None or in_system_call(child.pid, 1),
                 "the write of the report")
        child.send_signal(signal.SIGINT)
        # Signals of one kind do not queue: the second is sent again until
        # the runner, past the first, ends.
        deadline = time.monotonic() + 30
        while child.poll() is None and time.monotonic() < deadline:
            try:
                child.wait(0.2)
            except subprocess.TimeoutExpired:
                child.send_signal(signal.SIGINT)
        _, err = child.communicate(timeout=30)
        reader.close()
        check(child.returncode == -signal.SIGINT and err.decode().splitlines()[-1:] ==
              ["pegdrop-sim: interrupted again by SIGINT: ended at once; no file was replaced"],
              (child.returncode, err))


finish()
