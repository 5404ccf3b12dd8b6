#!/usr/bin/env python3
"""This board's own distribution in the runner's reports, read back with real
parsers and checked against independent computations; the proof that it is
the distribution real runs follow (the p-values of 200 runs are uniform
against it); --board-only in every layout.

    board_test.py PEGDROP-SIM [--sanitized]

--sanitized (a sanitized build, many times slower) leaves out the two long
cases: the 200 runs and the run of 100000 balls.
"""
import csv
import io
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

from runnertest import case, check, finish, log_upper_tail_six, note

SIM = sys.argv[1]
SANITIZED = "--sanitized" in sys.argv[2:]
IDEAL = [w / 64 for w in (1, 6, 15, 20, 15, 6, 1)]
Z95 = 1.959963984540054
NS = "{http://www.w3.org/2000/svg}"


def run(*args):
    done = subprocess.run([SIM, *args], capture_output=True, text=True)
    check(done.returncode == 0, f"pegdrop-sim {' '.join(args)}: {done.returncode} {done.stderr}")
    return done.stdout


def close(a, b, rel=1e-9, abs_tol=1e-300):
    return math.isclose(a, b, rel_tol=rel, abs_tol=abs_tol)


def wilson(count, total):
    share = count / total
    z2 = Z95 * Z95
    centre = (share + z2 / (2 * total)) / (1 + z2 / total)
    half = Z95 / (1 + z2 / total) * math.sqrt(share * (1 - share) / total + z2 / (4 * total ** 2))
    return max(0.0, centre - half), min(1.0, centre + half)


def fit(counts, shares):
    total = sum(counts)
    chi2 = sum((c - total * s) ** 2 / (total * s) for c, s in zip(counts, shares))
    g = 2 * sum(c * math.log(c / (total * s)) for c, s in zip(counts, shares) if c > 0)
    rough = any(total * s < 5 for s in shares)
    return chi2, g, rough


def kolmogorov_smirnov_uniform(values):
    """The KS statistic against U(0, 1) and its p-value (Stephens' form of the
    asymptotic distribution, good from n of about 5)."""
    values = sorted(values)
    n = len(values)
    d = max(max((i + 1) / n - v, v - i / n) for i, v in enumerate(values))
    root = math.sqrt(n)
    lam = (root + 0.12 + 0.11 / root) * d
    p = 2 * sum((-1) ** (j - 1) * math.exp(-2 * j * j * lam * lam) for j in range(1, 101))
    return d, min(1.0, max(0.0, p))


