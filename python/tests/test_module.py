"""pegdrop against the runner: the same numbers to the bit, the runner's
refusals as exceptions, threads side by side."""

import json
import threading
import time

import numpy as np
import pandas as pd
import pytest

import pegdrop
from conftest import differences, rowDifferences, runner, runnerJson, runnerLines


def commandLine(seed=None, balls=None, frames=None, frame_ms=16, generator="common",
                max_frames=None, every=None):
    args = [] if seed is None else ["--seed", str(seed)]
    args += ["--frame-ms", str(frame_ms)] if np.ndim(frame_ms) == 0 else \
        ["--frame-ms-list", ",".join(map(str, frame_ms))]
    for option, value in (("--balls", balls), ("--frames", frames),
                          ("--max-frames", max_frames), ("--every", every)):
        if value is not None:
            args += [option, str(value)]
    return args + ["--generator", generator]


RunCases = [
    dict(seed=3, balls=1000),
    dict(seed=0, frames=5000, frame_ms=[16, 17, 33]),
    dict(seed=9, balls=7),                      # bins that counted nothing
    dict(seed=4, frames=3, frame_ms=5),         # no ball counted: the nulls
    dict(seed=5, balls=300, generator="crt"),
    dict(seed=2, balls=200, every=50, frame_ms=1),
    dict(seed=4294967295, balls=100, frame_ms=40),
]


@pytest.mark.parametrize("case", RunCases, ids=lambda c: ",".join(f"{k}={v}" for k, v in c.items()))
def test_run_equals_runner(case):
    mine = pegdrop.run(**case)
    theirs = runnerJson(commandLine(**case))
    assert differences(mine, without(theirs)) == []
    assert int(mine.counts.sum()) == mine.balls_counted


def without(report):
    return {k: v for k, v in report.items() if k not in ("version", "generator", "frame_ms", "board")}


def test_frame_limit_warns_as_the_runner_does():
    with pytest.warns(RuntimeWarning, match="stopped at the frame limit of 2000 frames"):
        mine = pegdrop.run(seed=1, balls=1000, max_frames=2000)
    done = runner(commandLine(seed=1, balls=1000, max_frames=2000) + ["--format", "json"])
    assert done.returncode == 3 and mine.stopped_at_frame_limit
    assert differences(mine, without(json.loads(done.stdout))) == []


# 600 frame times as a real program sees them: releases fall on too many
# entries to follow each, so the distribution is sampled.
Jittered = [16 if i % 7 else 17 for i in range(599)] + [33]


@pytest.mark.parametrize("frame_ms,generator", [(16, "common"), (1, "common"), ([16, 17], "common"),
                                                (16, "crt"), (0, "common"),
                                                ([16] * 9 + [17] * 8 + [33], "common"),
                                                (Jittered, "common")])
def test_board_equals_runner(frame_ms, generator):
    mine = pegdrop.board(frame_ms=frame_ms, generator=generator)
    theirs = runnerJson(["--board-only", "--generator", generator] +
                        commandLine(frame_ms=frame_ms)[:2])["boards"][0]
    assert (mine.method == "sampled") == (frame_ms is Jittered)
    assert mine.method == (None if not theirs["available"] else
                           "sampled" if theirs["sampled"] else "exact")
    for key, value in theirs.items():
        if key in ("shares", "share_errors"):
            assert mine[key].tolist() == value, key
        else:
            assert mine[key] == value, key
    assert mine.available or mine.shares.size == 7 and np.isnan(mine.shares).all()


@pytest.mark.parametrize("jobs", [None, 1, 3])
def test_study_equals_runner_runs(jobs):
    runs, summary = pegdrop.study(range(10, 22), balls=300, jobs=jobs)
    lines, theirs = runnerLines(["--seed", "10", "--runs", "12", "--balls", "300"])
    assert list(runs["seed"]) == list(range(10, 22)) and runs["seed"].dtype == np.int64
    for (_, row), line in zip(runs.iterrows(), lines, strict=True):
        assert rowDifferences(row, line) == []
    assert summaryDifferences(summary, theirs) == []


def summaryDifferences(mine, theirs):
    wrong = []
    for key, value in theirs.items():
        if key == "bins":
            for k, b in enumerate(value):
                for member in ("mean_share", "sd_share", "mean_share_low", "mean_share_high"):
                    if not sameOrNull(mine[member][k], b[member]):
                        wrong.append(f"bins[{k}].{member}")
                if mine["reference_shares"][k] != b["reference_share"]:
                    wrong.append(f"bins[{k}].reference_share")
        elif key == "pooled":
            for member, v in value.items():
                if not sameOrNull(mine["pooled"][member], v):
                    wrong.append(f"pooled.{member}")
        elif mine.get(key) != value:
            wrong.append(f"{key}: {mine.get(key)!r} != {value!r}")
    return wrong


def sameOrNull(mine, value):
    return (mine is None or np.isnan(mine)) if value is None else mine == value


