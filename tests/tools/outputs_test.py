#!/usr/bin/env python3
"""The runner's outputs read back with real parsers (json, csv, XML), its
files written whole or not at all, its failures to write, --frame-ms-file.

    outputs_test.py PEGDROP-SIM
"""
import csv
import io
import json
import math
import os
import resource
import signal
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

from runnertest import case, check, finish, log_upper_tail_six, note

SIM = sys.argv[1]
IDEAL = [w / 64 for w in (1, 6, 15, 20, 15, 6, 1)]
HEADER = ["run", "seed", "generator", "frame_ms", "bin", "left", "right", "count", "share",
          "share_low", "share_high", "board_share", "ideal_share", "balls_counted",
          "balls_released", "balls_lost", "balls_in_flight", "frames", "frame_seconds", "mean", "sd", "board_mean", "board_sd", "board_chi2",
          "board_g", "board_dof", "board_p", "board_log10_p", "board_g_p", "board_g_log10_p",
          "board_rough", "chi2", "dof", "p", "log10_p", "rough", "interrupted", "board_small_p",
          "board_small_p_method", "board_verdict_p"]


def run(*args, stdin=None, preexec=None, cwd=None):
    return subprocess.run([SIM, *args], input=stdin, capture_output=True, text=True,
                          preexec_fn=preexec, cwd=cwd)


def bins_line(text):
    lines = [line for line in text.splitlines() if line.startswith("bins:")]
    check(len(lines) == 1, f"one bins line expected in {text!r}")
    numbers = lines[0].split()
    return [int(n) for n in numbers[1:8]], int(numbers[9])


def as_float32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


@case
def json_report_holds_the_run_and_its_statistics():
    text = run("--seed", "7", "--balls", "3000", "--dump")
    done = run("--seed", "7", "--balls", "3000", "--format", "json")
    check(done.returncode == 0 and done.stderr == "", done.stderr)
    report = json.loads(done.stdout)
    counts, total = bins_line(text.stdout)
    check(report["version"].count(".") == 2, report["version"])
    check(report["seed"] == 7 and report["generator"] == "common", report)
    check(report["frame_ms"] == [16], report["frame_ms"])
    check(report["balls_counted"] == total >= 3000, report["balls_counted"])
    check(report["interrupted"] is False, report["interrupted"])
    # Exact: the milliseconds added up in integers, then divided once.
    check(report["frame_seconds"] == report["frames"] * 16 / 1000, report["frame_seconds"])
    check(f"{report['frames']} frames" in text.stdout, "frames differ from the text report")
    check([b["count"] for b in report["bins"]] == counts, report["bins"])
    for k, b in enumerate(report["bins"]):
        check(b["bin"] == k and b["left"] == k - 3 and b["right"] == k - 2, b)
        check(b["share"] == b["count"] / total, b)
        check(b["ideal_share"] == IDEAL[k], b)
    mean = sum(k * c for k, c in enumerate(counts)) / total
    sd = math.sqrt(sum(k * k * c for k, c in enumerate(counts)) / total - mean * mean)
    chi2 = sum((c - total * IDEAL[k]) ** 2 / (total * IDEAL[k]) for k, c in enumerate(counts))
    check(math.isclose(report["mean"], mean, rel_tol=1e-12), report["mean"])
    check(math.isclose(report["sd"], sd, rel_tol=1e-9), report["sd"])
    check(report["ideal_mean"] == 3 and report["ideal_sd"] == math.sqrt(1.5), report)
    check(math.isclose(report["chi2"], chi2, rel_tol=1e-9), report["chi2"])
    check(report["dof"] == 6, report["dof"])
    check(math.isclose(report["p"], math.exp(log_upper_tail_six(chi2)), rel_tol=1e-9, abs_tol=1e-300),
          (report["p"], math.exp(log_upper_tail_six(chi2))))
    clock = [line for line in text.stdout.splitlines() if line.startswith("emitClock: ")][0]
    check(report["emit_clock"] == clock.split(": ")[1], report["emit_clock"])
    float.fromhex(report["emit_clock"])  # a %a text that Python reads


