"""pip install . : the Python module `pegdrop`, its extension built by CMake
from python/ (a project of its own there: the simulation and the runner's
library, nothing of the program's dependencies)."""

import os
import re
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

Root = os.path.dirname(os.path.abspath(__file__))


def version():
    with open(os.path.join(Root, "CMakeLists.txt"), encoding="utf-8") as top:
        return re.search(r"^project\(pegdrop VERSION ([0-9.]+)", top.read(), re.M).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, extension):
        build = os.path.abspath(self.build_temp)
        configure = ["cmake", "-S", os.path.join(Root, "python"), "-B", build,
                     "-DCMAKE_BUILD_TYPE=Release", f"-DPython_EXECUTABLE={sys.executable}"]
        try:  # pybind11 from pip, where a build fetched it; else the system's (Debian's)
            import pybind11
            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", build, "--target", "_pegdrop"], check=True)
        built = os.path.join(build, "pegdrop", os.path.basename(self.get_ext_fullpath(extension.name)))
        self.copy_file(built, self.get_ext_fullpath(extension.name))


setup(
    name="pegdrop",
    version=version(),
    description="The pegdrop bean machine's simulation, as pegdrop-sim runs it",
    license="MIT",
    packages=["pegdrop"],
    package_dir={"pegdrop": "python/pegdrop"},
    ext_modules=[Extension("pegdrop._pegdrop", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    python_requires=">=3.9",
    install_requires=["numpy", "pandas"],
    extras_require={"cluster": ["distributed"], "plots": ["matplotlib"]},
    zip_safe=False,
)
