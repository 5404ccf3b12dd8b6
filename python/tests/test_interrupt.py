"""Ctrl+C during a long run, a study or a ball record: a real SIGINT to a
Python process running the module, which must raise KeyboardInterrupt at the
next frame and leave nothing behind."""

import os
import signal
import subprocess
import sys
import textwrap
import threading
import time

import pytest

# The child announces each call, then makes one that would take minutes.
Child = textwrap.dedent("""
    import os, sys, time, pegdrop
    pegdrop.board()
    for name, call in [
        ("run", lambda: pegdrop.run(seed=1, balls=10 ** 8)),
        ("study", lambda: pegdrop.study(range(1, 9), balls=10 ** 7, jobs=2)),
        ("balls", lambda: pegdrop.balls(seed=1, balls=10 ** 7)),
    ]:
        try:
            # Announced inside the try: a signal however soon after it is the call's.
            print("calling", name, flush=True)
            call()
            print("finished", name, flush=True)
        except KeyboardInterrupt:
            print("interrupted", name, time.monotonic(), flush=True)
    # The module is whole after the interrupts: a run as from a fresh process.
    print("after", pegdrop.run(seed=5, balls=200).counts.tolist(), flush=True)
""")


def test_sigint_stops_at_the_next_frame_with_keyboard_interrupt(tmp_path):
    import pegdrop
    expected = pegdrop.run(seed=5, balls=200).counts.tolist()
    env = dict(os.environ, TMPDIR=str(tmp_path))
    child = subprocess.Popen([sys.executable, "-c", Child], stdout=subprocess.PIPE, text=True,
                             env=env)
    # A child that does not stop is ended, and its output ends with it.
    watchdog = threading.Timer(120, child.kill)
    watchdog.start()
    try:
        for name in ("run", "study", "balls"):
            assert child.stdout.readline().split() == ["calling", name]
            # Most likely inside the native loop by then (the call takes
            # minutes); a signal that comes sooner ends the call as well.
            time.sleep(0.5)
            sent = time.monotonic()
            child.send_signal(signal.SIGINT)
            line = child.stdout.readline().split()
            assert line, f"no answer to SIGINT during {name}"
            assert line[:2] == ["interrupted", name], line
            # The bound is the point: the next frame comes within
            # microseconds; 10 s holds on any machine, the calls take minutes.
            assert float(line[2]) - sent < 10
        assert child.stdout.readline() == f"after {expected}\n"
        # The ball record's temporary folder and the file in it are gone.
        assert os.listdir(tmp_path) == []
        assert child.wait(timeout=60) == 0
    finally:
        watchdog.cancel()
        if child.poll() is None:
            child.kill()
            child.wait()
