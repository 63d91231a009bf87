#!/bin/sh
# The build type that configuring leaves in the cache: Release when none is given, in a
# fresh folder and in one whose cache already holds an empty type (what cmake -S . -B build
# makes), with the optimiser's flags on the compiler's line; a type given is kept.
#   build_type_test.sh CMAKE SOURCE_DIR BUILD_DIR
set -eu
cmake=$1
source=$2
build=$3
unset CMAKE_BUILD_TYPE
failed=0

# Configures $build with the arguments given (the parts that do not bear on the type off).
configure() {
  log=$("$cmake" -S "$source" -B "$build" -DSATPHEN_PRECISE=OFF -DSATPHEN_PYTHON=OFF -DSATPHEN_TESTS=OFF \
    -DSATPHEN_BENCH=OFF "$@" 2>&1) || { echo "$log"; echo "configure failed: $*"; exit 1; }
}
cached_type() { sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt"; }
# expect CASE TYPE: the cache, the configure line and the compiler's flags say TYPE.
expect() {
  type=$(cached_type)
  if [ "$type" != "$2" ]; then
    echo "$1: CMAKE_BUILD_TYPE is '$type' in the cache, not '$2'"
    failed=1
  fi
  if ! echo "$log" | grep -qx -- "-- Build type: $2"; then
    echo "$1: configure does not say 'Build type: $2':"
    echo "$log" | grep "Build type" || echo "(no line)"
    failed=1
  fi
  flags=$(sed -n 's/^CXX_FLAGS = //p' "$build/src/calendar/CMakeFiles/satphen_calendar.dir/flags.make")
  case $2 in
    Release) want=-O3 ;;
    Debug) want=-g ;;
  esac
  case " $flags " in
    *" $want "*) ;;
    *) echo "$1: the calendar library compiles with '$flags', without $want"; failed=1 ;;
  esac
}

rm -rf "$build"
configure
expect "no type given" Release
configure
expect "configured again" Release
configure -DCMAKE_BUILD_TYPE=
expect "an empty type given" Release

rm -rf "$build"
configure -DCMAKE_BUILD_TYPE=
expect "an empty type given to a fresh folder" Release

rm -rf "$build"
configure -DCMAKE_BUILD_TYPE=Debug
expect "Debug given" Debug
configure
expect "Debug kept when configured again" Debug

rm -rf "$build"
[ "$failed" -eq 0 ] || exit 1
echo "the build type is Release when none is given, and a type given is kept"
