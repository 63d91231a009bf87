#!/bin/sh
# cmake --install's route: the build installed into a scratch prefix puts the package where
# the build's Python looks under that prefix, with its own vsop.bin, and the installed
# package, away from the build, gives what the build's package gives.
#   cmake_install.sh PYTHON BUILD SCRATCH PACKAGE_DIR_UNDER_PREFIX
set -eu
python=$1 build=$2 scratch=$3 under=$4
rm -rf "$scratch"
mkdir -p "$scratch"
cmake --install "$build" --prefix "$scratch/prefix" >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; exit 1; }
test -f "$scratch/prefix/$under/satphen/vsop.bin" || { echo "no vsop.bin in $scratch/prefix/$under/satphen"; exit 1; }
ask='import datetime, satphen; print(satphen.__file__); e = satphen.phenomena(datetime.date(2026, 12, 24), 3); print(len(e), e[0], e[-1].listed)'
installed=$(cd "$scratch" && PYTHONPATH="$scratch/prefix/$under" "$python" -c "$ask")
from_build=$(cd "$scratch" && PYTHONPATH="$build/python" "$python" -c "$ask")
[ "$(echo "$installed" | head -n 1)" = "$scratch/prefix/$under/satphen/__init__.py" ] ||
  { echo "not the installed package: $installed"; exit 1; }
[ "$(echo "$installed" | tail -n +2)" = "$(echo "$from_build" | tail -n +2)" ] ||
  { echo "the installed package differs from the build's: $installed / $from_build"; exit 1; }
echo "installed: $installed"
