"""What the runner's Python suites share: checks, cases that run side by side
and report in order, the closing count, waits for a runner's process, and the
chi-square tail the runner's p values are checked against.

Each runner computes this board's distribution before its run, which takes a
while in a sanitized build, so the cases run at once, each in a thread of its
own; their results come in the order the cases are written. A case marked
`alone` runs after the others with no thread beside it: it sets up its child
with Python code between fork and exec (preexec_fn), which is safe only then.
"""
import math
import platform
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor

_cases = []  # (function, alone)
_local = threading.local()


def check(condition, message):
    if not condition:
        raise AssertionError(message)


# How long a step may take before the case fails as hung: each run first
# computes this board's distribution, which a sanitized build on a machine
# busy with other tests can take minutes over.
PATIENCE = 300
X86_64 = platform.machine() == "x86_64"


def wait_for(condition, what, seconds=PATIENCE):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.01)


def in_system_call(pid, number):
    """The process waits in this system call (x86-64 numbers)."""
    try:
        with open(f"/proc/{pid}/syscall") as f:
            return f.read().split()[0] == str(number)
    except (OSError, IndexError):
        return False


def log_upper_tail_six(chi2):
    """ln P(X >= chi2), X chi-square on 6 degrees of freedom, in closed form."""
    h = chi2 / 2
    return -h + math.log(1 + h + h * h / 2)


def case(function=None, *, alone=False):
    """Registers a case: `@case`, or `@case(alone=True)`."""
    if function is None:
        return lambda f: case(f, alone=alone)
    _cases.append((function, alone))
    return function


def note(text):
    """A line of the case's own, printed under its result."""
    lines = getattr(_local, "lines", None)
    if lines is None:
        print(text, flush=True)
    else:
        lines.append(text)


def _outcome(function):
    _local.lines = []
    try:
        function()
        error = None
    except Exception as failure:  # one failing case does not stop the others
        error = failure
    return error, _local.lines


def _report(function, error, lines):
    name = function.__name__
    print(f"ok    {name}" if error is None else f"FAIL  {name}: {error!r}", flush=True)
    for line in lines:
        print(line, flush=True)
    return error is None


def finish():
    """Runs every case, prints each result and the count, and exits 0 only if
    every case passed."""
    together = [f for f, alone in _cases if not alone]
    passed = []
    if together:
        with ThreadPoolExecutor(max_workers=len(together)) as pool:
            for function, outcome in zip(together, pool.map(_outcome, together)):
                passed.append(_report(function, *outcome))
    for function in (f for f, alone in _cases if alone):
        passed.append(_report(function, *_outcome(function)))
    failed = passed.count(False)
    print(f"{len(passed) - failed} passed, {failed} failed")
    sys.exit(1 if failed else 0)
