#!/usr/bin/python3
"""The radio windows in every output of the built program, read back with real parsers.

    check_radio_outputs.py SATPHEN VSOP_BIN SCHEMA

For a --radio -l -z -t run: every export row of type radio (CSV and JSON, the JSON valid
against the schema) is a window of the listing, with its region, its ends to the second
and CML III and Io's phase at them as the listing rounds them; the windows keep time order
with the contacts; the calendar (python3-icalendar) has one VEVENT per window from its start
to its end, no UID twice, and the same UID for a window in a run over another span; the web
page (html5lib) has one row of type radio per window with the words of the plan by night.
Exits 77 (skipped) when jsonschema, icalendar or html5lib is not installed.
"""
import csv
import datetime
import json
import os
import re
import sys

from program_checks import ScratchRuns

try:
    import html5lib
    import icalendar
    import jsonschema
except ImportError:
    print("python3-jsonschema, python3-icalendar or python3-html5lib is not installed: skipped")
    sys.exit(77)

satphen, vsop, schema_path = sys.argv[1], sys.argv[2], sys.argv[3]
schema = json.load(open(schema_path))
runs = ScratchRuns(satphen, vsop)
work, failures = runs.work, runs.failures
check, run, read = runs.check, runs.run, runs.read


# The end has its date when it is on another day than the start.
LINE = re.compile(r"^(\S+) radio: +(\d+) (\w{3}) (\d+) +(\d+:\d\d:\d\d) to +(?:(\d+) (\w{3}) (\d+) +)?(\d+:\d\d:\d\d)"
                  r"  CML III ([\d.]+) to ([\d.]+)  Io phase ([\d.]+) to ([\d.]+)(  Sun up.*)?$")

site = ["-zAmerica/New_York", "-l28.6,-81.2", "--radio", "-t"]
listing = run("1", "1", "2027", "-d14", *site, "-o", "-fa.txt", "-ea.csv", "-ia.ics").splitlines()
run("1", "1", "2027", "-d14", *site, "-o", "-ea.json")
windows = [LINE.match(l) for l in listing if " radio: " in l]
check(len(windows) >= 10 and all(windows), f"{len(windows)} radio lines, or one that does not read as one")
windows = [w for w in windows if w]
rows = list(csv.DictReader(open(os.path.join(work, "a.csv"), newline="", encoding="utf-8")))
radio = [r for r in rows if r["type"] == "radio"]
document = json.load(open(os.path.join(work, "a.json"), encoding="utf-8"))
objects = [e for e in document["events"] if e["type"] == "radio"]
try:
    jsonschema.validate(document, schema)
except jsonschema.ValidationError as error:
    failures.append(f"the JSON export is not valid against the schema: {error.message}")
check(document["meta"]["radio"]["file"] is None and len(document["meta"]["radio"]["regions"]) == 4,
      f"meta.radio: {document['meta'].get('radio')}")


def local_clock(iso_local):
    """The time of day of an ISO 8601 local time, to the second as the listing rounds it."""
    t = datetime.datetime.strptime(iso_local[:21], "%Y-%m-%dT%H:%M:%S.%f")
    t = t + datetime.timedelta(microseconds=500000)
    return f"{t.hour}:{t.minute:02d}:{t.second:02d}"


def zoned(iso_utc):
    t = datetime.datetime.strptime(iso_utc[:21], "%Y-%m-%dT%H:%M:%S.%f") - datetime.timedelta(hours=5)
    return t.strftime("%Y-%m-%dT%H:%M:%S.%f")[:21]


