#!/usr/bin/env python3
"""Studies of many boards: the same bytes for every --jobs, the JSON lines,
the across-run summary and its statistics, and --merge of a study's parts.

    study_test.py PEGDROP-SIM
"""
import json
import math
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from runnertest import case, check, finish, log_upper_tail_six, note

SIM = sys.argv[1]
IDEAL = [w / 64 for w in (1, 6, 15, 20, 15, 6, 1)]
# Student's t, 0.975 quantile, by degrees of freedom (published tables).
T975 = {1: 12.706204736174707, 4: 2.7764451051977987, 6: 2.4469118511449692,
        9: 2.2621571627982053, 11: 2.200985160082949}


def run(*args):
    done = subprocess.run([SIM, *args], capture_output=True)
    return done.returncode, done.stdout, done.stderr.decode()


def in_parallel(commands):
    """The runs of `commands` (argument lists), side by side, in order."""
    with ThreadPoolExecutor(max_workers=len(commands)) as pool:
        return list(pool.map(lambda arguments: run(*arguments), commands))


def lines_of(out):
    return [json.loads(line) for line in out.decode().splitlines()]


def close(a, b):
    return math.isclose(a, b, rel_tol=1e-12, abs_tol=1e-15)


@case
def every_number_of_jobs_gives_the_same_bytes():
    # Two studies: a plain one with series, and one whose runs stop at the
    # frame limit (their notices on standard error must come in seed order).
    studies = [["--seed", "3", "--balls", "400", "--runs", "10", "--every", "150"],
               ["--seed", "20", "--balls", "300", "--max-frames", "2400", "--runs", "9"]]
    layouts, counts = ["text", "csv", "json", "jsonl"], ["1", "2", "8"]
    with tempfile.TemporaryDirectory() as folder:
        for n, study in enumerate(studies):
            svg = {(layout, jobs): os.path.join(folder, f"{n}-{layout}-{jobs}.svg")
                   for layout in layouts for jobs in counts}
            runs = dict(zip(svg, in_parallel([[*study, "--format", layout, "--jobs", jobs,
                                               "--svg", svg[layout, jobs]]
                                              for layout, jobs in svg])))
            for layout in layouts:
                outputs = {}
                for jobs in counts:
                    with open(svg[layout, jobs], "rb") as f:
                        outputs[jobs] = (*runs[layout, jobs], f.read())
                check(outputs["1"][0] in (0, 3) and len(outputs["1"][1]) > 1000, outputs["1"][:1])
                for jobs in ["2", "8"]:
                    check(outputs[jobs] == outputs["1"], f"{study} {layout}: --jobs {jobs}")
            if "--max-frames" in study:
                err = outputs["1"][2].splitlines()
                check(outputs["1"][0] == 3 and len(err) >= 2 and
                      all("stopped at the frame limit" in line for line in err), err)
    # The C library's generator has one state for the whole process: its
    # boards run one at a time whatever --jobs says.
    crt = ["--seed", "3", "--balls", "300", "--runs", "6", "--generator", "crt"]
    check(run(*crt, "--jobs", "8") == run(*crt, "--jobs", "1"), "--generator crt")


@case
def each_run_of_a_study_is_its_seed_run_alone():
    status, out, _ = run("--seed", "7", "--balls", "500", "--runs", "5", "--every", "200",
                         "--format", "jsonl", "--jobs", "4")
    check(status == 0, status)
    for line in lines_of(out)[:-1]:
        _, alone, _ = run("--seed", str(line["seed"]), "--balls", "500", "--every", "200",
                          "--format", "json")
        single = json.loads(alone)
        for key in ["version", "generator", "frame_ms", "board"]:
            del single[key]
        number = line.pop("run")
        check(line.pop("record") == "run", line)
        check(line == single, f"run {number}, seed {line['seed']}")