@case
def every_layout_shows_counted_this_board_and_ideal_with_both_tests():
    with tempfile.TemporaryDirectory() as folder:
        records_path = os.path.join(folder, "balls.csv")
        args = ["--seed", "7", "--balls", "3000"]
        report = json.loads(run(*args, "--format", "json", "--balls-out", records_path))
        with open(records_path, newline="") as f:
            records = list(csv.DictReader(f))
    rows = list(csv.DictReader(io.StringIO(run(*args, "--format", "csv"), newline="")))
    text = run(*args)
    board = report["board"]
    alone = json.loads(run("--board-only", "--format", "json"))["boards"][0]
    check(board == {k: v for k, v in alone.items() if k != "frame_ms"},
          "the run's board differs from --board-only's")
    check(board["available"] and close(sum(board["shares"]), 1.0, 1e-15), board)
    counts = [b["count"] for b in report["bins"]]
    total = report["balls_counted"]
    # The balls released and lost, from the ball records.
    lost = sum(1 for r in records if r["frame_captured"] != "" and r["bin"] == "")
    in_flight = sum(1 for r in records if r["frame_captured"] == "")
    check(report["balls_released"] == len(records), (report["balls_released"], len(records)))
    check(report["balls_lost"] == lost and report["balls_in_flight"] == in_flight,
          (report["balls_lost"], lost, report["balls_in_flight"], in_flight))
    check(report["balls_released"] == total + lost + in_flight, report)
    for k, b in enumerate(report["bins"]):
        low, high = wilson(b["count"], total)
        check(close(b["share_low"], low, 1e-12) and close(b["share_high"], high, 1e-12), b)
        check(b["share_low"] <= b["share"] <= b["share_high"], b)
        check(b["board_share"] == board["shares"][k], b)
    chi2, g, rough = fit(counts, board["shares"])
    check(close(report["board_chi2"], chi2) and close(report["board_g"], g), (report, chi2, g))
    check(report["board_dof"] == 6 and report["board_rough"] == rough, report)
    check(close(report["board_log10_p"], log_upper_tail_six(chi2) / math.log(10)), report)
    check(close(report["board_p"], math.exp(log_upper_tail_six(chi2))), report)
    check(close(report["board_g_log10_p"], log_upper_tail_six(g) / math.log(10)), report)
    mean = sum(k * s for k, s in enumerate(board["shares"]))
    sd = math.sqrt(sum(k * k * s for k, s in enumerate(board["shares"])) - mean * mean)
    check(close(board["mean"], mean, 1e-12) and close(board["sd"], sd, 1e-9), board)
    check(report["board_mean"] == board["mean"] and report["board_sd"] == board["sd"], report)
    ideal_chi2, _, ideal_rough = fit(counts, IDEAL)
    check(close(report["log10_p"], log_upper_tail_six(ideal_chi2) / math.log(10)), report)
    check(report["rough"] == ideal_rough, report)
    # CSV: one row per bin, each carrying the run's values as JSON gives them.
    check(len(rows) == 7, len(rows))
    same = {"seed": "seed", "balls_counted": "balls_counted", "balls_released": "balls_released",
            "balls_lost": "balls_lost", "mean": "mean", "sd": "sd", "board_mean": "board_mean",
            "board_sd": "board_sd", "board_chi2": "board_chi2", "board_g": "board_g",
            "board_dof": "board_dof", "board_p": "board_p", "board_log10_p": "board_log10_p",
            "board_g_p": "board_g_p", "board_g_log10_p": "board_g_log10_p", "chi2": "chi2",
            "dof": "dof", "p": "p", "log10_p": "log10_p"}
    for k, r in enumerate(rows):
        check(r["generator"] == "common" and r["frame_ms"] == "16", r)
        for column, field in same.items():
            check(float(r[column]) == report[field], (column, r[column], report[field]))
        check(r["board_rough"] == str(report["board_rough"]).lower(), r)
        check(r["rough"] == str(report["rough"]).lower(), r)
        b = report["bins"][k]
        for column in ("count", "share", "share_low", "share_high", "board_share", "ideal_share"):
            check(float(r[column]) == b[column], (column, r[column], b[column]))
    # Text: the three columns and both tests.
    # bin, from, to, count, share, interval low, "to", high, this board, ideal, bar
    table = [line.split() for line in text.splitlines()
             if re.match(r"\s*\d\s+-?\d+\s+-?\d+\s", line)]
    check(len(table) == 7, table)
    for k, cells in enumerate(table):
        b = report["bins"][k]
        check(cells[3] == str(counts[k]), cells)
        check(cells[4] == f"{100 * b['share']:.2f}%", cells)
        check(cells[5] == f"{100 * b['share_low']:.2f}%" and cells[7] == f"{100 * b['share_high']:.2f}%",
              cells)
        check(cells[8] == f"{100 * board['shares'][k]:.2f}%", cells)
        check(cells[9] == f"{100 * IDEAL[k]:.2f}%", cells)
    check(f"against this board: chi-square {chi2:.1f} (p {report['board_p']:.4g}), "
          f"G {g:.1f} (p {report['board_g_p']:.4g}), 6 degrees of freedom" in text, text)
    check(f"mean bin index {report['mean']:.3f} (this board {mean:.3f}, ideal 3.000)" in text,
          text)
    check(f"standard deviation {report['sd']:.3f} (this board {sd:.3f}, ideal 1.225)" in text,
          text)
    check("of the releases go to an even slot" in text, text)