@case
def csv_report_has_the_header_and_one_row_per_bin():
    done = run("--seed", "7", "--balls", "3000", "--format", "csv")
    check(done.returncode == 0, done.stderr)
    rows = list(csv.reader(io.StringIO(done.stdout, newline="")))
    check(rows[0] == HEADER, rows[0])
    records = list(csv.DictReader(io.StringIO(done.stdout, newline="")))
    check(len(records) == 7, len(records))
    counts, total = bins_line(run("--seed", "7", "--balls", "3000").stdout)
    for k, r in enumerate(records):
        check(r["run"] == "1" and r["seed"] == "7" and int(r["bin"]) == k, r)
        check(float(r["left"]) == k - 3 and float(r["right"]) == k - 2, r)
        check(int(r["count"]) == counts[k], r)
        check(float(r["share"]) == counts[k] / total, r)
        check(float(r["ideal_share"]) == IDEAL[k], r)
        check(r["interrupted"] == "false", r)
    report = json.loads(run("--seed", "7", "--balls", "3000", "--format", "json").stdout)
    for r in records:
        check([r[k] for k in ("balls_in_flight", "frames", "frame_seconds")] ==
              [str(report[k]) for k in ("balls_in_flight", "frames", "frame_seconds")], r)


@case
def frame_seconds_are_exact_and_floats_read_back():
    # 14485 frames of 16 ms: a sum of 0.016 s steps drifts to 231.75999999995858.
    # A list sums its times in turn: 7 frames of 16, 17 and 33 ms are 16+17+33+16+17+33+16.
    for args, seconds in ((["--frames", "14485"], "231.76"),
                          (["--frames", "7", "--frame-ms-list", "16,17,33"], "0.148")):
        done = run("--seed", "3", *args, "--format", "csv")
        rows = list(csv.DictReader(io.StringIO(done.stdout, newline="")))
        check(done.returncode == 0 and {r["frame_seconds"] for r in rows} == {seconds},
              (args, {r["frame_seconds"] for r in rows}))
        line = run("--seed", "3", *args, "--format", "json").stdout
        check(f'"frame_seconds": {seconds},' in line, line[:400])
    # Every float of the CSV has the fewest significant digits that read back
    # as the same double: as many as Python's repr (the shortest) gives.
    def digits(text):
        mantissa = text.lower().lstrip("-").split("e")[0].replace(".", "")
        return len(mantissa.strip("0")) or 1

    done = run("--seed", "7", "--balls", "3000", "--format", "csv")
    for r in csv.DictReader(io.StringIO(done.stdout, newline="")):
        for key in ("share", "share_low", "share_high", "board_share", "mean", "sd", "chi2", "p"):
            check(digits(r[key]) == digits(repr(float(r[key]))), (key, r[key]))


@case
def repeated_runs_and_series_in_all_three_layouts():
    args = ["--seed", "40", "--balls", "1200", "--runs", "3", "--every", "500"]
    report = json.loads(run(*args, "--format", "json").stdout)
    runs = report["runs"]
    check([r["run"] for r in runs] == [1, 2, 3] and [r["seed"] for r in runs] == [40, 41, 42],
          runs)
    for r in runs:
        alone = json.loads(run("--seed", str(r["seed"]), "--balls", "1200", "--every", "500",
                               "--format", "json").stdout)
        check(r["bins"] == alone["bins"] and r["series"] == alone["series"],
              "a run of --runs differs from the same seed run alone")
        marks = [p["balls"] for p in r["series"]]
        check(len(marks) == r["balls_counted"] // 500 and
              all(500 * (i + 1) <= m < 500 * (i + 2) for i, m in enumerate(marks)), marks)
        for p in r["series"]:
            check(sum(p["counts"]) == p["balls"], p)
    summary = report["summary"]
    check(summary["runs"] == 3 and summary["first_seed"] == 40 and summary["last_seed"] == 42,
          summary)
    for k, b in enumerate(summary["bins"]):
        shares = [r["bins"][k]["share"] for r in runs]
        mean = sum(shares) / 3
        sd = math.sqrt(sum((s - mean) ** 2 for s in shares) / 2)
        check(math.isclose(b["mean_share"], mean, rel_tol=1e-12), b)
        check(math.isclose(b["sd_share"], sd, rel_tol=1e-9, abs_tol=1e-15), b)
    rows = list(csv.DictReader(io.StringIO(run(*args, "--format", "csv").stdout, newline="")))
    check(len(rows) == 7 * sum(1 + len(r["series"]) for r in runs), len(rows))
    for r in runs:
        final = [x for x in rows if x["run"] == str(r["run"]) and x["after_balls"] == ""]
        check([int(x["count"]) for x in final] == [b["count"] for b in r["bins"]], final)
        check(all(x["seed"] == str(r["seed"]) for x in final), final)
        for p in r["series"]:
            point = [x for x in rows
                     if x["run"] == str(r["run"]) and x["after_balls"] == str(p["balls"])]
            check([int(x["count"]) for x in point] == p["counts"], point)
    text = run(*args).stdout
    check(text.count("bins:") == 3 and "3 runs, seeds 40 to 42" in text, text)
    check(text.count("shares in % after every 500 balls counted:") == 3, text)


