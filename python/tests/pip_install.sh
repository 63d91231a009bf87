#!/bin/sh
# The routes into a virtual environment: its python3 first on the PATH is the one the build
# is for; and pip's route, a copy of the source tree installed by pip, with Debian's setuptools and
# nothing downloaded, into a virtual environment that sees the system's packages; the
# package it installs gives what the build's package gives.
#   pip_install.sh PYTHON SOURCE SCRATCH BUILT_PACKAGE_DIR
set -eu
python=$1 source=$2 scratch=$3 built=$4
rm -rf "$scratch"
mkdir -p "$scratch/source"
tar -C "$source" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$scratch/source" -xf -
(cd "$scratch/source" && find . | sort) >"$scratch/before.txt"
"$python" -m venv --system-site-packages "$scratch/venv"
# With the environment's python3 first on the PATH, the build is for it.
PATH="$scratch/venv/bin:$PATH" cmake -S "$scratch/source" -B "$scratch/configure" -DSATPHEN_TESTS=OFF \
  -DSATPHEN_BENCH=OFF >"$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log"; exit 1; }
grep -q "^-- Python module: on ($scratch/venv/bin/python3," "$scratch/configure.log" ||
  { grep "Python module" "$scratch/configure.log"; echo "the build is not for the python3 on the PATH"; exit 1; }
rm -rf "$scratch/configure"
CMAKE_BUILD_PARALLEL_LEVEL=4 "$scratch/venv/bin/pip" install --quiet --no-build-isolation --no-index \
  "$scratch/source/python" >"$scratch/pip.log" 2>&1 || { cat "$scratch/pip.log"; exit 1; }
# Nothing written among the sources but setuptools' folder beside the build folders.
(cd "$scratch/source" && find . -path ./build-pip -prune -o -print | sort) >"$scratch/after.txt"
[ "$(cat "$scratch/before.txt")" = "$(cat "$scratch/after.txt")" ] ||
  { echo "pip wrote into the source tree:"; diff "$scratch/before.txt" "$scratch/after.txt"; exit 1; }
ask='import datetime, satphen; print(satphen.__file__.split("/")[-3]); e = satphen.phenomena(datetime.date(2026, 12, 24), 3); print(len(e), e[0], e[-1].listed)'
installed=$(cd "$scratch" && "$scratch/venv/bin/python" -c "$ask")
from_build=$(cd "$scratch" && PYTHONPATH=$built "$python" -c "$ask")
echo "installed: $installed"
[ "$(echo "$installed" | head -n 1)" = site-packages ] || { echo "not the installed package"; exit 1; }
[ "$(echo "$installed" | tail -n +2)" = "$(echo "$from_build" | tail -n +2)" ] ||
  { echo "the installed package differs from the build's: $from_build"; exit 1; }
