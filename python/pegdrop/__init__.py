"""The pegdrop board's simulation, as ``pegdrop-sim`` runs it, for Python.

Every function runs the same library as the runner: the same seed and
settings give the same numbers as ``pegdrop-sim --format json`` to the last
bit.  The simulation runs without the global interpreter lock, so threads run
boards side by side, and an interrupt (Ctrl+C, a notebook's "interrupt the
kernel") stops it at the end of a frame and raises ``KeyboardInterrupt``.
A setting the runner refuses raises ``ValueError`` with the runner's message.

Functions
---------
run
    One board: its counts and its figures against this board's own
    distribution and the ideal one.
board
    This board's own distribution of the bins at some frame times.
study
    Boards from consecutive seeds, one row each, and the summary across
    them; on this machine's threads or on a ``dask.distributed`` cluster.
balls
    One row per ball a run released (the runner's ``--balls-out``).
"""

import collections
import math
import operator
import os
import tempfile
import warnings

import numpy as np
import pandas as pd

from . import _pegdrop

__all__ = ["run", "board", "study", "balls", "Run", "Board", "Summary", "Study"]
__version__ = _pegdrop.version

Study = collections.namedtuple("Study", ["runs", "summary"])
Study.__doc__ = """A study's result: ``runs`` (a DataFrame, one row per run in seed
order) and ``summary`` (a :class:`Summary`)."""


class _Record(dict):
    """A dict whose keys also read as attributes (``r.counts``)."""

    def __getattr__(self, name):
        try:
            return self[name]
        except KeyError:
            raise AttributeError(name) from None

    def __dir__(self):
        return list(self.keys()) + list(super().__dir__())

    def __repr__(self):
        width = max(len(key) for key in self) if self else 0
        lines = [f"  {key:<{width}} = {_shown(value)}" for key, value in self.items()]
        return type(self).__name__ + "(\n" + "\n".join(lines) + "\n)"


def _shown(value):
    if isinstance(value, np.ndarray):
        return np.array2string(value, separator=", ", max_line_width=1000)
    return repr(value)


class Run(_Record):
    """One board's run; the keys are those of the runner's JSON run object.

    ``counts`` (7 integers), ``shares``, ``share_low``, ``share_high``,
    ``board_shares`` and ``ideal_shares`` are NumPy arrays of the seven bins
    (NaN where the JSON has null), ``edges`` the eight bin edges; every other
    figure is a number, a bool, or None where the JSON has null.
    """


class Board(_Record):
    """This board's own distribution; the keys of the JSON report's ``board``.

    ``method`` is ``"exact"`` (computed from every drop position) or
    ``"sampled"`` (then ``share_errors`` holds each share's standard error);
    ``available`` is False, with the reason in ``unavailable``, where neither
    can be had.
    """


class Summary(_Record):
    """A study's summary: the keys of the JSON lines' summary line.

    The per-bin members (``mean_share``, ``sd_share``, ``mean_share_low``,
    ``mean_share_high``, ``reference_shares``, ``ideal_shares``) are arrays of
    seven; ``pooled`` holds the pooled counts and their chi-square.
    """


def _text(value):
    # Integers as the runner reads them; anything else as written, for the
    # runner to refuse in its own words.
    if isinstance(value, bool):
        return str(value)
    try:
        return str(operator.index(value))
    except TypeError:
        return str(value)


def _args(seed=None, balls=None, frames=None, frame_ms=16, generator="common", max_frames=None,
          every=None, runs=None, jobs=None):
    args = []
    if seed is not None:
        args += ["--seed", _text(seed)]
    if np.ndim(frame_ms) == 0:
        args += ["--frame-ms", _text(frame_ms)]
    else:
        args += ["--frame-ms-list", ",".join(_text(ms) for ms in frame_ms)]
    for option, value in (("--balls", balls), ("--frames", frames), ("--max-frames", max_frames),
                          ("--every", every), ("--runs", runs), ("--jobs", jobs)):
        if value is not None:
            args += [option, _text(value)]
    args += ["--generator", str(generator)]
    return args


