"""The manual's worked example (docs/python.md) runs as written."""

import os
import re
import subprocess
import sys

from conftest import SOURCE


def test_the_manuals_example_runs(tmp_path):
    with open(os.path.join(SOURCE, "docs", "python.md"), encoding="utf-8") as page:
        cells = re.findall(r"^```python\n(.*?)^```$", page.read(), re.S | re.M)
    assert len(cells) >= 4
    script = tmp_path / "example.py"
    script.write_text("\n".join(cells))
    done = subprocess.run([sys.executable, str(script)], cwd=tmp_path, capture_output=True,
                          text=True, timeout=600)
    assert done.returncode == 0, done.stderr
    assert "the same 200 runs from the cluster" in done.stdout
    assert "Kolmogorov-Smirnov distance from uniform" in done.stdout
    try:
        import matplotlib  # noqa: F401
        assert (tmp_path / "board-against-frame-time.png").stat().st_size > 10000
    except ImportError:
        pass
    print(done.stdout)


def test_the_docstrings_examples_run():
    import doctest

    import pegdrop
    result = doctest.testmod(pegdrop, extraglobs={"pegdrop": pegdrop})
    assert result.attempted > 0 and result.failed == 0
