#!/usr/bin/python3
"""The plan by night (-n) of the built program against its plain listing and its export.

    check_night_plan.py SATPHEN VSOP_BIN

For a week at Greenwich in a named zone (with -m and -g), and a week across the change to
summer time: the nights follow one another from local noon to noon, each once; every event
of the same run's export is listed once, in the night that began the evening before it
(an event at 00:30 belongs to the night that began the previous evening), at its local time,
and nothing else is; the plain listing of the same run has the same events. A site near the
south pole, where Jupiter never rises and the Sun never sets in December, gets one line per
night that says both; the other polar nights say the reason that holds; Samoa's nights skip
the date it skipped.
The dark hours at Greenwich agree within a minute with the Sun's altitude computed here by
the Astronomical Almanac's low-precision formulae. Without -l, -n is refused in one line.
"""
import datetime
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

satphen, vsop = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp()
shutil.copy(vsop, os.path.join(work, "vsop.bin"))
failures = []
MONTHS = {m: k for k, m in enumerate("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split(), 1)}
HEADING = re.compile(r"^(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (\d+) ?(\w{3})? ?(-?\d+)?/(\d+) (\w{3}) (-?\d+)(  .*)$")
ITEM = re.compile(r"^  ( ?\d+:\d\d)  (.*)  \(Jupiter (-?\d+) deg up\)$")


def check(condition, what):
    if not condition:
        failures.append(what)


def run(*args, status=0):
    out = subprocess.run([satphen, *args], cwd=work, capture_output=True, text=True, timeout=300)
    check(out.returncode == status, f"satphen {' '.join(args)}: status {out.returncode}\n{out.stdout[-500:]}")
    return out.stdout


def precise_available():
    out = subprocess.run([satphen, "1", "12", "2026", "-d1", "-m", "-q"], cwd=work, capture_output=True, text=True)
    return out.returncode == 0


def nights_of(report):
    """The nights of a -n report: [(evening date, heading, [(time, words), ...])]."""
    nights = []
    for line in report.splitlines():
        m = HEADING.match(line)
        if m:
            year1 = int(m.group(7))
            month1 = MONTHS[m.group(6)]
            month0 = MONTHS[m.group(3)] if m.group(3) else month1
            year0 = int(m.group(4)) if m.group(4) else year1
            evening = datetime.date(year0, month0, int(m.group(2)))
            check(evening + datetime.timedelta(days=1) == datetime.date(year1, month1, int(m.group(5))), line)
            check(m.group(1) == evening.strftime("%a"), f"{line}: the weekday")
            nights.append((evening, line, []))
        elif line.startswith("  ") and nights:
            m = ITEM.match(line)
            if m:
                nights[-1][2].append((m.group(1).strip(), m.group(2)))
            else:
                check(line == "  nothing listed", f"an item not in the form: {line!r}")
    return nights


def listed_rows(name):
    rows = json.load(open(os.path.join(work, name), encoding="utf-8"))["events"]
    return [r for r in rows if r.get("left_out") is None]


def check_week(args, label):
    run(*args, "-q", "-fnights.txt", "-n", "-enights.json")
    # The plain listing over the same whole nights: from noon of the first day.
    run(args[0] + ".5", *args[1:], "-q", "-fplain.txt")
    nights = nights_of(open(os.path.join(work, "nights.txt"), encoding="utf-8").read())
    check(len(nights) >= 7, f"{label}: {len(nights)} nights")
    dates = [n[0] for n in nights]
    check(all(b - a == datetime.timedelta(days=1) for a, b in zip(dates, dates[1:])), f"{label}: nights {dates}")
    # Every listed event of the export once, in the night of (local time - 12 h), at its time.
    expected = {}
    for r in listed_rows("nights.json"):
        local = r["local"] if r["type"] != "mutual" else None
        if r["type"] == "mutual":
            # A mutual event is listed at its start.
            start = datetime.datetime.fromisoformat(r["start_utc"][:21])
            offset = datetime.datetime.fromisoformat(r["local"][:21]) - datetime.datetime.fromisoformat(r["utc"][:21])
            when = start + datetime.timedelta(seconds=round(offset.total_seconds() / 60) * 60)
        else:
            when = datetime.datetime.fromisoformat(local[:21])
        when = (when + datetime.timedelta(seconds=30)).replace(second=0, microsecond=0)
        night = (when - datetime.timedelta(hours=12)).date()
        expected.setdefault(night, []).append(f"{when.hour}:{when.minute:02d}")
    for evening, heading, items in nights:
        times = [t for t, _ in items]
        want = expected.pop(evening, [])
        check(sorted(times) == sorted(want), f"{label}: {heading[:20]}: listed {times}, the export {want}")
    check(not expected, f"{label}: events of nights not shown: {expected}")
    # The plain listing: the same number of events.
    plain = open(os.path.join(work, "plain.txt"), encoding="utf-8").read().splitlines()
    events = [l for l in plain if l.startswith("sat ") or l.startswith("GRS transit: ") or re.match(r"^[1-4][OE][1-4]", l)]
    check(len(events) == sum(len(n[2]) for n in nights), f"{label}: {len(events)} plain lines")
    return nights


mutual = ["-m", "-g100"] if precise_available() else ["-g100"]
check_week(["24", "12", "2026", "-d7", "-zEurope/London", "-l51.48,0", *mutual], "December at Greenwich")
spring = check_week(["24", "3", "2027", "-d7", "-zEurope/London", "-l51.48,0", "-g100"], "the change to summer time")
check(any(n[0] == datetime.date(2027, 3, 27) for n in spring), "the night of the change")

# Near the south pole in December Jupiter (north of the equator) never rises: one line a night.
def nights_alone(*args):
    """The output of a -n run, which is the nights alone: no line of the search before them."""
    out = run(*args)
    check(not re.search(r"^(JD |Sat \d from|Sorting |Final results:)", out, re.M), f"{args}: the search's lines\n{out[:300]}")
    return out


polar = nights_alone("24", "12", "2026", "-d5", "-u", "-l-89.9,0", "-n")
lines = polar.splitlines()
nights = [l for l in lines if HEADING.match(l)]
check(len(nights) >= 5 and all(l.endswith("  the sky does not get dark (the Sun stays above -6 deg) and Jupiter stays below 0 deg") for l in nights), "\n".join(nights))
check(not any(l.startswith("  ") for l in lines), "an item under a night with Jupiter down")

# Each night without hours to observe says the reason that holds, at the poles in both
# seasons (Jupiter, north of the equator in 2026-27, never rises at the south pole).
for where, date, reason in [
    ("-l-89.9,0", ("24", "6", "2027"), "Jupiter stays below 0 deg all night"),
    ("-l89.9,0", ("24", "6", "2027"), "the sky does not get dark (the Sun stays above -6 deg)"),
]:
    lines = nights_alone(*date, "-d2", "-u", where, "-n").splitlines()
    headings = [l for l in lines if HEADING.match(l)]
    check(len(headings) >= 2 and all(l.endswith("  " + reason) for l in headings), f"{where}: " + "\n".join(headings))

# Samoa skipped 30 December 2011 crossing the date line: the night of the 29th runs to the
# noon of the 31st and no night is dated the 30th.
samoa = nights_alone("28", "12", "2011", "-d5", "-zPacific/Apia", "-l-13.8,-171.8", "-n")
headings = [l.split("  ")[0] for l in samoa.splitlines() if HEADING.match(l)]
check(any(h.startswith("Thu 29/31 Dec 2011") for h in headings) and not any("30/" in h or "/30 " in h for h in headings),
      "Samoa: " + "\n".join(headings))
check(any(h.startswith("Sat 31 Dec 2011/1 Jan 2012") for h in headings), "Samoa: " + "\n".join(headings))

# The dark hours against the Sun's altitude computed here (the Astronomical Almanac's
# low-precision formulae, good to 0.01 degree): at Greenwich in December, in UT.
def sun_altitude(jd_ut, latitude, longitude):
    n = jd_ut - 2451545.0
    g = math.radians(357.528 + 0.9856003 * n)
    ecliptic = math.radians(280.460 + 0.9856474 * n + 1.915 * math.sin(g) + 0.020 * math.sin(2 * g))
    obliquity = math.radians(23.439 - 0.0000004 * n)
    ra = math.atan2(math.cos(obliquity) * math.sin(ecliptic), math.cos(ecliptic))
    dec = math.asin(math.sin(obliquity) * math.sin(ecliptic))
    hour = math.radians(280.46061837 + 360.98564736629 * n + longitude) - ra
    lat = math.radians(latitude)
    return math.degrees(math.asin(math.sin(lat) * math.sin(dec) + math.cos(lat) * math.cos(dec) * math.cos(hour)))


def crossing(jd_from, jd_to, above):
    """The first instant in the stretch where the Sun passes -6 degrees (going down when above)."""
    step = 1 / 1440
    t = jd_from
    while t < jd_to:
        a, b = sun_altitude(t, 51.48, 0) + 6, sun_altitude(t + step, 51.48, 0) + 6
        if (a > 0 >= b) if above else (a < 0 <= b):
            return t + step * a / (a - b)
        t += step
    return None


greenwich = run("24", "12", "2026", "-d4", "-u", "-l51.48,0", "-n")
compared = 0
for line in greenwich.splitlines():
    m = HEADING.match(line)
    if not m:
        continue
    dark = re.search(r"dark (\d+):(\d\d)-(\d+):(\d\d)", line)
    evening = datetime.date(int(m.group(7)), MONTHS[m.group(6)], int(m.group(2)))
    noon = 2440587.5 + (evening - datetime.date(1970, 1, 1)).days + 0.5
    falls, rises = crossing(noon, noon + 1, True), crossing(noon, noon + 1, False)
    for listed, computed in ((dark.group(1, 2), falls), (dark.group(3, 4), rises)):
        minutes = int(listed[0]) * 60 + int(listed[1])
        day_minutes = ((computed - 0.5) % 1) * 1440
        check(abs(minutes - day_minutes) < 1.5, f"{line[:18]}: dark at {listed}, the Sun at -6 deg at {day_minutes:.1f} min")
        compared += 1
check(compared >= 8, f"only {compared} ends of darkness compared")

refused = run("24", "12", "2026", "-d5", "-n", status=1)
check(refused == "The plan by night (-n, -w) is made for a site: add -l latitude,longitude (degrees north and east)\n",
      refused)

for f in failures:
    print("FAILED:", f)
print(f"night plan: {len(failures)} failures")
sys.exit(1 if failures else 0)
