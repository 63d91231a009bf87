#!/usr/bin/env bash
# A fresh machine, as a new user has it: a minimal Debian 12 root with only git and sudo,
# a user who may use sudo, the repository cloned into their home, and the README's two
# commands run there exactly as the README prints them. Fails when either fails.
#   tests/fresh_machine_test.sh [REPOSITORY]   (default: the checkout this script is in)
# Needs root and debootstrap, and the package archive of the machine's own apt sources;
# without them it says so in one line and exits 0, or 1 under CI (CI set), where it must run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
repository=${1:-$top}

skip() {
  if [ -n "${CI:-}" ]; then
    echo "fresh-machine test could not run: $*"
    exit 1
  fi
  echo "fresh-machine test skipped: $*"
  exit 0
}
[ "$(id -u)" -eq 0 ] || skip "it needs root (debootstrap and chroot)"
command -v debootstrap >/dev/null || skip "debootstrap is not installed (tools/install-deps --ci installs it)"
command -v chroot >/dev/null || skip "chroot is not available"

# The two commands, read from the README where its markers say.
commands=("$("$top/tools/readme-command" run)" "$("$top/tools/readme-command" test)")

# The mirror of the machine's own apt sources.
mirror=$(sed -n 's/^URIs: *\([^ ]*debian\/*\)$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)
[ -n "$mirror" ] || mirror=$(sed -n 's/^deb  *\(http[^ ]*\)  *bookworm .*/\1/p' /etc/apt/sources.list 2>/dev/null | head -n 1)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian

root=$(mktemp -d "${TMPDIR:-/tmp}/satphen-fresh.XXXXXX")
chmod 755 "$root"
cleanup() {
  for mount in "$root/dev/pts" "$root/proc"; do
    mountpoint -q "$mount" 2>/dev/null && umount -l "$mount"
  done
  if findmnt -rn -o TARGET | grep -q "^$root/"; then
    echo "fresh-machine test: $root still has mounts; left in place"
  else
    rm -rf "$root"
  fi
}
trap cleanup EXIT

if ! debootstrap --variant=minbase --include=git,sudo bookworm "$root" "$mirror" >"$root.log" 2>&1; then
  tail -n 3 "$root.log"
  rm -f "$root.log"
  skip "debootstrap could not make a Debian 12 root from $mirror"
fi
rm -f "$root.log"

# The machine's own apt sources, so that the root reaches the same archive.
if ls /etc/apt/sources.list.d/debian.sources >/dev/null 2>&1; then
  rm -f "$root/etc/apt/sources.list"
  cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/"
elif [ -f /etc/apt/sources.list ]; then
  cp /etc/apt/sources.list "$root/etc/apt/sources.list"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mount -t proc proc "$root/proc"
mount -t devpts devpts "$root/dev/pts" 2>/dev/null || true

chroot "$root" useradd -m -s /bin/bash observer
echo "observer ALL=(ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/observer"
chmod 0440 "$root/etc/sudoers.d/observer"
git clone --quiet --no-hardlinks "$repository" "$root/home/observer/satphen"
chroot "$root" chown -R observer:observer /home/observer/satphen

as_observer() {
  chroot --userspec=observer:observer "$root" env -i HOME=/home/observer USER=observer LANG=C.UTF-8 \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin CI=true \
    bash -c "cd ~/satphen && $1"
}

echo "fresh-machine test: ${commands[0]}"
output=$(as_observer "${commands[0]}" 2>&1) || { echo "$output" | tail -n 30; echo "the first command failed"; exit 1; }
grep -q '^JD 2449095.500000 to 2449125.500000$' <<<"$output" || { echo "$output" | tail -n 30; echo "no JD line"; exit 1; }
grep -q '^Final results:$' <<<"$output" || { echo "$output" | tail -n 30; echo "no final listing"; exit 1; }
grep -q '^sat 1: Occ start: 18 Apr 1993  1:19$' <<<"$output" || { echo "$output" | tail -n 30; echo "not the events of 18 April 1993"; exit 1; }

echo "fresh-machine test: ${commands[1]}"
output=$(as_observer "${commands[1]}" 2>&1) || { echo "$output" | tail -n 40; echo "the second command failed"; exit 1; }
summary=$(grep -E '^[0-9]+% tests passed' <<<"$output") || { echo "$output" | tail -n 40; echo "no test summary"; exit 1; }

# The install, then the package from the system's Python, in a folder of the observer's:
# Greenwich's events of two nights, the same contacts as the installed program's export.
install_command="sudo cmake --install build >/dev/null && cd ~ && python3 -c \"import satphen, datetime; print(satphen.phenomena(datetime.date(2026, 12, 24), 2, site=satphen.Site(51.48, 0)))\""
echo "fresh-machine test: $install_command"
output=$(as_observer "$install_command" 2>&1) || { echo "$output" | tail -n 20; echo "the installed package failed"; exit 1; }
grep -q '^\[<Phenomenon 2026-12-2[45] ' <<<"$output" || { echo "$output" | tail -n 20; echo "no events from the installed package"; exit 1; }
count=$(grep -o '<Phenomenon ' <<<"$output" | wc -l)
program=$(as_observer "cd ~ && satphen 24 12 2026 -d2 -u -l51.48,0 -q -e/tmp/greenwich.json >/dev/null && python3 -c \"import json; print(sum(e['type'] == 'satellite' for e in json.load(open('/tmp/greenwich.json'))['events']))\"" 2>&1)
[ "$program" = "$count" ] || { echo "the package gave $count events, the installed program's export $program"; exit 1; }
# The C++ library as a user's program finds it: examples/ built against the installed
# package (find_package(satphen)) in a folder of its own lists the contacts the installed
# program's export lists.
example_command="cmake -S examples -B /tmp/example >/dev/null && cmake --build /tmp/example >/dev/null && cd ~ && /tmp/example/phenomena 24 12 2026 2 | wc -l && satphen 24 12 2026 -d2 -q -e/tmp/tt.csv >/dev/null && grep -c '^satellite,' /tmp/tt.csv"
echo "fresh-machine test: $example_command"
output=$(as_observer "$example_command" 2>&1) || { echo "$output" | tail -n 20; echo "the example against the installed library failed"; exit 1; }
[ "$(sed -n 1p <<<"$output")" = "$(sed -n 2p <<<"$output")" ] && [ "$(sed -n 1p <<<"$output")" -gt 0 ] ||
  { echo "$output"; echo "the example and the installed program's export differ"; exit 1; }
echo "fresh-machine test passed: $summary; the installed package lists the $count events the program exports;" \
  "the library's example the $(sed -n 1p <<<"$output") contacts of its export"