@case
def a_p_below_the_smallest_double_keeps_its_power_of_ten():
    if SANITIZED:
        note("      left out in a sanitized build")
        return
    args = ["--seed", "7", "--balls", "100000"]
    report = json.loads(run(*args, "--format", "json"))
    counts = [b["count"] for b in report["bins"]]
    chi2, _, _ = fit(counts, IDEAL)
    log10_p = log_upper_tail_six(chi2) / math.log(10)
    check(report["p"] == 0 and close(report["log10_p"], log10_p, 1e-12), (report["log10_p"], log10_p))
    exponent = math.floor(log10_p)
    mantissa = 10 ** (log10_p - exponent)
    text = run(*args)
    check(f"p {mantissa:.4g}e{exponent}" in text, (mantissa, exponent, text))
    check(report["board_p"] > 1e-6, report["board_p"])  # this board fits its own run


@case
def p_values_of_two_hundred_runs_are_uniform_against_this_board():
    if SANITIZED:
        note("      left out in a sanitized build")
        return
    report = json.loads(run("--seed", "1", "--runs", "200", "--balls", "2000", "--format", "json"))
    runs = report["runs"]
    check([r["seed"] for r in runs] == list(range(1, 201)), "seeds 1 to 200")
    board_p = [r["board_p"] for r in runs]
    ideal_p = [r["p"] for r in runs]
    d, p = kolmogorov_smirnov_uniform(board_p)
    g_d, g_p = kolmogorov_smirnov_uniform([r["board_g_p"] for r in runs])
    note(f"      against this board: KS D {d:.4f}, p {p:.4f} (chi-square); "
          f"D {g_d:.4f}, p {g_p:.4f} (G); largest p against the ideal {max(ideal_p):.3g}")
    check(p > 0.01, f"chi-square p-values not uniform: D {d}, p {p}")
    check(g_p > 0.01, f"G p-values not uniform: D {g_d}, p {g_p}")
    check(max(ideal_p) < 1e-6, max(ideal_p))


@case
def board_only_gives_one_row_per_frame_time_in_every_layout():
    args = ["--board-only", "--frame-ms", "10:20:5"]
    with tempfile.TemporaryDirectory() as folder:
        chart = os.path.join(folder, "chart.svg")
        report = json.loads(run(*args, "--format", "json", "--svg", chart))
        root = ElementTree.parse(chart).getroot()
    boards = report["boards"]
    check([b["frame_ms"] for b in boards] == [[10], [15], [20]], boards)
    for b in boards:
        alone = json.loads(run("--board-only", "--frame-ms", str(b["frame_ms"][0]),
                               "--format", "json"))["boards"][0]
        check(alone == b, f"row {b['frame_ms']} differs from the frame time alone")
        check(b["centre_share"] == b["shares"][3], b)
    rows = list(csv.DictReader(io.StringIO(run(*args, "--format", "csv"), newline="")))
    check(len(rows) == 3, rows)
    for r, b in zip(rows, boards):
        check(r["frame_ms"] == str(b["frame_ms"][0]) and r["available"] == "true", r)
        check([float(r[f"share_{k}"]) for k in range(7)] == b["shares"], r)
        for field in ("centre_share", "mean", "sd", "lost_share", "branched_share"):
            check(float(r[field]) == b[field], (field, r))
    text = run(*args)
    lines = [line.split() for line in text.splitlines() if line.split() and line.split()[0].isdigit()]
    check([line[0] for line in lines] == ["10", "15", "20"], text)
    for line, b in zip(lines, boards):
        check(line[1] == f"{100 * b['centre_share']:.2f}%" and line[2] == f"{b['mean']:.3f}", line)
    paths = [p for p in root.iter(NS + "path") if p.get("class") == "share"]
    check(len(paths) == 7, len(paths))
    check(all(p.get("d").count("L") == 2 for p in paths), [p.get("d") for p in paths])
    title = root.find(f"{NS}text[@id='title']").text
    check("frame times 10 to 20 ms" in title, title)


