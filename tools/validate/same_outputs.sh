#!/usr/bin/env bash
# Runs two builds of the program on the same command lines (windows across the span of
# precise mode's files, every output, -p, -m, -g, a site, a chart) in one scratch folder
# and says which of them differ in status, screen or any file written: the proof that a
# change meant to keep the outputs keeps them byte for byte.
#   tools/validate/same_outputs.sh NEW_SATPHEN OLD_SATPHEN VSOP_BIN
set -uo pipefail
new=$1; base=$2; vsop=$3; fails=0
work=$(mktemp -d)
cases=()
for y in 1805 1850 1907 1975 1993 2016 2026 2027 2090 2150 2195; do
  for m in 1 5 9; do
    cases+=("3 $m $y -d20 -q -fr.txt -ee.csv -ij.ics")
  done
  cases+=("10 2 $y -d40 -p -q -fr.txt -ee.json")
  cases+=("10 7 $y -d40 -m -q -fr.txt")
  cases+=("1 3 $y -d30 -g294,1 -q -fr.txt")
  cases+=("1 3 $y -d30 -g120 -p -q -fr.txt")
  cases+=("17 11 $y -d25 -m0.01 -l40,-105,1600 -q -fr.txt -ee.csv")
done
cases+=("1 6 2026 -d365 -cc.svg -q" "1 6 2026 -d-3 -cc.svg -q" "1 6 2026 -d30 -p -cc.svg -q" "1 1 -1500 -d2 -s1" "18 4 1993" "18 4 1993 -d3 -t -u -z2 -cc.svg -fr.txt" "1 1 2026 -d365 -m -fr.txt -q" "1 1 2000 -d3000 -q -fr.txt")
for c in "${cases[@]}"; do
  for which in new base; do
    d=$work/run; rm -rf $d $work/$which; mkdir -p $d; cp "$vsop" $d/
    exe=$new; [ $which = base ] && exe=$base
    (cd $d && $exe $c > out.txt 2>&1; echo "rc $?" >> out.txt; rm vsop.bin; sed -i '/^DTSTAMP/d' *.ics 2>/dev/null; true); mv $d $work/$which
  done
  if ! diff -r $work/new $work/base > /dev/null; then echo "DIFF: $c"; diff -r $work/new $work/base | head -5; fails=$((fails+1)); fi
done
echo "${#cases[@]} cases, $fails differ"
rm -rf $work
[ $fails -eq 0 ]
