#!/usr/bin/env bash
# The longest run the program accepts: 32767 days of all four satellites. Prints its time
# and peak memory and checks that the listing reaches the last days of the span.
#   bench/long_run.sh [BUILD_DIR]
set -euo pipefail
build=$(realpath "${1:-build}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
/usr/bin/time -f "%e s, %M kB peak resident memory" "$build/satphen" 1 1 2000 -d32767 -q -flong.txt
echo "$(wc -l < long.txt) contacts listed; the last:"
tail -n 1 long.txt
grep -q "Sep 2089" long.txt