@case
def where_it_is_not_available_the_reports_say_why():
    report = json.loads(run("--board-only", "--frame-ms", "0", "--format", "json"))["boards"][0]
    check(report["available"] is False and "no ball could ever fall" in report["unavailable"],
          report)
    # Releases falling on more entries of a list than are followed.
    times = ",".join("7" if i % 2 == 0 else "11" for i in range(40))
    done = json.loads(run("--seed", "1", "--balls", "50", "--frame-ms-list", times,
                          "--format", "json"))
    # The sampled distribution stands in, with its errors and its seed.
    board = done["board"]
    check(board["available"] is True and board["sampled"] is True and board["phases"] > 8
          and board["passes"] == 8 and board["sample_seed"] == 1, board)
    check(len(board["share_errors"]) == 7 and all(0 < e < 0.01 for e in board["share_errors"]),
          board)
    check(done["board_p"] is not None and all(b["board_share"] is not None for b in done["bins"]),
          done)
    rows = list(csv.DictReader(io.StringIO(run("--seed", "1", "--balls", "50", "--frame-ms-list",
                                               times, "--format", "csv"), newline="")))
    check(all(r["board_share"] != "" and r["board_p"] != "" for r in rows), rows[0])
    text = run("--seed", "1", "--balls", "50", "--frame-ms-list", times)
    check("this board: sampled, 8 passes over all 20000 drop positions" in text, text)
    check("against this board" in text, text)
    exact = json.loads(run("--board-only", "--frame-ms", "16", "--format", "json"))["boards"][0]
    check(exact["sampled"] is False and "passes" not in exact
          and exact["share_errors"] == [exact["share_error"]] * 7, exact)
    # A list whose releases fall on two entries is followed from both.
    listed = json.loads(run("--board-only", "--frame-ms-list", "16,17,33,1", "--format", "json"))
    check(listed["boards"][0]["available"] and listed["boards"][0]["phases"] == 2, listed)


@case
def svg_draws_the_intervals_this_board_and_names_the_frame_time():
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "h.svg")
        report = json.loads(run("--seed", "7", "--balls", "300", "--frame-ms", "33", "--svg", path,
                                "--format", "json"))
        root = ElementTree.parse(path).getroot()
    title = root.find(f"{NS}text[@id='title']").text
    check("seed 7, 300 balls, 33 ms frames" in title, title)
    bars = [r for r in root.iter(NS + "rect") if r.get("class") == "bar"]
    base = float(bars[0].get("y")) + float(bars[0].get("height"))
    unit = float(bars[3].get("height")) / report["bins"][3]["share"]
    intervals = [p for p in root.iter(NS + "path") if p.get("class") == "interval"]
    check(len(intervals) == 7, len(intervals))
    for p, b in zip(intervals, report["bins"]):
        numbers = [float(x) for x in p.get("d").replace("M", " ").replace("V", " ")
                   .replace("H", " ").split()]
        low, high = numbers[1], numbers[2]
        check(abs((base - low) - unit * b["share_low"]) < 0.01, (p.get("d"), b))
        check(abs((base - high) - unit * b["share_high"]) < 0.01, (p.get("d"), b))
    marks = [p for p in root.iter(NS + "path") if p.get("class") == "board"]
    check(len(marks) == 7, len(marks))
    for p, share in zip(marks, report["board"]["shares"]):
        top = float(p.get("d")[1:].split()[1].split("l")[0])
        check(abs((base - (top + 5)) - unit * share) < 0.01, (p.get("d"), share))
    fit_line = root.find(f"{NS}text[@id='fit']").text
    check(f"chi-square {report['board_chi2']:.1f}" in fit_line and
          f"s.d. {report['board']['sd']:.3f}" in fit_line, fit_line)

finish()
