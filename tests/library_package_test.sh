#!/usr/bin/env bash
# Installs the build into a temporary prefix, builds examples/phenomena.cpp against the
# installed package from a folder of its own (find_package(satphen CONFIG)), and compares
# its lines with the installed program's export of the same window: every reported
# contact, its Julian Day (TT), satellite, kind and contact, in the same order.
#   library_package_test.sh SOURCE_DIR BUILD_DIR [SANITIZED]
# SANITIZED 1: the build is under the sanitizers, and so is the example, whose program must
# load their runtime first.
set -euo pipefail
source=$1
build=$2
sanitized=${3:-0}
example_flags=()
[ "$sanitized" = 1 ] && example_flags=(-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined
                                       -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
test -f "$work/prefix/include/satphen/satphen.h"
cmake -S "$source/examples" -B "$work/example" -DCMAKE_PREFIX_PATH="$work/prefix" "${example_flags[@]}" >/dev/null
cmake --build "$work/example" >/dev/null
mkdir "$work/empty"
cd "$work/empty"
for window in "1 12 2026 30" "18 4 1993 10" "1 1 1700 5"; do
  set -- $window
  "$work/example/phenomena" "$@" >example.txt
  "$work/prefix/bin/satphen" "$1" "$2" "$3" -d"$4" -q -eevents.csv >/dev/null
  python3 - example.txt events.csv <<'PY'
import csv, sys
example = [line.split() for line in open(sys.argv[1])]
rows = [r for r in csv.DictReader(open(sys.argv[2], newline="")) if r["type"] == "satellite"]
assert len(example) == len(rows) and rows, (len(example), len(rows))
kinds = {"occultation": "occultation", "transit": "transit", "eclipse": "eclipse", "shadow transit": "shadow"}
for (jd, satellite, kind, contact), row in zip(example, rows):
    assert abs(float(jd) - float(row["jd_tt"])) < 1.5e-6, (jd, row)
    assert (int(satellite), kind, contact) == (int(row["satellite"]), kinds[row["kind"]], row["contact"]), (jd, row)
print(len(rows), "contacts as the program's export")
PY
done
echo "library package test passed"
