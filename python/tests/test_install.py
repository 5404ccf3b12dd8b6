"""pip install . from a copy of the source tree, with Debian's build tools
only (--no-build-isolation: nothing is fetched), gives a module that runs
the same boards."""

import os
import subprocess
import sys

from conftest import SOURCE


def test_pip_install_from_the_source_tree(tmp_path):
    # A copy of the tree as git lists it (committed or not), not the tree
    # itself, so that the build leaves nothing in it.
    files = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                           cwd=SOURCE, capture_output=True, check=True).stdout.split(b"\0")
    tree = tmp_path / "tree"
    for name in filter(None, files):
        source = os.path.join(SOURCE, os.fsdecode(name))
        if os.path.isfile(source):
            target = tree / os.fsdecode(name)
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(open(source, "rb").read())
    target = tmp_path / "site"
    env = dict(os.environ, CMAKE_BUILD_PARALLEL_LEVEL="6", PIP_NO_INDEX="1",
               PIP_DISABLE_PIP_VERSION_CHECK="1")
    env.pop("PYTHONPATH", None)
    done = subprocess.run([sys.executable, "-m", "pip", "install", "--no-build-isolation",
                           "--no-deps", "--no-index", "--target", str(target), str(tree)],
                          capture_output=True, text=True, env=env, timeout=900)
    assert done.returncode == 0, done.stdout[-3000:] + done.stderr[-3000:]
    import pegdrop
    check = ("import pegdrop; r = pegdrop.run(seed=11, balls=300); "
             "print(pegdrop.__file__); print(r.counts.tolist(), r.board_p)")
    ran = subprocess.run([sys.executable, "-c", check], capture_output=True, text=True,
                         env=dict(env, PYTHONPATH=str(target)), cwd=tmp_path, timeout=120)
    assert ran.returncode == 0, ran.stderr
    where, figures = ran.stdout.splitlines()
    assert where.startswith(str(target))
    r = pegdrop.run(seed=11, balls=300)
    assert figures == f"{r.counts.tolist()} {r.board_p}"
