"""The Python module against the program: the same runs give the same events field by
field as the program's JSON export; bad input raises the built-in exceptions with the
program's messages; calls from eight threads at once give what calls one at a time give.

Run by CTest with PYTHONPATH at the built package, SATPHEN_PROGRAM the built program and
SATPHEN_HAVE_PRECISE 1 when precise mode is built.
"""
import concurrent.futures
import datetime
import json
import os
import shutil
import subprocess

import pytest

import satphen

PROGRAM = os.environ["SATPHEN_PROGRAM"]
PRECISE = os.environ.get("SATPHEN_HAVE_PRECISE") == "1"
needs_precise = pytest.mark.skipif(not PRECISE, reason="precise mode is not built")
UTC = datetime.timezone.utc


def export(tmp_path, *args):
    """The program's JSON export of a run, its events."""
    shutil.copy(satphen.series_file(), tmp_path / "vsop.bin")
    done = subprocess.run([PROGRAM, *args, "-q", "-eout.json"], cwd=tmp_path, capture_output=True, text=True)
    assert done.returncode == 0, done.stdout + done.stderr
    return json.loads((tmp_path / "out.json").read_text(encoding="utf-8"))["events"]


def same(objects, rows):
    """Each object's fields equal the row's, UTC fields as the instants the text gives (None
    for year 0, which no datetime holds)."""
    assert len(objects) == len(rows) and rows
    for obj, row in zip(objects, rows):
        d = obj.as_dict()
        assert set(d) <= set(row), set(d) - set(row)
        for name, value in d.items():
            if name == "utc" or name.endswith("_utc"):
                expected = row[name]
                if expected is not None and expected.startswith("0000-"):
                    expected = None
                assert (value.isoformat(timespec="microseconds")[:21] + "Z" if value else None) == expected, name
            else:
                assert value == row[name], (name, value, row[name])


RUNS = [
    # (what the module is asked, the program's arguments, the rows of the export it gives)
    (lambda: satphen.phenomena(datetime.date(2026, 12, 24), 10),
     ["24", "12", "2026", "-d10", "-u"], "satellite", False),
    (lambda: satphen.phenomena(datetime.datetime(2026, 12, 24, 18, 0, tzinfo=UTC), 5, site=satphen.Site(51.48, 0),
                               satellites=(1, 3)),
     ["24.75", "12", "2026", "-d5", "-u", "-l51.48,0.0,0.0", "-a0.0,-6.0", "-s5"], "satellite", False),
    (lambda: satphen.phenomena(2461398.5, 5, precise=True),
     ["24", "12", "2026", "-d5", "-p"], "satellite", True),
    (lambda: satphen.mutual_events(datetime.date(2026, 12, 1), 20, site=satphen.Site(-33.87, 151.21, 50)),
     ["1", "12", "2026", "-d20", "-u", "-m0.03", "-l-33.87,151.21,50.0", "-a0.0,-6.0"], "mutual", True),
    (lambda: satphen.grs_transits(datetime.date(2026, 12, 24), 7, longitude=294, drift=1.5),
     ["24", "12", "2026", "-d7", "-u", "-g294.0,1.5", "-s1"], "grs", False),
    (lambda: satphen.grs_transits(datetime.date(2026, 12, 24), 3, longitude=100, precise=True),
     ["24", "12", "2026", "-d3", "-u", "-g100.0,0.0", "-s1", "-p"], "grs", True),
]


@pytest.mark.parametrize("ask, args, kind, precise", RUNS)
def test_the_module_gives_the_programs_export(tmp_path, ask, args, kind, precise):
    if precise and not PRECISE:
        pytest.skip("precise mode is not built")
    rows = [r for r in export(tmp_path, *args) if r["type"] == kind and r.get("left_out") is None]
    same(ask(), rows)