@case
def jsonl_is_a_line_per_run_in_seed_order_then_the_summary():
    args = ["--seed", "11", "--balls", "400", "--runs", "6", "--frame-ms-list", "16,17"]
    status, out, _ = run(*args, "--format", "jsonl")
    check(status == 0 and out.endswith(b"}\n"), status)
    lines = lines_of(out)
    check(len(lines) == 7, len(lines))
    check([r["run"] for r in lines[:-1]] == [1, 2, 3, 4, 5, 6] and
          [r["seed"] for r in lines[:-1]] == [11, 12, 13, 14, 15, 16],
          [(r["run"], r["seed"]) for r in lines[:-1]])
    summary = lines[-1]["summary"]
    check({k: summary[k] for k in ["generator", "frame_ms", "balls", "reference"]} ==
          {"generator": "common", "frame_ms": [16, 17], "balls": 400, "reference": "board"},
          summary)
    # The same summary as the JSON report's, which has the settings above it.
    _, whole, _ = run(*args, "--format", "json")
    report = json.loads(whole)
    check(all(summary[k] == v for k, v in report["summary"].items()), "summaries differ")
    check([r["record"] for r in lines] == ["run"] * 6 + ["summary"], lines)
    check([r for r in report["runs"]] == [{k: v for k, v in r.items() if k != "record"}
                                         for r in lines[:-1]], "runs differ from the JSON report's")


@case
def the_manual_s_recipe_reads_runs_bins_and_summary_into_frames():
    try:
        import pandas
    except ImportError:
        note("skip  pandas is not installed")
        return
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "study.jsonl")
        status, _, err = run("--seed", "11", "--balls", "300", "--runs", "4", "--format", "jsonl",
                             "--output", path)
        check(status == 0, err)
        # As the manual gives it (FORMATS, JSON lines).
        with open(path) as f:
            lines = [json.loads(line) for line in f]
        runs = [line for line in lines if line["record"] == "run"]
        frame = pandas.json_normalize(runs).drop(columns=["bins"])
        bins = pandas.json_normalize(runs, "bins", ["run", "seed"]).astype(
            {"run": "int64", "seed": "int64"})
        summary = pandas.json_normalize([line["summary"] for line in lines
                                         if line["record"] == "summary"])
        summary_bins = pandas.json_normalize([line["summary"] for line in lines
                                              if line["record"] == "summary"], "bins")
        check(len(frame) == 4 and str(frame["seed"].dtype) == "int64" and
              list(frame["seed"]) == [11, 12, 13, 14], frame.dtypes)
        check(len(bins) == 28 and str(bins["seed"].dtype) == "int64" and
              list(bins.groupby("seed")["count"].sum()) == list(frame["balls_counted"]), bins)
        check(len(summary) == 1 and summary["runs"][0] == 4 and len(summary_bins) == 7, summary)


@case
def summary_has_mean_spread_interval_and_pooled_chi_square():
    status, out, _ = run("--seed", "30", "--balls", "600", "--runs", "10", "--format", "json")
    check(status == 0, status)
    report = json.loads(out)
    runs, summary = report["runs"], report["summary"]
    board = report["board"]["shares"]
    n = len(runs)
    pooled = [sum(r["bins"][k]["count"] for r in runs) for k in range(7)]
    for k, b in enumerate(summary["bins"]):
        shares = [r["bins"][k]["count"] / r["balls_counted"] for r in runs]
        mean = sum(shares) / n
        sd = math.sqrt(sum((s - mean) ** 2 for s in shares) / (n - 1))
        half = T975[n - 1] * sd / math.sqrt(n)
        check(close(b["mean_share"], mean) and close(b["sd_share"], sd), (k, b, mean, sd))
        check(math.isclose(b["mean_share_low"], max(0, mean - half), rel_tol=1e-9) and
              math.isclose(b["mean_share_high"], min(1, mean + half), rel_tol=1e-9), (k, b))
        # Against this board's own distribution, the ideal beside it.
        check(b["reference_share"] == board[k] and b["ideal_share"] == IDEAL[k], b)
    total = sum(pooled)
    chi2 = sum((pooled[k] - total * board[k]) ** 2 / (total * board[k]) for k in range(7))
    p = summary["pooled"]
    rough = min(board) * total < 5
    check(p["balls"] == total and close(p["chi2"], chi2) and p["dof"] == 6 and
          p["rough"] is rough, (p, chi2))
    check(summary["runs_without_balls"] == 0 and summary["reference"] == "board", summary)
    _, text, _ = run("--seed", "30", "--balls", "600", "--runs", "10")
    text = text.decode()
    check(f"chi-square of the pooled {total} balls against this board's own distribution:"
          in text and f"\n{chi2:.1f}, 6 degrees of freedom, p " in text, text[-400:])
    rows = text[text.index("10 runs, seeds 30 to 39: each bin's share"):].splitlines()[1:9]
    check(rows[0].split()[-2:] == ["board", "ideal"], rows[0])
    for k in range(7):
        check(rows[k + 1].split()[-2:] == [f"{100 * board[k]:.1f}%", f"{100 * IDEAL[k]:.1f}%"],
              rows[k + 1])