check(len(radio) == len(windows) == len(objects), f"{len(radio)} CSV rows, {len(objects)} JSON objects, {len(windows)} lines")
for row, obj, line in zip(radio, objects, windows):
    what = f"{row['region']} {row['start_utc']} against {line.group(0)[:50]}"
    check(row["region"] == line.group(1) == obj["region"] == row["name"], what + ": region")
    check(local_clock(row["local"]) == line.group(5), what + ": start")
    check(local_clock(zoned(row["end_utc"])) == line.group(9), what + ": end")
    start_day = datetime.datetime.strptime(row["local"][:10], "%Y-%m-%d").date()
    end_day = (datetime.datetime.strptime(zoned(row["end_utc"]), "%Y-%m-%dT%H:%M:%S.%f")
               + datetime.timedelta(microseconds=500000)).date()
    if line.group(6):
        check(end_day != start_day and end_day == datetime.datetime.strptime(
              " ".join(line.group(6, 7, 8)), "%d %b %Y").date(), what + ": the end's date")
    else:
        check(end_day == start_day, what + ": an end on another day without its date")
    for column, group in (("cml3_start", 10), ("cml3_end", 11), ("io_phase_start", 12), ("io_phase_end", 13)):
        check(abs(float(row[column]) - float(line.group(group))) <= 0.051, what + ": " + column)
        check(abs(obj[column] - float(row[column])) < 1e-9, what + ": " + column + " in JSON")
    check(float(row["start_jd_tt"]) < float(row["end_jd_tt"]), what + ": start before end")
    check(float(row["jupiter_altitude"]) >= -0.05 and float(row["jupiter_altitude_end"]) >= -0.05, what + ": Jupiter up")
    check((row["sun_up_from_utc"] != "") == (line.group(14) is not None), what + ": when the Sun is up")
times = [float(r["jd_tt"]) for r in rows]
check(all(a <= b for a, b in zip(times, times[1:])), "the export's rows out of time order")
check(read("a.txt").splitlines() == listing[: len(read("a.txt").splitlines())], "the report file is not the listing")

# The calendar: one VEVENT per window, its ends to the second, unique UIDs stable across spans.
def radio_events(name):
    calendar = icalendar.Calendar.from_ical(read(name))
    return [e for e in calendar.walk("VEVENT") if str(e["UID"]).startswith("satphen-radio-")]


events = radio_events("a.ics")
check(len(events) == len(radio), f"{len(events)} radio VEVENTs for {len(radio)} windows")
uids = [str(e["UID"]) for e in events]
check(len(set(uids)) == len(uids), "a UID twice in the calendar")
for event, row in zip(events, radio):
    start = datetime.datetime.strptime(row["start_utc"][:19], "%Y-%m-%dT%H:%M:%S").replace(tzinfo=datetime.timezone.utc)
    end = datetime.datetime.strptime(row["end_utc"][:19], "%Y-%m-%dT%H:%M:%S").replace(tzinfo=datetime.timezone.utc)
    check(abs((event.decoded("DTSTART") - start).total_seconds()) <= 1, f"{event['UID']}: DTSTART")
    check(abs((event.decoded("DTEND") - end).total_seconds()) <= 1, f"{event['UID']}: DTEND")
    check(str(event["SUMMARY"]) == "Jupiter radio: " + row["region"], f"{event['UID']}: summary {event['SUMMARY']}")
run("5", "1", "2027", "-d14", *site, "-ib.ics")
later = {str(e["UID"]): e.decoded("DTSTART") for e in radio_events("b.ics")}
first = {str(e["UID"]): e.decoded("DTSTART") for e in events}
shared = [u for u in first if u in later]
check(len(shared) >= 5, f"only {len(shared)} windows found in both spans")
check(all(first[u] == later[u] for u in shared), "a window's UID names another window in another span")

# The page: one row of type radio per window, with the words of the plan by night.
run("1", "1", "2027", "-d14", *site, "-wplan.html")
page = html5lib.parse(read("plan.html"), namespaceHTMLElements=False)
rows_on_page = page.findall(".//tr[@data-type='radio']")
nights = run("1", "1", "2027", "-d14", *site, "-n").splitlines()
words = [l.strip() for l in nights if " radio window to " in l]
check(len(rows_on_page) == len(words) > 0, f"{len(rows_on_page)} radio rows on the page, {len(words)} in the nights")
for tr, line in zip(rows_on_page, words):
    cells = ["".join(td.itertext()) for td in tr.findall("td")]
    check(line.startswith(cells[0].strip() + "  " + cells[1]), f"page row {cells[:2]} against {line}")

if failures:
    print("\n".join(failures[:40]))
    sys.exit(1)
print(f"radio: {len(radio)} windows in the listing, the export, the calendar and the page")