def test_objects_are_small_immutable_and_readable():
    events = satphen.phenomena(datetime.date(2026, 12, 24), 2)
    e = events[0]
    with pytest.raises(Exception):
        e.satellite = 2
    assert e.utc.tzinfo is not None and e.name in repr(e) and e.kind in repr(e)
    assert {"satellite", "name", "kind", "contact", "utc", "jd_tt", "precise"} <= set(e.as_dict())
    for argument in ("start", "days", "satellites", "site", "limits", "precise", "ephemeris_path"):
        assert argument in satphen.phenomena.__doc__, argument
    for argument in ("min_drop", "site", "limits", "include_left_out"):
        assert argument in satphen.mutual_events.__doc__, argument
    for argument in ("longitude", "drift", "precise"):
        assert argument in satphen.grs_transits.__doc__, argument


@pytest.mark.parametrize("call, exception, message", [
    (lambda: satphen.phenomena(datetime.date(2026, 1, 1), 2, site=satphen.Site(95, 0)), ValueError, "latitude"),
    (lambda: satphen.phenomena(datetime.date(2026, 1, 1), 40000), ValueError, "Number out of range: 40000"),
    (lambda: satphen.mutual_events(datetime.date(2026, 1, 1), 2, min_drop=1.5), ValueError, "drop"),
    pytest.param(lambda: satphen.phenomena(datetime.date(1700, 1, 1), 2, precise=True), ValueError, "1800 to 2199",
                 marks=needs_precise),
    (lambda: satphen.phenomena(datetime.datetime(2026, 1, 1), 2), ValueError, "timezone-aware"),
    (lambda: satphen.phenomena(datetime.date(2026, 1, 1), 2, satellites=(5,)), ValueError, "1 (Io) to 4"),
    (lambda: satphen.phenomena("2026-01-01", 2), TypeError, "datetime"),
    (lambda: satphen.phenomena(datetime.date(2026, 1, 1), 2.5), TypeError, "whole number"),
])
def test_bad_input_raises_with_the_programs_message(call, exception, message):
    with pytest.raises(exception) as raised:
        call()
    assert message in str(raised.value)


def hours(h):
    return datetime.timezone(datetime.timedelta(hours=h))


def ut(day, hour, minute=0, second=0):
    """The program's day of the month with its fraction, at a time of day in UT."""
    return repr(day + (hour * 3600 + minute * 60 + second) / 86400.0)


# Starts at the ends of datetime's years 1 to 9999, whose instants in UTC lie past them or
# near: the program's date of the same instant in UT, or None where the program refuses it
# (it takes the years -2000 to 6000).
EDGES = [
    (datetime.datetime(1, 1, 1, 1, tzinfo=hours(5)), [ut(31, 20), "12", "0"]),
    (datetime.datetime(1, 1, 1, 0, 0, 30, tzinfo=datetime.timezone(datetime.timedelta(hours=23, minutes=59))),
     [ut(31, 0, 1, 30), "12", "0"]),
    (datetime.datetime(1, 1, 1, 0, 30, tzinfo=hours(-6)), [ut(1, 6, 30), "1", "1"]),
    (datetime.datetime(9999, 12, 31, 23, tzinfo=hours(-5)), None),  # 1 January 10000, 04:00 UT
    (datetime.datetime(9999, 12, 31, 23, tzinfo=hours(5)), None),
]

EDGE_CALLS = [
    # (the call, the program's arguments for it after the date, the rows of the export it gives)
    (lambda start: satphen.phenomena(start, 2), ["-s15"], "satellite"),
    (lambda start: satphen.grs_transits(start, 2, longitude=294), ["-g294.0,0.0", "-s1"], "grs"),
]


@pytest.mark.parametrize("start, date", EDGES)
@pytest.mark.parametrize("call, args, kind", EDGE_CALLS, ids=["phenomena", "grs_transits"])
def test_starts_at_the_ends_of_datetimes_years(tmp_path, start, date, call, args, kind):
    if date is None:
        with pytest.raises(ValueError) as raised:
            call(start)
        assert "Dates must lie within the years -2000 to 6000" in str(raised.value)
        return
    rows = [r for r in export(tmp_path, *date, "-d2", "-u", *args) if r["type"] == kind]
    same(call(start), rows)


