"""What the module's tests share: the runner built beside the module (its
JSON is what every figure must equal, bit for bit) and the comparisons."""

import atexit
import json
import math
import os
import shutil
import subprocess
import tempfile

import numpy as np
import pytest

SIM = os.environ.get("PEGDROP_SIM", "")
# The distributions the runner and the module keep between runs go into a
# folder of the tests' own (the CTest case names one in the build tree).
if "XDG_CACHE_HOME" not in os.environ:
    os.environ["XDG_CACHE_HOME"] = tempfile.mkdtemp(prefix="pegdrop-python-cache-")
    atexit.register(shutil.rmtree, os.environ["XDG_CACHE_HOME"], True)
SOURCE = os.environ.get("PEGDROP_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))


def runner(args, check=True):
    """The runner's standard output for a command line (a list of strings)."""
    done = subprocess.run([SIM] + args, capture_output=True, text=True, timeout=600)
    if check and done.returncode not in (0, 3):
        raise AssertionError(f"pegdrop-sim {' '.join(args)}: {done.returncode}\n{done.stderr}")
    return done


def runnerJson(args):
    return json.loads(runner(args + ["--format", "json"]).stdout)


def runnerLines(args):
    """The run lines and the summary of --format jsonl."""
    lines = [json.loads(line) for line in runner(args + ["--format", "jsonl"]).stdout.splitlines()]
    return lines[:-1], lines[-1]["summary"]


def same(mine, theirs):
    """Equal to the bit: None for null, NaN inside arrays for null."""
    if theirs is None:
        return mine is None or (isinstance(mine, float) and math.isnan(mine))
    if isinstance(theirs, bool) or isinstance(mine, (bool, np.bool_)):
        return isinstance(theirs, bool) and bool(mine) is theirs
    return mine == theirs


# JSON run members carried by every line that the module does not repeat.
LineOnly = {"record"}

BinMembers = {"count": "counts", "share": "shares", "share_low": "share_low",
              "share_high": "share_high", "board_share": "board_shares",
              "ideal_share": "ideal_shares"}


def differences(run, line):
    """The members of a JSON run object that a module's run does not equal."""
    wrong = []
    for key, value in line.items():
        if key in LineOnly:
            continue
        if key == "bins":
            for k, b in enumerate(value):
                if not same(float(run["edges"][k]), b["left"]) or \
                        not same(float(run["edges"][k + 1]), b["right"]):
                    wrong.append(f"bins[{k}] edges")
                for member, name in BinMembers.items():
                    if not same(run[name][k].item(), b[member]):
                        wrong.append(f"bins[{k}].{member}: {run[name][k]!r} != {b[member]!r}")
        elif key == "series":
            for mine, theirs in zip(run["series"], value, strict=True):
                if mine["balls"] != theirs["balls"] or \
                        list(mine["counts"]) != theirs["counts"] or \
                        list(mine["shares"]) != theirs["shares"]:
                    wrong.append(f"series at {theirs['balls']}")
        elif key not in run:
            wrong.append(f"{key}: missing")
        elif not same(run[key], value):
            wrong.append(f"{key}: {run[key]!r} != {value!r}")
    return wrong


def rowDifferences(row, line):
    """The same for a study's row (bins as count_K, share_K, ... columns)."""
    run = {key: row[key] for key in row.index}
    for column, name in (("count", "counts"), ("share", "shares"), ("share_low", "share_low"),
                         ("share_high", "share_high")):
        run[name] = np.array([row[f"{column}_{k}"] for k in range(7)])
    for key in run:
        if hasattr(run[key], "item") and np.ndim(run[key]) == 0:
            run[key] = run[key].item()
        if run[key] is not None and not isinstance(run[key], (str, np.ndarray)) and \
                run[key] is getattr(__import__("pandas"), "NA"):
            run[key] = None
    wrong = []
    for key, value in line.items():
        if key in LineOnly or key in ("board_mean", "board_sd", "ideal_mean", "ideal_sd"):
            continue
        if key == "bins":
            for k, b in enumerate(value):
                for member, name in BinMembers.items():
                    if name in ("board_shares", "ideal_shares"):
                        continue
                    if not same(run[name][k].item(), b[member]):
                        wrong.append(f"run {line['run']} bins[{k}].{member}")
        elif key not in run:
            wrong.append(f"{key}: missing")
        elif not same(run[key], value):
            wrong.append(f"run {line['run']} {key}: {run[key]!r} != {value!r}")
    return wrong


@pytest.fixture(scope="session", autouse=True)
def theRunner():
    assert SIM and os.access(SIM, os.X_OK), "PEGDROP_SIM must name the runner built beside the module"
