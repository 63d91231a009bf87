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

# UIDs over a long run: unique in a calendar of 32767 days (every kind of every satellite,
# with the lone contacts at the window's ends), and those of one window are those of another
# that starts 40 days later, for every event both hold whole.
def uids_by_start(name):
    return {(str(e["UID"])): e["DTSTART"].dt for e in calendar(name).walk("VEVENT")}
run("1", "1", "2000", "-d32767", "-u", "-q", "-ilong.ics")
# (read as lines: a parser takes long over 200000 entries)
long_uids = [line for line in open(os.path.join(work, "long.ics"), "rb").read().split(b"\r\n")
             if line.startswith(b"UID:")]
assert len(long_uids) > 100000, len(long_uids)
assert len(set(long_uids)) == len(long_uids), "UIDs are unique over 32767 days"
run("1", "1", "2026", "-d120", "-u", "-q", "-iw1.ics")
run("10", "2", "2026", "-d120", "-u", "-q", "-iw2.ics")
w1, w2 = uids_by_start("w1.ics"), uids_by_start("w2.ics")
inside = lambda t: datetime.datetime(2026, 2, 11, tzinfo=datetime.timezone.utc) < t < \
    datetime.datetime(2026, 4, 30, tzinfo=datetime.timezone.utc)
by_time = lambda w: {round(t.timestamp() / 120): u for u, t in w.items() if inside(t)}
t1, t2 = by_time(w1), by_time(w2)
shared_times = set(t1) & set(t2)
assert len(shared_times) > 200, len(shared_times)
assert all(t1[t] == t2[t] for t in shared_times), "the same event has the same UID in both windows"

# The feature's crossings: one UID each over a drift past 360 degrees, the same however the
# longitude is written, and the longitude in the summary a System II longitude.
run("1", "3", "2026", "-d60", "-s0", "-u", "-q", "-g359,1.5", "-ig1.ics")
run("31", "3", "2026", "-d60", "-s0", "-u", "-q", "-g0.5,1.5", "-ig2.ics")
g1, g2 = uids_by_start("g1.ics"), uids_by_start("g2.ics")
assert len(set(g1)) == len(g1) and len(g1) > 100
shared_grs = [u for u in g1 if u in g2]
assert len(shared_grs) >= 70, len(shared_grs)
assert all(abs((g1[u] - g2[u]).total_seconds()) < 1.0 for u in shared_grs)
for args in (["-g350,360"], ["-g5,-360"]):
    run("1", "3", "2026", "-d60", "-s0", "-u", "-q", *args, "-ig3.ics")
    for e in calendar("g3.ics").walk("VEVENT"):
        longitude = float(str(e["SUMMARY"]).split("L2 = ")[1].rstrip("\u00b0)"))
        assert 0.0 <= longitude < 360.0, (args, str(e["SUMMARY"]))

shutil.rmtree(work)
print("calendar check passed: %d events, %d UIDs shared with the later window" % (len(events), len(common)))