def _warn(result):
    notice = result.pop("notice", None)
    if notice:
        warnings.warn(notice.strip(), RuntimeWarning, stacklevel=3)
    return result


def run(seed=1, balls=None, frames=None, frame_ms=16, generator="common", max_frames=None,
        every=None):
    """Run one board from a seed.

    Parameters
    ----------
    seed : int, default 1
        The generator's seed, 0 to 4294967295.
    balls : int, optional
        Run until this many balls are counted in the bins (default 1000
        unless `frames` is given).
    frames : int, optional
        Run this many frames instead.
    frame_ms : int or sequence of int, default 16
        The frame time in milliseconds, or a list of them used in turn.
    generator : {"common", "crt"}, default "common"
        "common" gives the same board on every build; "crt" is this build's
        C library generator.
    max_frames : int, optional
        Give up a `balls` run after this many frames (a RuntimeWarning says
        so, and ``stopped_at_frame_limit`` is True).
    every : int, optional
        Also keep the counts after every this many balls (``series``).

    Returns
    -------
    Run
        The counts, released, lost and in-flight balls, frames and frame
        time, and the figures against this board and the ideal one.

    Raises
    ------
    ValueError
        A setting the runner refuses, with its message.
    KeyboardInterrupt
        An interrupt came during the run; no result is returned.

    Examples
    --------
    >>> r = pegdrop.run(seed=7, balls=500)
    >>> int(r.counts.sum())
    500
    """
    args = _args(seed, balls, frames, frame_ms, generator, max_frames, every)
    return _warn(Run(_pegdrop.run(args)))


def board(frame_ms=16, generator="common"):
    """This board's own distribution of the bins.

    One ball from every drop position the generator can produce, each on an
    empty board, weighted by how often the generator produces it: what a run
    at these frame times tends to as its balls grow many.  Computed once per
    process for each frame-time list and generator, then remembered.

    Parameters
    ----------
    frame_ms : int or sequence of int, default 16
        The frame time in milliseconds, or a list used in turn.
    generator : {"common", "crt"}, default "common"

    Returns
    -------
    Board
        ``shares`` (NumPy, 7), ``mean``, ``sd``, ``lost_share`` and whether
        it is exact or sampled (``method``, ``share_errors``).

    Raises
    ------
    ValueError
        A setting the runner refuses.
    KeyboardInterrupt
        An interrupt came during the computation.
    """
    return Board(_pegdrop.board(["--board-only"] + _args(frame_ms=frame_ms, generator=generator)))


def balls(seed=1, balls=None, frames=None, frame_ms=16, generator="common", max_frames=None):
    """One row per ball a run released, as ``pegdrop-sim --balls-out`` writes it.

    Parameters
    ----------
    seed, balls, frames, frame_ms, generator, max_frames
        As for :func:`run`.

    Returns
    -------
    pandas.DataFrame
        Columns ``run``, ``ball``, ``frame_released``, ``drop_x``,
        ``drop_y``, ``drop_x_hex``, ``drop_y_hex`` (the exact single-precision
        drop position), ``frame_captured``, ``x_captured`` and ``bin``; the
        last three are missing (<NA>, NaN) for a ball still in flight at the
        end.  ``df.attrs["run"]`` holds the :class:`Run`.

    Raises
    ------
    ValueError
        A setting the runner refuses.
    KeyboardInterrupt
        An interrupt came during the run; nothing is returned.
    """
    args = _args(seed, balls, frames, frame_ms, generator, max_frames)
    with tempfile.TemporaryDirectory(prefix="pegdrop-balls-") as folder:
        path = os.path.join(folder, "balls.csv")
        result = _warn(Run(_pegdrop.balls(args, path)))
        frame = pd.read_csv(path, float_precision="round_trip",
                            dtype={"drop_x_hex": str, "drop_y_hex": str,
                                   "frame_captured": "Int64", "bin": "Int64"})
    frame.attrs["run"] = result
    return frame


