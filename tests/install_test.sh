#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed program from an empty
# folder: it must find its vsop.bin in the installed data folder.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
test -x "$work/prefix/bin/satphen"
test -f "$work/prefix/share/satphen/vsop.bin"
test -f "$work/prefix/share/man/man1/satphen.1"
mkdir "$work/empty"
cd "$work/empty"
out=$("$work/prefix/bin/satphen" 18 4 1993 -d1 -s1)
grep -q '^JD 2449095.500000 to 2449096.500000$' <<<"$out"
grep -q '^sat 1: ' <<<"$out"
# No vsop.bin anywhere: a copy of the program in a folder of its own, the data folder gone.
mv "$work/prefix/share/satphen/vsop.bin" "$work/vsop.bin.away"
set +e
out=$("$work/prefix/bin/satphen" 18 4 1993)
status=$?
set -e
[ "$status" -ne 0 ]
[ "$out" = "Couldn't open vsop.bin" ]
echo "install test passed"
