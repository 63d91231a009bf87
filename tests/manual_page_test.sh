#!/bin/sh
# The manual page renders without warnings and has its sections.
#   manual_page_test.sh PAGE
page=$1
command -v groff >/dev/null || { echo "manual page check needs groff (Debian: groff-base)"; exit 1; }
command -v man >/dev/null || { echo "manual page check needs man (Debian: man-db)"; exit 1; }
out=$(groff -man -ww -z "$page" 2>&1)
[ -z "$out" ] || { echo "groff warns:"; echo "$out"; exit 1; }
MANWIDTH=80 man -l "$page" | grep -q 'RECORD FILE' || { echo "the rendered page has no RECORD FILE section"; exit 1; }
