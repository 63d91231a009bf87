#!/usr/bin/python3
"""Named time zones of the built program against Python's zoneinfo.

    check_zones.py SATPHEN VSOP_BIN

For windows across the start and the end of daylight saving time in Europe/London,
America/Denver and Australia/Sydney, every time of a -zZONE listing is the time of the same
contact in a -u listing plus the offset zoneinfo gives for that instant (within the seconds
a contact moves with the window's start),
and the clock line names the zone and its offsets. Then, for a table of zones and of years
from 1900 to 2200 (after 2037 the zone files give a rule, not transitions), a year's window
in each: the clock line's offsets, to the second, and its changes, to the minute, are the
ones zoneinfo finds over the window, and every exported event's local time carries the
offset zoneinfo gives at its UTC instant. Exits 77 (skipped) when the program was built
without named zones or zoneinfo lacks the zone.
"""
import concurrent.futures
import datetime
import json
import os
import re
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

# The table: zones with daylight saving time north and south, with a half-hour change
# (Lord Howe), with daylight saving time given up (Apia, Sao Paulo, Tokyo), with offsets
# of hours and minutes (St John's, Kolkata) and with a day skipped (Apia, 2011); years
# from 1900 to 2200.
TABLE_ZONES = ["Europe/London", "America/New_York", "Australia/Sydney", "Europe/Berlin", "Asia/Tokyo",
               "Pacific/Apia", "America/Denver", "Australia/Lord_Howe", "America/St_Johns", "America/Sao_Paulo",
               "Asia/Kolkata"]
TABLE_YEARS = [1900, 1916, 1925, 1942, 1950, 1968, 1985, 2000, 2011, 2021, 2037, 2038, 2040, 2045, 2070, 2100,
               2150, 2200]
UTC = datetime.timezone.utc
CLOCK = re.compile(r"^Times are (\S+) \((.*)\)$")
# An offset on the clock's scale (UT, UTC or UT1, after the year) and when it begins.
OFFSET = re.compile(r"^UT[C1]?([+-][0-9.e+-]+) h(?: from (\d+) (\w+) (\d+) (\d+):(\d\d) UT[C1]?)?$")


def offset_seconds(zone, instant):
    return int(instant.astimezone(zone).utcoffset().total_seconds())


def zoneinfo_changes(zone, start, end):
    """The offset at start, then (instant, offset) for each change before end."""
    changes = [(start, offset_seconds(zone, start))]
    t, step = start, datetime.timedelta(hours=6)  # no zone changes twice within 6 hours
    while t < end:
        u = min(t + step, end)
        if offset_seconds(zone, u) != changes[-1][1]:
            low, high = t, u  # the change lies in (low, high], to the second
            while high - low > datetime.timedelta(seconds=1):
                middle = low + (high - low) / 2
                middle = middle.replace(microsecond=0)
                if middle <= low:
                    middle = low + datetime.timedelta(seconds=1)
                if offset_seconds(zone, middle) == changes[-1][1]:
                    low = middle
                else:
                    high = middle
            changes.append((high, offset_seconds(zone, high)))
        t = u
    return changes


def clock_changes(line):
    """The clock line's offsets (seconds) and the UT minutes of their changes."""
    match = CLOCK.match(line)
    assert match, line
    changes = []
    for part in match.group(2).split(", "):
        m = OFFSET.match(part)
        assert m, (line, part)
        seconds = round(float(m.group(1)) * 3600)
        when = None
        if m.group(2):
            when = datetime.datetime(int(m.group(4)), MONTHS[m.group(3)], int(m.group(2)), int(m.group(5)),
                                     int(m.group(6)), tzinfo=UTC)
        changes.append((when, seconds))
    return match.group(1), changes


def table_run(case):
    name, year = case
    export = "table-%s-%d.json" % (name.replace("/", "-"), year)
    status, out, err = run("1", "1", str(year), "-d366", "-s1", "-z" + name, "-e" + export)
    assert status == 0, (case, out, err)
    with open(os.path.join(work, export)) as f:
        return out, json.load(f)


for name in TABLE_ZONES:
    try:
        zoneinfo.ZoneInfo(name)
    except zoneinfo.ZoneInfoNotFoundError:
        print("zoneinfo has no %s: skipped" % name)
        sys.exit(77)
cases = [(name, year) for name in TABLE_ZONES for year in TABLE_YEARS]
with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
    results = list(pool.map(table_run, cases))
pairs = changes_checked = windows = 0
for (name, year), (out, document) in zip(cases, results):
    zone = zoneinfo.ZoneInfo(name)
    case = "%s %d" % (name, year)
    clock = out.split("Final results:\n")[1].splitlines()[0]
    shown_name, shown = clock_changes(clock)
    assert shown_name == name, (case, clock)
    # The window: local midnight on 1 January (no zone of the table changes then), 366 days.
    start = datetime.datetime(year, 1, 1, tzinfo=zone).astimezone(UTC)
    expected = zoneinfo_changes(zone, start, start + datetime.timedelta(days=366))
    assert [o for _, o in shown] == [o for _, o in expected], (case, clock, expected)
    for (when, _), (instant, _) in zip(shown[1:], expected[1:]):
        assert abs((when - instant).total_seconds()) <= 30, (case, clock, instant)
        changes_checked += 1
    assert document["meta"]["clock"]["zone"] == name, case
    assert len(document["events"]) > 1000, (case, len(document["events"]))
    for event in document["events"]:
        utc = datetime.datetime.fromisoformat(event["utc"])
        local = datetime.datetime.fromisoformat(event["local"])
        want = offset_seconds(zone, utc)
        got = local.utcoffset().total_seconds()
        # (Each time is rounded to the tenth of a second on its own clock.)
        apart = abs((local - utc).total_seconds())
        if want % 60 == 0:
            assert got == want and apart <= 0.1001, (case, event["utc"], event["local"], want)
        else:  # an offset of seconds (local mean times before 1912), written to the minute
            assert abs(got - want) <= 30, (case, event["utc"], event["local"], want)
        pairs += 1
    windows += 1

# Names that are not zones of the database are refused, also those the library would read
# as a file's path or as the environment's zone.
for bad in ["Nowhere/City", "localtime", "file:/usr/share/zoneinfo/Asia/Tokyo", "Europe/../Asia/Tokyo",
            "Asia//Tokyo", "Asia/Tokyo/", "Asia/Tokyo\n"]:
    status, out, _ = run("1", "1", "2027", "-d1", "-z" + bad)
    assert status == 1 and (out.startswith("Give the time zone as -zhours") or
                            " is no zone of the time-zone database" in out), (bad, out)
shutil.rmtree(work)
print("zone check passed: %d local times in three zones across six changes of offset; "
      "%d windows of a year in %d zones from %d to %d: %d offsets of events and %d changes as zoneinfo's"
      % (checked, windows, len(TABLE_ZONES), TABLE_YEARS[0], TABLE_YEARS[-1], pairs, changes_checked))
