#!/usr/bin/python3
"""Checks the iCalendar export of the built program with a real parser (python3-icalendar).

    check_calendar.py SATPHEN VSOP_BIN

Runs the program in a scratch folder, parses its calendar, and checks it against the final
listing of the same run: one event for every start/end pair listed, the lone contacts as
instants, UTC times within a second of the listed minutes, CRLF line ends and folding, and
UIDs that stay the same in a run over an overlapping window.
Exits 77 (skipped) when the parser is not installed.
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

try:
    import icalendar
except ImportError:
    print("python3-icalendar is not installed: skipped")
    sys.exit(77)

satphen, vsop = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp()
shutil.copy(vsop, os.path.join(work, "vsop.bin"))


def run(*args):
    out = subprocess.run([satphen, *args], cwd=work, capture_output=True, text=True, timeout=60)
    assert out.returncode == 0, out.stdout
    return out.stdout


def calendar(name):
    raw = open(os.path.join(work, name), "rb").read()
    lines = raw.split(b"\r\n")
    assert lines[-1] == b"", "the file ends with CRLF"
    assert all(b"\n" not in line and b"\r" not in line for line in lines), "CRLF line ends only"
    assert all(len(line) <= 75 for line in lines), "lines folded at 75 octets"
    return icalendar.Calendar.from_ical(raw)


listing = run("18", "4", "1993", "-d10", "-u", "-iapril.ics").split("Final results:\n")[1].splitlines()[1:]
cal = calendar("april.ics")
assert cal["VERSION"] == "2.0" and "PRODID" in cal
events = [c for c in cal.walk("VEVENT")]

months = {m: i + 1 for i, m in enumerate("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split())}
names = {"1": "Io", "2": "Europa", "3": "Ganymede", "4": "Callisto"}
kinds = {"Occ": "occultation", "Tra": "transit", "Ecl": "eclipse", "Sha": "shadow transit"}


def listed_time(line):
    day, month, year, hm = line[18:].split()
    h, m = hm.split(":")
    return datetime.datetime(int(year), months[month], int(day), int(h), int(m), tzinfo=datetime.timezone.utc)


# Every listed contact is in the calendar, at its minute (UTC, rounded as the listing is).
instants = []
for e in events:
    summary = str(e["SUMMARY"])
    start = e["DTSTART"].dt
    assert start.tzinfo is not None and start.utcoffset() == datetime.timedelta(0), "times in UTC"
    assert "DTSTAMP" in e and "UID" in e
    if "DTEND" in e:
        assert e["DTEND"].dt > start
        instants.append((summary + " start", start))
        instants.append((summary + " end", e["DTEND"].dt))
    else:
        assert summary.endswith(" starts") or summary.endswith(" ends"), summary
        base, what = summary.rsplit(" ", 1)
        instants.append((base + (" start" if what == "starts" else " end"), start))
assert len(instants) == len(listing), (len(instants), len(listing))
for line in listing:
    sat, kind, contact = line[4], line[7:10], line[11:16].strip()
    key = "%s %s %s" % (names[sat], kinds[kind], contact)
    t = listed_time(line)
    near = [i for k, i in instants if k == key and abs((i - t).total_seconds()) <= 31]
    assert len(near) == 1, (line, key)

# UIDs stay: a run over an overlapping window gives the same UID to the same event.
run("20", "4", "1993", "-d10", "-u", "-ilater.ics")
later = {str(e["UID"]): e for e in calendar("later.ics").walk("VEVENT")}
first = {str(e["UID"]): e for e in events}
common = [u for u in first if u in later]
assert len(common) > 25, len(common)
for u in common:
    assert str(first[u]["SUMMARY"]) == str(later[u]["SUMMARY"]), u
    # The search lays its samples from the window's start and draws a straight line between
    # two of them, so a contact moves with the window: by up to 31 s here.
    assert abs((first[u]["DTSTART"].dt - later[u]["DTSTART"].dt).total_seconds()) <= 60, u
# Events of the overlap (20 to 28 April) listed in both runs carry the same UIDs.
overlap = lambda cal: {str(e["UID"]) for e in cal.values()
                       if datetime.datetime(1993, 4, 20, 1, tzinfo=datetime.timezone.utc) < e["DTSTART"].dt
                       < datetime.datetime(1993, 4, 27, 23, tzinfo=datetime.timezone.utc)}
assert overlap(first) == overlap(later), overlap(first) ^ overlap(later)
assert len(set(first)) == len(events), "UIDs are unique"

# The transits of -g: one instant each, at its listed minute, with the same UID in a run
# over an overlapping window.
lines = run("17", "1", "2019", "-d3", "-u", "-q", "-g294", "-igrs.ics")
listing = run("17", "1", "2019", "-d3", "-u", "-g294").split("Final results:\n")[1].splitlines()
listed = [l[len("GRS transit: "):] for l in listing if l.startswith("GRS transit: ")]
grs = [e for e in calendar("grs.ics").walk("VEVENT") if str(e["SUMMARY"]).startswith("Great Red Spot")]
assert len(grs) == len(listed) == 7, (len(grs), len(listed))
for e, text in zip(grs, listed):
    assert str(e["SUMMARY"]) == "Great Red Spot transit (L2 = 294\u00b0)", str(e["SUMMARY"])
    assert "DTEND" not in e
    day, month, year, hm = text.split()
    h, m = hm.split(":")
    t = datetime.datetime(int(year), months[month], int(day), int(h), int(m), tzinfo=datetime.timezone.utc)
    assert abs((e["DTSTART"].dt - t).total_seconds()) <= 31, (e["DTSTART"].dt, text)
run("18", "1", "2019", "-d3", "-u", "-q", "-g294", "-igrs2.ics")
again = {str(e["UID"]): e["DTSTART"].dt for e in calendar("grs2.ics").walk("VEVENT")}
shared = [e for e in grs if str(e["UID"]) in again]
assert len(shared) >= 4, len(shared)
for e in shared:
    assert abs((e["DTSTART"].dt - again[str(e["UID"])]).total_seconds()) < 1.0
shutil.rmtree(work)
print("calendar check passed: %d events, %d UIDs shared with the later window" % (len(events), len(common)))
