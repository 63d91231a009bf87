#!/usr/bin/env bash
# Renders a chart of the built program with headless Chromium (Debian's chromium), to look
# at it as a browser shows it.
#   tools/chart/render_chart.sh OUT.png [satphen arguments...]
# Example: tools/chart/render_chart.sh doc/chart.png 18 4 1993 -d7
set -euo pipefail
command -v chromium >/dev/null || { echo "render_chart.sh needs chromium (Debian: sudo apt-get install chromium)"; exit 1; }
[ -x "$(dirname "$0")/../../build/satphen" ] || { echo "render_chart.sh needs the built program: build/satphen"; exit 1; }
out=$(realpath -m "$1")
shift
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && "$top/build/satphen" "$@" -q -cchart.svg >/dev/null)
height=$(sed -n 's/.*<svg [^>]*height="\([0-9]*\)".*/\1/p' "$work/chart.svg")
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
chromium --headless "${sandbox[@]}" --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" --hide-scrollbars --window-size="820,$height" \
  --screenshot="$out" "file://$work/chart.svg" 2>/dev/null
echo "wrote $out"
