"""pip's way to the package satphen: the CMake build of the source tree above this folder,
for the interpreter pip runs, with Debian's setuptools (no download):

    pip install --no-build-isolation ./python

The build is the project's own (its configure line says what it finds, precise mode
included); the package is what it lays out in build/python/satphen.
"""
import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)


def version():
    text = open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8").read()
    return re.search(r"project\(satphen VERSION ([0-9.]+)", text).group(1)


class cmake_build(build_ext):
    """Configures and builds the module and the package's vsop.bin with CMake, then takes
    the package's files from the build."""

    def build_extension(self, extension):
        build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        subprocess.check_call(["cmake", "-S", SOURCE, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                               "-DPython3_EXECUTABLE=" + sys.executable, "-DSATPHEN_TESTS=OFF",
                               "-DSATPHEN_BENCH=OFF"])
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 2)
        subprocess.check_call(["cmake", "--build", build, "--target", "_satphen", "python_series", "-j", jobs])
        built = os.path.join(build, "python", "satphen")
        module = os.path.basename(self.get_ext_fullpath(extension.name))
        target = os.path.dirname(self.get_ext_fullpath(extension.name))
        os.makedirs(target, exist_ok=True)
        shutil.copy(os.path.join(built, module), os.path.join(target, module))
        shutil.copy(os.path.join(built, "vsop.bin"), os.path.join(target, "vsop.bin"))


# setuptools' own files (its build folder, the package's metadata) in build-pip at the top of
# the source tree, beside the other build folders, not among the sources.
WORK = os.path.join(SOURCE, "build-pip")
os.makedirs(WORK, exist_ok=True)

setup(
    name="satphen",
    version=version(),
    description="The phenomena of Jupiter's Galilean satellites",
    license="See LICENSE in the source tree",
    packages=["satphen"],
    package_data={"satphen": ["__init__.pyi", "py.typed"]},
    ext_modules=[Extension("satphen._satphen", sources=[])],
    cmdclass={"build_ext": cmake_build},
    python_requires=">=3.9",
    zip_safe=False,
    options={"build": {"build_base": WORK}, "egg_info": {"egg_base": WORK}},
)
