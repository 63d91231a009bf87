#!/bin/sh
# Configures and builds the program as on a machine without GoogleTest and Google Benchmark:
# configure must say that it skips them and still build a program that runs.
#   build_without_test_libraries.sh CMAKE SOURCE_DIR BUILD_DIR
set -eu
cmake=$1
source=$2
build=$3
rm -rf "$build"
log=$("$cmake" -S "$source" -B "$build" -DSATPHEN_PRECISE=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON 2>&1) || { echo "$log"; exit 1; }
echo "$log" | grep -q "GoogleTest not found: the tests are skipped" || { echo "$log"; echo "no line about the tests"; exit 1; }
echo "$log" | grep -q "Google Benchmark not found: the benchmarks are skipped" || { echo "$log"; echo "no line about the benchmarks"; exit 1; }
"$cmake" --build "$build" -j 2 --target satphen vsop_bin >/dev/null
"$build/satphen" 18 4 1993 -d1 -s1 | grep -q '^JD 2449095.500000 to 2449096.500000$'
rm -rf "$build"
echo "built without the test libraries"