def test_study_of_frames_and_a_run_without_balls():
    runs, summary = pegdrop.study(range(1, 4), frames=40, frame_ms=[16, 17])
    lines, theirs = runnerLines(["--seed", "1", "--runs", "3", "--frames", "40",
                                 "--frame-ms-list", "16,17"])
    for (_, row), line in zip(runs.iterrows(), lines, strict=True):
        assert rowDifferences(row, line) == []
    assert summaryDifferences(summary, theirs) == [] and summary.runs_without_balls == 3


def test_balls_equal_the_runners_file(tmp_path):
    path = tmp_path / "balls.csv"
    runner(commandLine(seed=4, balls=120) + ["--balls-out", str(path), "--format", "json"])
    mine = pegdrop.balls(seed=4, balls=120)
    theirs = pd.read_csv(path, float_precision="round_trip",
                         dtype={"drop_x_hex": str, "drop_y_hex": str, "frame_captured": "Int64",
                                "bin": "Int64"})
    pd.testing.assert_frame_equal(mine, theirs, check_exact=True)
    assert mine["frame_captured"].isna().sum() == mine.attrs["run"].balls_in_flight > 0


# Each call with a setting the runner refuses, and the runner's command line for it.
Refusals = [
    (lambda: pegdrop.run(seed=-1), ["--seed", "-1"]),
    (lambda: pegdrop.run(seed=2 ** 32), ["--seed", str(2 ** 32)]),
    (lambda: pegdrop.run(balls=0), ["--balls", "0"]),
    (lambda: pegdrop.run(seed=1.5), ["--seed", "1.5"]),
    (lambda: pegdrop.run(generator="mine"), ["--generator", "mine"]),
    (lambda: pegdrop.run(frame_ms=[]), ["--frame-ms-list", ""]),
    (lambda: pegdrop.run(frame_ms=[16, -1]), ["--frame-ms-list", "16,-1"]),
    (lambda: pegdrop.run(balls=10, frames=10), ["--balls", "10", "--frames", "10"]),
    (lambda: pegdrop.run(frame_ms=0), ["--frame-ms", "0"]),
    (lambda: pegdrop.run(frames=10, max_frames=5), ["--frames", "10", "--max-frames", "5"]),
    (lambda: pegdrop.board(frame_ms="16ms"), ["--frame-ms", "16ms"]),
    (lambda: pegdrop.balls(balls=-4), ["--balls", "-4"]),
    (lambda: pegdrop.study(range(4294967290, 4294967300)), ["--seed", "4294967290", "--runs", "10"]),
    (lambda: pegdrop.study(range(1, 1000002)), ["--seed", "1", "--runs", "1000001"]),
    (lambda: pegdrop.study(range(1, 3), jobs=0), ["--seed", "1", "--runs", "2", "--jobs", "0"]),
]


@pytest.mark.parametrize("call,args", Refusals, ids=lambda x: " ".join(x) if isinstance(x, list) else "")
def test_refusals_are_value_errors_with_the_runners_words(call, args):
    done = runner(args, check=False)
    assert done.returncode == 2
    message = done.stderr.splitlines()[0].removeprefix("pegdrop-sim: ")
    with pytest.raises(ValueError) as raised:
        call()
    assert type(raised.value) is ValueError and str(raised.value) == message


@pytest.mark.parametrize("seeds", [[1, 2, 3], range(5, 1, -1), range(1, 10, 2), range(3, 3)])
def test_study_takes_consecutive_seeds(seeds):
    with pytest.raises(ValueError, match="a range of consecutive seeds"):
        pegdrop.study(seeds)


def test_threads_run_side_by_side():
    # Two boards on two threads run at once when the GIL is let go (counted
    # inside the module); held, one after the other. The time they take
    # beside one after the other is shown, not judged: about 0.5 with two
    # free cores, up to 1 on a loaded machine.
    pegdrop.board()  # computed once, before the clock runs
    balls = 15000

    def one(seed):
        pegdrop.run(seed=seed, balls=balls)

    ratios = []
    for attempt in range(3):
        start = time.perf_counter()
        one(1)
        one(2)
        alone = time.perf_counter() - start
        pegdrop._pegdrop.reset_overlap()
        threads = [threading.Thread(target=one, args=(seed,)) for seed in (1, 2)]
        start = time.perf_counter()
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        together = time.perf_counter() - start
        assert pegdrop._pegdrop.peak_overlap() == 2
        ratios.append(together / alone)
    print(f"two boards on two threads / one after the other: {min(ratios):.2f} "
          f"(best of {', '.join(f'{r:.2f}' for r in ratios)})")


def test_a_thread_sees_the_same_board():
    # Each thread has a simulation of its own: boards at once do not mix.
    seeds = [7, 8, 7, 9]
    results = [None] * len(seeds)

    def take(i):
        results[i] = pegdrop.run(seed=seeds[i], balls=500).counts.tolist()

    threads = [threading.Thread(target=take, args=(i,)) for i in range(len(seeds))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert results == [pegdrop.run(seed=s, balls=500).counts.tolist() for s in seeds]
