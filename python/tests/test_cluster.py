"""Studies on a dask.distributed cluster of this machine: a scheduler and two
workers, each a process of its own, listening on 127.0.0.1 only."""

import os
import signal
import subprocess
import sys
import threading
import time

import psutil
import pytest

import pegdrop
from conftest import rowDifferences, runnerLines

distributed = pytest.importorskip("distributed")

Seconds = 120  # for the cluster to start, for a study, for the processes to end


def waitFor(condition, what, seconds=Seconds):
    end = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > end:
            raise AssertionError(f"no {what} after {seconds} s")
        time.sleep(0.05)


@pytest.fixture(scope="module")
def cluster(tmp_path_factory):
    folder = tmp_path_factory.mktemp("cluster")
    schedulerFile = folder / "scheduler.json"
    python = [sys.executable, "-m"]
    processes = {}
    client = None
    try:
        # Without a dashboard the scheduler and workers still serve their
        # health pages, on every interface unless told otherwise.
        processes["scheduler"] = subprocess.Popen(
            python + ["distributed.cli.dask_scheduler", "--host", "127.0.0.1", "--port", "0",
                      "--no-dashboard", "--dashboard-address", "127.0.0.1:0",
                      "--scheduler-file", str(schedulerFile)],
            cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        waitFor(lambda: schedulerFile.exists() and schedulerFile.stat().st_size > 0,
                "scheduler file")
        for name in ("a", "b"):
            # No nanny: killing the process loses the worker, nothing restarts it.
            processes[name] = subprocess.Popen(
                python + ["distributed.cli.dask_worker", "--scheduler-file", str(schedulerFile),
                          "--host", "127.0.0.1", "--nthreads", "1", "--no-nanny",
                          "--no-dashboard", "--dashboard-address", "127.0.0.1:0",
                          "--name", name, "--death-timeout", "60",
                          "--local-directory", str(folder / name)],
                cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        client = distributed.Client(scheduler_file=str(schedulerFile), timeout=Seconds)
        client.wait_for_workers(2, timeout=Seconds)
        yield client, processes
    finally:
        if client is not None:
            client.close()
        for process in processes.values():
            if process.poll() is None:
                process.terminate()
        for process in processes.values():
            try:
                process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def workerAddresses(client):
    return {w["name"]: address for address, w in client.scheduler_info()["workers"].items()}


def test_nothing_listens_beyond_loopback(cluster):
    client, processes = cluster
    listening = []
    for name, process in processes.items():
        for connection in psutil.Process(process.pid).connections(kind="inet"):
            if connection.status == psutil.CONN_LISTEN:
                listening.append((name, connection.laddr.ip))
    assert {name for name, _ in listening} == {"scheduler", "a", "b"}
    assert {ip for _, ip in listening} == {"127.0.0.1"}, listening


def sameAsRunner(study, first, count, settings):
    runs, summary = study
    lines, theirs = runnerLines(["--seed", str(first), "--runs", str(count)] + settings)
    assert len(runs) == count
    wrong = []
    for (_, row), line in zip(runs.iterrows(), lines, strict=True):
        wrong += rowDifferences(row, line)
    for key, value in theirs.items():
        if key not in ("bins", "pooled") and summary[key] != value:
            wrong.append(f"summary {key}")
    assert summary.pooled["counts"].tolist() == [sum(l["bins"][k]["count"] for l in lines)
                                                 for k in range(7)]
    assert summary.pooled["chi2"] == theirs["pooled"]["chi2"]
    assert summary.mean_share.tolist() == [b["mean_share"] for b in theirs["bins"]]
    assert wrong == []


@pytest.mark.parametrize("chunk", [1, 3, 7, 16, None])
def test_cluster_study_equals_the_runners_runs(cluster, chunk):
    client, _ = cluster
    study = pegdrop.study(range(100, 116), balls=400, frame_ms=[16, 17], client=client,
                          chunk=chunk)
    sameAsRunner(study, 100, 16, ["--balls", "400", "--frame-ms-list", "16,17"])


def test_a_worker_killed_mid_study_costs_only_its_chunk(cluster):
    client, processes = cluster
    settings = dict(balls=20000, chunk=2)
    done = {}

    def study():
        done["study"] = pegdrop.study(range(7, 23), client=client, **settings)

    thread = threading.Thread(target=study, daemon=True)  # a study that hangs ends with pytest
    thread.start()
    victim = workerAddresses(client)["b"]
    # Killed once it holds a finished chunk and is running another.
    waitFor(lambda: client.has_what().get(victim) and client.processing().get(victim),
            "chunk done and another running on worker b")
    held, running = len(client.has_what()[victim]), len(client.processing()[victim])
    os.kill(processes["b"].pid, signal.SIGKILL)
    print(f"\nworker b killed holding {held} finished piece(s) of 2 seeds and {running} assigned")
    thread.join(timeout=Seconds)
    assert not thread.is_alive(), "the study did not end"
    assert processes["b"].wait(timeout=Seconds) == -signal.SIGKILL
    assert list(workerAddresses(client)) == ["a"]
    sameAsRunner(done["study"], 7, 16, ["--balls", "20000"])
    # And on the one worker left, the same again.
    sameAsRunner(pegdrop.study(range(7, 23), client=client, **settings), 7, 16,
                 ["--balls", "20000"])