# The run's members as a study's columns: the seven bins' arrays become
# count_0 ... count_6 and so on; the board's and the ideal shares and the
# edges, the same in every row, stay in the summary.
_Binned = ["counts", "shares", "share_low", "share_high"]
_BinColumn = {"counts": "count", "shares": "share", "share_low": "share_low",
              "share_high": "share_high"}
_Constant = {"edges", "board_shares", "ideal_shares", "ideal_mean", "ideal_sd", "board_mean",
             "board_sd", "every", "series"}
_Types = {"board_dof": "Int64", "board_rough": "boolean", "rough": "boolean"}


def _frame(runs):
    columns = collections.OrderedDict()
    if not runs:
        return pd.DataFrame()
    for key in runs[0]:
        if key in _Constant:
            continue
        if key in _Binned:
            block = np.array([r[key] for r in runs])
            for k in range(7):
                columns[f"{_BinColumn[key]}_{k}"] = block[:, k]
        else:
            values = [r[key] for r in runs]
            if key in _Types:
                columns[key] = pd.array(values, dtype=_Types[key])
            elif any(v is None for v in values) or isinstance(values[0], float):
                columns[key] = np.array([math.nan if v is None else v for v in values], dtype=float)
            else:
                columns[key] = np.array(values)
    return pd.DataFrame(columns)


def _consecutive(seeds):
    if isinstance(seeds, range) and seeds.step == 1 and len(seeds) > 0:
        return seeds.start, len(seeds)
    raise ValueError("seeds: a range of consecutive seeds, such as range(1, 201)")


def study(seeds, balls=None, frames=None, frame_ms=16, generator="common", max_frames=None,
          jobs=None, client=None, chunk=None):
    """Run boards from consecutive seeds and summarise them.

    The same as ``pegdrop-sim --seed S --runs N --format jsonl``: one row per
    run in seed order with the members of its JSON line, and the summary line.

    Parameters
    ----------
    seeds : range
        Consecutive seeds, ``range(S, S + N)``.
    balls, frames, frame_ms, generator, max_frames
        As for :func:`run`, for every board.
    jobs : int, optional
        Threads the boards run on (default: one per core); on a cluster, the
        threads each piece of the study uses on its worker (default 1).
    client : dask.distributed.Client, optional
        Spread the study over this cluster: pieces of `chunk` consecutive
        seeds go to the workers, and their runs come back in seed order.  A
        worker lost during the study costs only its pieces, which the
        scheduler runs again elsewhere; the result is the same for any number
        of workers and any chunk size.
    chunk : int, optional
        Seeds per piece on a cluster (default: about four pieces per worker
        thread).

    Returns
    -------
    Study
        ``runs``: a DataFrame with columns ``run``, ``seed``, ``frames``,
        ``frame_seconds``, ``balls_counted``, ..., ``count_0`` to
        ``count_6``, ``share_0`` to ``share_6``, ``share_low_K``,
        ``share_high_K``, the figures of the fit (``board_p``, ``p``, ...)
        and ``emit_clock``; ``summary``: the :class:`Summary`.

    Raises
    ------
    ValueError
        A setting the runner refuses.
    KeyboardInterrupt
        An interrupt came during the study; nothing is returned (on a
        cluster, its pieces are cancelled).
    """
    first, count = _consecutive(seeds)
    whole = _args(first, balls, frames, frame_ms, generator, max_frames, runs=count, jobs=jobs)
    if client is None:
        runs = [_warn(Run(r)) for r in _pegdrop.study_runs(whole, 1)]
    else:
        _pegdrop.check(whole)  # refused here rather than on the workers
        from . import _cluster
        settings = _args(None, balls, frames, frame_ms, generator, max_frames,
                         jobs=1 if jobs is None else jobs)
        runs = [_warn(Run(r)) for r in _cluster.studyRuns(client, settings, first, count, chunk)]
    frame = _frame(runs)
    return Study(frame, _summary(whole, runs))


def _summary(whole, runs):
    seeds = [r["seed"] for r in runs]
    counts = np.array([r["counts"] for r in runs], dtype=np.int64).reshape(len(runs), 7)
    return Summary(_pegdrop.summary(whole, seeds, counts))
