"""Studies on a dask.distributed cluster: pieces of consecutive seeds."""

import math

from . import _pegdrop


def runPiece(settings, first, count, number):
    """The runs of seeds first to first + count - 1, numbered from `number`.

    Runs on a worker; deterministic, so a piece run again after its worker
    was lost gives the same runs.
    """
    return _pegdrop.study_runs(settings + ["--seed", str(first), "--runs", str(count)], number)


def studyRuns(client, settings, first, count, chunk=None):
    """Every run of the study, in seed order, gathered from the workers."""
    if chunk is None:
        threads = sum(client.nthreads().values()) or 1
        chunk = max(1, math.ceil(count / (4 * threads)))
    if not isinstance(chunk, int) or isinstance(chunk, bool) or chunk < 1:
        raise ValueError(f"chunk: {chunk!r} is not a whole number of seeds, at least 1")
    starts = range(0, count, chunk)
    futures = [client.submit(runPiece, settings, first + start, min(chunk, count - start),
                             start + 1, pure=False)
               for start in starts]
    try:
        pieces = client.gather(futures)
    except BaseException:
        client.cancel(futures)
        raise
    return [run for piece in pieces for run in piece]