@pytest.mark.parametrize("start, date", EDGES)
def test_mutual_events_at_the_ends_of_datetimes_years_say_why_they_are_refused(start, date):
    if date is None:
        expected = ValueError, "Dates must lie within the years -2000 to 6000"
    elif not PRECISE:
        expected = RuntimeError, "Precise mode is not available"
    else:
        expected = ValueError, "1800 to 2199"
    with pytest.raises(expected[0]) as raised:
        satphen.mutual_events(start, 2)
    assert expected[1] in str(raised.value)


def test_a_missing_or_damaged_data_file_is_named(tmp_path, monkeypatch):
    good = open(satphen.series_file(), "rb").read()
    missing = tmp_path / "nowhere" / "vsop.bin"
    monkeypatch.setattr(satphen, "_SERIES", str(missing))
    with pytest.raises(FileNotFoundError) as raised:
        satphen.phenomena(datetime.date(2026, 1, 1), 2)
    assert raised.value.filename == str(missing)
    damaged = tmp_path / "vsop.bin"
    damaged.write_bytes(good[:100])
    monkeypatch.setattr(satphen, "_SERIES", str(damaged))
    with pytest.raises(RuntimeError) as raised:
        satphen.phenomena(datetime.date(2026, 1, 1), 2)
    assert str(damaged) in str(raised.value)


def test_without_precise_mode_a_precise_call_says_so():
    if PRECISE:
        pytest.skip("precise mode is built")
    with pytest.raises(RuntimeError) as raised:
        satphen.phenomena(datetime.date(2026, 1, 1), 2, precise=True)
    assert "Precise mode is not available" in str(raised.value)


@needs_precise
def test_missing_ephemeris_files_are_named(tmp_path):
    with pytest.raises(FileNotFoundError) as raised:
        satphen.phenomena(datetime.date(2026, 1, 1), 2, precise=True, ephemeris_path=str(tmp_path))
    assert raised.value.filename.startswith(str(tmp_path)) and raised.value.filename.endswith(".se1")


@pytest.mark.parametrize("precise", [False, True])
def test_eight_threads_at_once_give_what_one_at_a_time_gives(precise):
    if precise and not PRECISE:
        pytest.skip("precise mode is not built")
    starts = [datetime.date(2026, 12, 1) + datetime.timedelta(days=5 * k) for k in range(8)]
    def ask(start):
        return satphen.phenomena(start, 8, precise=precise) + (satphen.mutual_events(start, 8) if precise else [])
    alone = [ask(s) for s in starts]
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        together = list(pool.map(ask, starts))
    assert together == alone
    assert all(alone)


@needs_precise
def test_the_readmes_example_runs(capsys):
    """The README's Python example, as it is printed there."""
    readme = open(os.path.join(os.path.dirname(__file__), "..", "..", "README.md"), encoding="utf-8").read()
    block = readme.split("<!-- python-example -->\n", 1)[1].strip("\n").split("\n\n", 1)[0]
    code = "\n".join(line[4:] for line in block.splitlines())
    exec(compile(code, "README.md", "exec"), {})
    printed = capsys.readouterr().out.splitlines()
    assert len(printed) >= 2 and printed[-1].endswith("mutual events in December")
    assert all("Jupiter" in line for line in printed[:-1])


@needs_precise
def test_threads_that_come_and_go_leave_no_file_open():
    """The library keeps its open files per thread: each call closes its own."""
    import threading
    before = len(os.listdir("/proc/self/fd"))
    for _ in range(10):
        t = threading.Thread(target=lambda: satphen.phenomena(datetime.date(2026, 12, 1), 3, precise=True))
        t.start()
        t.join()
    assert len(os.listdir("/proc/self/fd")) == before
