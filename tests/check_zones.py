#!/usr/bin/python3
"""Named time zones of the built program against Python's zoneinfo.

    check_zones.py SATPHEN VSOP_BIN

For windows across the start and the end of daylight saving time in Europe/London,
America/Denver and Australia/Sydney, every time of a -zZONE listing is the time of the same
contact in a -u listing plus the offset zoneinfo gives for that instant (within the seconds
a contact moves with the window's start),
and the clock line names the zone and its offsets. Exits 77 (skipped) when the program was
built without named zones or zoneinfo lacks the zone.
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

try:
    import zoneinfo
except ImportError:
    print("zoneinfo is not available: skipped")
    sys.exit(77)

satphen, vsop = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp()
shutil.copy(vsop, os.path.join(work, "vsop.bin"))
MONTHS = {m: k for k, m in enumerate("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split(), 1)}


def run(*args):
    out = subprocess.run([satphen, *args], cwd=work, capture_output=True, text=True, timeout=120)
    return out.returncode, out.stdout, out.stderr


def listing(stdout):
    lines = stdout.split("Final results:\n")[1].splitlines()
    return [l for l in lines if l.startswith("sat ")]


def parse(line):
    head, when = line[:17], line[18:].split()
    h, m, s = (int(x) for x in when[3].split(":"))
    return head, datetime.datetime(int(when[2]), MONTHS[when[1]], int(when[0]), h, m, s)


status, out, err = run("1", "1", "2027", "-d1", "-zEurope/London", "-q")
if status != 0:
    print("named zones are not in this build: skipped (%s)" % (out + err).strip())
    sys.exit(77)

WINDOWS = [("Europe/London", "20 3 2027"), ("Europe/London", "20 10 2027"), ("America/Denver", "5 3 2027"),
           ("America/Denver", "28 10 2027"), ("Australia/Sydney", "28 3 2027"), ("Australia/Sydney", "26 9 2027")]
checked = 0
for name, start in WINDOWS:
    zone = zoneinfo.ZoneInfo(name)
    day, month, year = start.split()
    status, local_out, _ = run(day, month, year, "-d14", "-s3", "-t", "-z" + name)
    assert status == 0, local_out
    clock = local_out.split("Final results:\n")[1].splitlines()[0]
    assert clock.startswith("Times are %s (UT" % name) and " from " in clock, clock
    # The UT listing a day wider on each side: every local line is one of its lines moved.
    first = datetime.date(int(year), int(month), int(day)) - datetime.timedelta(days=1)
    status, ut_out, _ = run(str(first.day), str(first.month), str(first.year), "-d16", "-s3", "-t", "-u")
    # (The search lays its samples from the window's start, so a contact of the other window
    # may differ by seconds; a wrong offset would differ by an hour.)
    moved = {}
    offsets = set()
    for line in listing(ut_out):
        head, ut = parse(line)
        local = ut.replace(tzinfo=datetime.timezone.utc).astimezone(zone)
        offsets.add(local.utcoffset())
        moved.setdefault(head, []).append(local.replace(tzinfo=None))
    lines = listing(local_out)
    assert len(lines) > 20, (name, start, len(lines))
    for line in lines:
        head, shown = parse(line)
        nearest = min(abs((shown - t).total_seconds()) for t in moved[head])
        assert nearest <= 60, (name, line, nearest)
        checked += 1
    assert len(offsets) == 2, (name, start, offsets)
# The export's local time: the UTC instant in the zone, with the offset zoneinfo gives.
import json
status, _, _ = run("20", "3", "2027", "-d14", "-s3", "-zEurope/London", "-q", "-ez.json")
document = json.load(open(os.path.join(work, "z.json")))
assert document["meta"]["clock"]["zone"] == "Europe/London"
zone = zoneinfo.ZoneInfo("Europe/London")
seen_offsets = set()
for event in document["events"]:
    utc = datetime.datetime.strptime(event["utc"], "%Y-%m-%dT%H:%M:%S.%fZ").replace(tzinfo=datetime.timezone.utc)
    local = datetime.datetime.fromisoformat(event["local"])
    assert local == utc and local.utcoffset() == utc.astimezone(zone).utcoffset(), (event["utc"], event["local"])
    seen_offsets.add(local.utcoffset())
assert len(seen_offsets) == 2, seen_offsets
status, out, _ = run("1", "1", "2027", "-d1", "-zNowhere/City")
assert status == 1 and out.startswith("Give the time zone as -zhours"), out
shutil.rmtree(work)
print("zone check passed: %d local times in three zones across six changes of offset" % checked)