@case
def summary_is_against_the_ideal_where_this_board_is_not_available():
    # 100 frames of 0 ms, then one of 20: frames averaging under 0.25 ms are not followed.
    times = ",".join(["0"] * 100 + ["20"])
    status, out, _ = run("--seed", "3", "--balls", "300", "--runs", "3", "--frame-ms-list", times,
                         "--format", "json")
    check(status == 0, status)
    report = json.loads(out)
    summary = report["summary"]
    check(not report["board"]["available"] and summary["reference"] == "ideal" and
          [b["reference_share"] for b in summary["bins"]] == IDEAL, summary)
    # This board against the ideal one: with 15,000 balls p is below the
    # smallest double, and its power of ten is still there.
    status, out, _ = run("--seed", "3", "--balls", "5000", "--runs", "3", "--frame-ms-list", times,
                         "--format", "json")
    pooled = json.loads(out)["summary"]["pooled"]
    check(status == 0 and pooled["p"] == 0 and pooled["log10_p"] < -308 and
          math.isclose(pooled["log10_p"], log_upper_tail_six(pooled["chi2"]) / math.log(10),
                       rel_tol=1e-9), pooled)


@case
def one_run_has_an_undefined_spread():
    status, out, _ = run("--seed", "4", "--balls", "300", "--runs", "1")
    text = out.decode()
    check(status == 0, status)
    rows = text[text.index("1 run, seed 4: each bin's share"):].splitlines()[2:9]
    check(all(row.split()[2:4] == ["undefined", "undefined"] for row in rows), rows)
    check("one run counted balls: its s.d. and interval are undefined" in text, text)
    for layout in ["json", "jsonl"]:
        _, out, _ = run("--seed", "4", "--balls", "300", "--runs", "1", "--format", layout)
        summary = (json.loads(out) if layout == "json" else lines_of(out)[-1])["summary"]
        check(all(b["sd_share"] is None and b["mean_share_low"] is None and
                  b["mean_share_high"] is None and b["mean_share"] is not None
                  for b in summary["bins"]), (layout, summary))


@case
def runs_that_counted_no_ball_are_left_out_and_counted():
    # 420 frames: the first balls reach the bins in some boards and not in others.
    args = ["--seed", "1", "--frames", "420", "--runs", "12"]
    _, out, _ = run(*args, "--format", "json")
    report = json.loads(out)
    used = [r for r in report["runs"] if r["balls_counted"] > 0]
    check(0 < len(used) < 12, [r["balls_counted"] for r in report["runs"]])
    summary = report["summary"]
    check(summary["runs"] == 12 and summary["runs_without_balls"] == 12 - len(used), summary)
    for k, b in enumerate(summary["bins"]):
        shares = [r["bins"][k]["count"] / r["balls_counted"] for r in used]
        mean = sum(shares) / len(used)
        sd = math.sqrt(sum((s - mean) ** 2 for s in shares) / (len(used) - 1))
        check(close(b["mean_share"], mean) and close(b["sd_share"], sd), (k, b, mean))
    check(summary["pooled"]["balls"] == sum(r["balls_counted"] for r in used), summary)
    check(summary["pooled"]["rough"] is True, summary["pooled"])
    _, text, _ = run(*args)
    check(f"{12 - len(used)} of the 12 runs counted no ball and are left out" in text.decode(),
          text[-600:])
    # None counted: every share is unknown, and nothing is compared.
    _, out, _ = run("--seed", "1", "--frames", "100", "--runs", "3", "--format", "json")
    summary = json.loads(out)["summary"]
    check(summary["runs_without_balls"] == 3 and summary["pooled"]["chi2"] is None and
          all(b["mean_share"] is None for b in summary["bins"]), summary)