@case
def ball_records_cover_every_ball_and_change_nothing():
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "balls.csv")
        plain = run("--seed", "5", "--balls", "2000", "--dump")
        recorded = run("--seed", "5", "--balls", "2000", "--dump", "--balls-out", path)
        check(recorded.returncode == 0, recorded.stderr)
        check(plain.stdout == recorded.stdout, "the report changed with --balls-out")
        with open(path, newline="") as f:
            rows = list(csv.DictReader(f))
        check(list(rows[0].keys()) == ["run", "ball", "frame_released", "drop_x", "drop_y",
                                       "drop_x_hex", "drop_y_hex", "frame_captured",
                                       "x_captured", "bin"], rows[0].keys())
    counts, total = bins_line(plain.stdout)
    in_flight = sum(1 for line in plain.stdout.splitlines()
                    if line.startswith("slot ") and line.split()[3] == "1")
    check(sorted(int(r["ball"]) for r in rows) == list(range(1, len(rows) + 1)),
          "balls numbered 1, 2, ... in order of release")
    check(sum(1 for r in rows if r["frame_captured"] == "") == in_flight, in_flight)
    check([sum(1 for r in rows if r["bin"] == str(k)) for k in range(7)] == counts, counts)
    by_order = sorted(rows, key=lambda r: int(r["ball"]))
    check(all(int(a["frame_released"]) < int(b["frame_released"])
              for a, b in zip(by_order, by_order[1:])), "one release per frame at most")
    for r in rows:
        x, y = float.fromhex(r["drop_x_hex"]), float.fromhex(r["drop_y_hex"])
        check(as_float32(float(r["drop_x"])) == x and as_float32(float(r["drop_y"])) == y, r)
        check(0.3 < x < 0.71 and 1.5 < y < 2.51, r)
        if r["frame_captured"]:
            check(int(r["frame_captured"]) > int(r["frame_released"]), r)
            xc = float(r["x_captured"])
            check(r["bin"] == (str(math.floor(xc) + 3) if -3 < xc < 4 and xc != int(xc) else ""), r)
    note(f"      {len(rows)} rows for {len(rows)} balls released; {total} counted, "
          f"{in_flight} in flight")


