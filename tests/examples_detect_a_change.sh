#!/usr/bin/env bash
# The example test must fail when an example's output is changed by one character: a copy
# of the README with one digit of the first example's listing changed.
#   examples_detect_a_change.sh PYTHON CHECK_EXAMPLES SATPHEN VSOP_BIN README MANUAL
set -u
python=$1 check=$2 satphen=$3 vsop=$4 readme=$5 manual=$6
changed=$(mktemp)
sed '0,/^    sat 2: Tra start: 18 Apr 1993 16:16$/s//    sat 2: Tra start: 18 Apr 1993 16:17/' "$readme" > "$changed"
if cmp -s "$readme" "$changed"; then echo "the README has no line to change"; rm -f "$changed"; exit 1; fi
if "$python" "$check" "$satphen" "$vsop" "$changed" "$manual" > /dev/null; then
  echo "a changed example was not caught"; rm -f "$changed"; exit 1
fi
rm -f "$changed"
echo "a changed example is caught"