def study(folder, name, seed, runs, *more):
    path = os.path.join(folder, name)
    status, _, err = run("--seed", str(seed), "--balls", "300", "--runs", str(runs),
                         "--format", "jsonl", "--output", path, *more)
    check(status == 0, err)
    return path


@case
def merged_parts_are_the_study_run_at_once():
    with tempfile.TemporaryDirectory() as folder:
        whole = study(folder, "whole.jsonl", 5, 12)
        a = study(folder, "a.jsonl", 5, 4)
        b = study(folder, "b.jsonl", 9, 8)
        c1 = study(folder, "c1.jsonl", 9, 1)
        c2 = study(folder, "c2.jsonl", 10, 7)
        with open(whole, "rb") as f:
            expected = f.read()
        _, text, _ = run("--seed", "5", "--balls", "300", "--runs", "12")
        tail = text[text.index(b"12 runs, seeds 5 to 16"):]
        for parts in [[a, b], [b, a], [c2, a, c1], [whole]]:
            status, out, err = run("--merge", *parts, "--format", "jsonl")
            check(status == 0 and out == expected, (parts, err))
            status, out, err = run("--merge", *parts)
            check(status == 0 and out == tail, (parts, out[:200], err))
        merged = os.path.join(folder, "merged.jsonl")
        check(run("--format", "jsonl", "--output", merged, "--merge", a, b)[0] == 0, "--output")
        with open(merged, "rb") as f:
            check(f.read() == expected, "--output")


@case
def merge_refuses_files_that_are_not_one_study():
    with tempfile.TemporaryDirectory() as folder:
        a = study(folder, "a.jsonl", 5, 4)
        b = study(folder, "b.jsonl", 9, 3)
        overlap = study(folder, "overlap.jsonl", 8, 3)
        gap = study(folder, "gap.jsonl", 13, 2)
        other = study(folder, "other.jsonl", 9, 3, "--frame-ms", "17")
        marked = study(folder, "marked.jsonl", 9, 3, "--every", "100")
        with open(b, "rb") as f:
            lines = f.read().splitlines(keepends=True)

        def written(name, data):
            path = os.path.join(folder, name)
            with open(path, "wb") as f:
                f.write(data)
            return path

        cut = written("cut.jsonl", b"".join(lines[:-1]))
        garbage = written("garbage.jsonl", lines[0] + b"{\"run\": 2, \"seed\n" + lines[-1])
        after = written("after.jsonl", b"".join(lines) + lines[0])
        missing_run = written("missing.jsonl", lines[0] + lines[2] + lines[3])
        cases = [([a, overlap], "seeds 8 to 8 are in both"),
                 ([a, gap], "seeds 9 to 12 are in none of the files"),
                 ([a, other], "are not of one study: their settings differ"),
                 ([a, marked], "are not of one study: their settings differ"),
                 ([a, cut], "has no summary line (the run that wrote it did not finish)"),
                 ([a, garbage], "garbage.jsonl:2: not JSON at byte 17: syntax error"),
                 ([a, after], "after.jsonl:5: a line after the summary"),
                 ([a, missing_run], "its runs are not the seeds its summary names"),
                 ([a, os.path.join(folder, "none.jsonl")], "cannot read")]
        for parts, complaint in cases:
            status, out, err = run("--merge", *parts)
            check(status == 2 and out == b"" and err.count("\n") == 1 and complaint in err,
                  (complaint, status, err))
        for args, complaint in [(["--merge", a, "--seed", "3"], "--merge takes only --format"),
                                (["--merge", a, "--format", "json"], "as text or the whole"),
                                (["--merge"], "--merge needs the files"),
                                (["--jobs", "0"], "--jobs: '0' is too small"),
                                (["--jobs", "1025"], "out of range (1 to 1024)")]:
            status, out, err = run(*args)
            check(status == 2 and complaint in err.splitlines()[0], (args, err))


finish()