@case
def series_points_are_the_counts_at_the_first_frame_past_each_mark():
    # Checked against the ball records: the counts at the end of each frame.
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "balls.csv")
        done = run("--seed", "9", "--balls", "3000", "--frame-ms", "100", "--every", "100",
                   "--format", "json", "--balls-out", path)
        report = json.loads(done.stdout)
        with open(path, newline="") as f:
            caught = sorted((int(r["frame_captured"]), int(r["bin"]))
                            for r in csv.DictReader(f) if r["bin"] != "")
    counts = [0] * 7
    expected = []
    mark = 100
    for i, (frame, k) in enumerate(caught):
        counts[k] += 1
        last_of_frame = i + 1 == len(caught) or caught[i + 1][0] != frame
        if last_of_frame and sum(counts) >= mark:
            expected.append({"balls": sum(counts), "counts": list(counts)})
            mark = (sum(counts) // 100 + 1) * 100
    got = [{"balls": p["balls"], "counts": p["counts"]} for p in report["series"]]
    check(len(got) == 30 and got == expected[:len(got)], (got[:3], expected[:3]))
    check(any(p["balls"] % 100 != 0 for p in got), "100 ms frames catch several balls at once")


@case
def svg_is_well_formed_with_seven_bars_that_follow_the_counts():
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "h.svg")
        done = run("--seed", "7", "--balls", "3000", "--svg", path)
        check(done.returncode == 0, done.stderr)
        root = ElementTree.parse(path).getroot()
    ns = "{http://www.w3.org/2000/svg}"
    check(root.tag == ns + "svg", root.tag)
    bars = [r for r in root.iter(ns + "rect") if r.get("class") == "bar"]
    check(len(bars) == 7, len(bars))
    counts, total = bins_line(done.stdout)
    check([int(b.get("data-count")) for b in bars] == counts, "bar counts")
    heights = [float(b.get("height")) for b in bars]
    bottoms = {round(float(b.get("y")) + float(b.get("height")), 2) for b in bars}
    check(len(bottoms) == 1, f"bars stand on one axis: {bottoms}")
    unit = heights[3] / counts[3]
    for h, c in zip(heights, counts):
        check(abs(h - unit * c) < 1e-3, (h, c))
    ideal = [c for c in root.iter(ns + "circle") if c.get("class") == "ideal"]
    check(len(ideal) == 7, len(ideal))
    base = bottoms.pop()
    for k, c in enumerate(ideal):
        check(abs((base - float(c.get("cy"))) - unit * total * IDEAL[k]) < 0.01, c.attrib)
    title = root.find(f"{ns}text[@id='title']").text
    check("seed 7" in title and f"{total} balls" in title and "generator common" in title, title)
    texts = [t.text for t in root.iter(ns + "text")]
    check(all(str(c) in texts for c in counts), "a count label per bar")


@case(alone=True)  # sets its child up with preexec_fn
def output_file_is_written_whole_and_replaces_only_on_success():
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "report.json")
        balls = os.path.join(folder, "balls.csv")
        with open(out, "w") as f:
            f.write("old")
        done = run("--seed", "2", "--balls", "500", "--format", "json", "--output", out)
        check(done.returncode == 0 and done.stdout == "" and done.stderr == "", done)
        check(json.load(open(out))["seed"] == 2, "replaced on success")
        check(sorted(os.listdir(folder)) == ["report.json"], os.listdir(folder))
        with open(out, "w") as f:
            f.write("old")

        # A write that fails half way (the file size limit stops the ball
        # records): nothing replaced, no temporary left, one line, exit 1.
        def small_files():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (20000, 20000))

        done = run("--seed", "2", "--balls", "2000", "--format", "json", "--output", out,
                   "--balls-out", balls, preexec=small_files)
        check(done.returncode == 1, done.returncode)
        check(done.stderr == f"pegdrop-sim: cannot write {balls}: File too large\n", done.stderr)
        check(open(out).read() == "old", "the old report was replaced by a failed run")
        check(sorted(os.listdir(folder)) == ["report.json"], os.listdir(folder))


PICTURE = os.path.join(tempfile.gettempdir(), f"pegdrop-outputs-test-{os.getpid()}.svg")


@case
def a_closed_standard_error_is_not_taken_over_by_a_file():
    # The frame limit's message goes to standard error: with that closed, the
    # report's file must not receive it.
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "report.json")
        done = subprocess.run(f"{SIM} --seed 1 --frame-ms 1 --balls 1 --max-frames 10 "
                              f"--format json --output {out} 2>&-", shell=True)
        check(done.returncode == 3, done.returncode)
        check(json.load(open(out))["stopped_at_frame_limit"] is True, "report")


@case
def failed_writes_exit_one_with_one_line():
    cases = [
        ("--seed 1 --balls 50 >/dev/full", "standard output: No space left on device"),
        ("--seed 1 --balls 50 >&-", "standard output: Bad file descriptor"),
        ("--seed 1 --balls 50 --format csv >/dev/full", "standard output: No space left"),
        ("--help >/dev/full", "standard output: No space left on device"),
        ("--version >&-", "standard output: Bad file descriptor"),
        ("--seed 1 --balls 50 --output /nonexistent/r.txt",
         "/nonexistent/r.txt: No such file or directory"),
        ("--seed 1 --balls 50 --svg /nonexistent/h.svg", "/nonexistent/h.svg: No such file"),
        ("--seed 1 --balls 50 --balls-out /nonexistent/b.csv", "/nonexistent/b.csv: No such"),
        ("--seed 1 --balls 50 --output /", "cannot write /: "),
        # A closed standard output is not taken over by the picture's file.
        (f"--seed 1 --balls 50 --svg {PICTURE} >&-", "standard output: Bad file descriptor"),
    ]
    for arguments, reason in cases:
        done = subprocess.run(f"{SIM} {arguments}", shell=True, capture_output=True, text=True)
        lines = done.stderr.splitlines()
        check(done.returncode == 1, f"{arguments}: exit {done.returncode}")
        check(len(lines) == 1 and lines[0].startswith("pegdrop-sim: cannot write ") and
              reason in lines[0], f"{arguments}: {done.stderr!r}")
        check(not os.path.exists(PICTURE), f"{arguments}: left {PICTURE}")


@case(alone=True)  # sets its child up with preexec_fn
def a_reader_that_stops_early_ends_the_run_quietly():
    # As a shell pipeline, with SIGPIPE as shells leave it, and with it
    # ignored (the writes then fail with EPIPE).
    command = f"{SIM} --seed 1 --balls 200 --runs 400 | head -1"
    done = subprocess.run(command, shell=True, capture_output=True, text=True)
    check(done.stdout == "run 1 of 400\n" and done.stderr == "", done)

    def ignore_pipe():
        signal.signal(signal.SIGPIPE, signal.SIG_IGN)

    child = subprocess.Popen([SIM, "--seed", "1", "--balls", "200", "--runs", "400"],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             preexec_fn=ignore_pipe)
    child.stdout.readline()
    child.stdout.close()
    error = child.stderr.read()
    child.wait()
    check(error == b"" and child.returncode == 1, (error, child.returncode))


@case
def frame_times_from_a_file_or_standard_input():
    listed = run("--seed", "3", "--frames", "3000", "--frame-ms-list", "16,17,33,0")
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "times.txt")
        with open(path, "w") as f:
            f.write("16, 17\n\n33\t0\r\n")
        from_file = run("--seed", "3", "--frames", "3000", "--frame-ms-file", path)
        from_stdin = run("--seed", "3", "--frames", "3000", "--frame-ms-file", "-",
                         stdin="16 17,33\n0")
        check(listed.stdout == from_file.stdout == from_stdin.stdout, "different frame times")
        # Longer than a command line may be (70,000 entries, 420 KB).
        with open(path, "w") as f:
            f.write(",".join(["16", "17", "33"] * 23334) + "\n")
        long = run("--seed", "3", "--frames", "5000", "--frame-ms-file", path,
                   "--format", "json")
        check(long.returncode == 0 and len(json.loads(long.stdout)["frame_ms"]) == 70002, long)
        check(bins_line(run("--seed", "3", "--frames", "5000", "--frame-ms-file", path).stdout)
              == bins_line(run("--seed", "3", "--frames", "5000", "--frame-ms-list",
                               "16,17,33").stdout), "long list")
        bad = [("16,17\n33\n1x\n", ":3: '1x' is not a plain decimal number"),
               ("16\n\n-5\n", ":3: '-5' is negative"),
               ("16,,17\n", ":1: empty entry"),
               ("16,\n", "empty entry at the end"),
               (",16\n", ":1: empty entry"),
               ("16\n4294967296\n", ":2: '4294967296' is out of range"),
               ("\n \n", ": no frame times")]
        for text, complaint in bad:
            with open(path, "w") as f:
                f.write(text)
            done = run("--frame-ms-file", path)
            lines = done.stderr.splitlines()
            check(done.returncode == 2 and done.stdout == "", (text, done.returncode))
            check(lines[0].startswith(f"pegdrop-sim: --frame-ms-file {path}") and
                  complaint in lines[0], (text, lines[0]))
            check(lines[1].startswith("usage: pegdrop-sim"), lines[1])
        done = run("--frame-ms-file", "-", stdin="16\nabc\n")
        check(done.returncode == 2 and "--frame-ms-file standard input:2: 'abc'" in done.stderr,
              done.stderr)

finish()
