"""The phenomena of Jupiter's Galilean satellites, from the satphen program.

Three functions, each a run of the program (the same search, the same numbers as its
export ``-e``), with keyword arguments that mirror its options:

    phenomena(start, days=30, *, satellites=(1, 2, 3, 4), site=None, limits=(0, -6), precise=False)
    mutual_events(start, days=30, *, min_drop=0.03, site=None, limits=(0, -6))
    grs_transits(start, days=30, *, longitude, drift=0.0, site=None, limits=(0, -6), precise=False)

``start`` is a timezone-aware ``datetime`` (turned into UTC), a ``date`` (0h UT) or a Julian
Day in TT (a ``float``). Each returns a list of small immutable objects whose attributes are
the export's fields; ``as_dict()`` gives them as a dictionary, so that
``pandas.DataFrame([e.as_dict() for e in events])`` makes a table.

Bad input raises ValueError with the program's message; a missing data file
FileNotFoundError naming it; a damaged one RuntimeError. The computation runs without the
interpreter's lock, and calls from several threads run at once: the Swiss Ephemeris library
of precise mode keeps its files per thread, so no call waits for another.
"""
from __future__ import annotations

import dataclasses
import datetime as _dt
import json
import numbers
import os
from typing import Any, Dict, List, NamedTuple, Optional, Sequence, Tuple

from . import _satphen

__all__ = ["Site", "Phenomenon", "MutualEvent", "GrsTransit", "phenomena", "mutual_events", "grs_transits",
           "series_file"]

_SERIES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "vsop.bin")


def series_file() -> str:
    """The vsop.bin the module reads (installed with it)."""
    return _SERIES


@dataclasses.dataclass(frozen=True)
class Site:
    """An observing site: latitude and longitude in degrees (north and east positive),
    height in metres."""

    latitude: float
    longitude: float
    height: float = 0.0


def _utc(text: Optional[str]) -> Optional[_dt.datetime]:
    """An export's UTC text ("2026-12-24T22:13:05.1Z") as an aware datetime (None outside
    the years 1 to 9999: year 0, before them, has as many characters)."""
    if text is None or len(text) != 22 or text.startswith("0000"):
        return None
    return _dt.datetime.fromisoformat(text[:21]).replace(tzinfo=_dt.timezone.utc)


def _as_dict(self) -> Dict[str, Any]:
    """The fields as a dictionary (UTC fields as aware datetimes)."""
    return dict(zip(self._fields, self))


def _maker(cls):
    """A result class's constructor from a row of the export, and its as_dict."""
    names = cls._fields
    times = [k for k, name in enumerate(names) if name == "utc" or name.endswith("_utc")]

    def make(row: Dict[str, Any]):
        values = [row.get(name) for name in names]
        for k in times:
            values[k] = _utc(values[k])
        return cls._make(values)

    cls.as_dict = _as_dict
    cls._from = staticmethod(make)
    return cls


class Phenomenon(NamedTuple):
    """One contact of an eclipse, occultation, transit or shadow transit."""

    type: str
    satellite: int
    name: str
    kind: str
    contact: str
    utc: Optional[_dt.datetime]
    tt: str
    jd_tt: float
    listed: str
    precise: bool
    jupiter_altitude: Optional[float]
    sun_altitude: Optional[float]

    def __repr__(self) -> str:
        when = self.utc.strftime("%Y-%m-%d %H:%M:%S UTC") if self.utc else self.tt + " TT"
        return f"<Phenomenon {when} {self.name} {self.kind} {self.contact}>"


class GrsTransit(NamedTuple):
    """A transit of the Great Red Spot (or of the feature at the longitude given) across
    Jupiter's central meridian."""

    type: str
    name: str
    kind: str
    utc: Optional[_dt.datetime]
    tt: str
    jd_tt: float
    listed: str
    precise: bool
    jupiter_altitude: Optional[float]
    sun_altitude: Optional[float]

    def __repr__(self) -> str:
        when = self.utc.strftime("%Y-%m-%d %H:%M:%S UTC") if self.utc else self.tt + " TT"
        return f"<GrsTransit {when}>"


class MutualEvent(NamedTuple):
    """A mutual event of two satellites, with every field of the export (see the README's
    table): the pair, the campaigns' code, the type, the contacts and the maximum, the drop,
    the geometry at maximum and, with a site, the altitudes then."""

    type: str
    name: str
    kind: str
    contact: str
    utc: Optional[_dt.datetime]
    tt: str
    jd_tt: float
    listed: str
    precise: bool
    jupiter_altitude: Optional[float]
    sun_altitude: Optional[float]
    active: int
    active_name: str
    passive: int
    passive_name: str
    code: str
    mutual_type: str
    start_tt: str
    start_utc: Optional[_dt.datetime]
    start_jd_tt: float
    max_tt: str
    max_utc: Optional[_dt.datetime]
    max_jd_tt: float
    end_tt: str
    end_utc: Optional[_dt.datetime]
    end_jd_tt: float
    penumbra_start_tt: Optional[str]
    penumbra_start_utc: Optional[_dt.datetime]
    penumbra_start_jd_tt: Optional[float]
    penumbra_end_tt: Optional[str]
    penumbra_end_utc: Optional[_dt.datetime]
    penumbra_end_jd_tt: Optional[float]
    drop: float
    drop_mag: float
    covered: float
    diameter_covered: float
    separation_km: float
    separation_arcsec: float
    impact: float
    jupiter_distance: float
    left_out: Optional[str]

    def __repr__(self) -> str:
        when = self.max_utc.strftime("%Y-%m-%d %H:%M:%S UTC") if self.max_utc else self.max_tt + " TT"
        return f"<MutualEvent {self.code} {self.name}, max {when}, drop {self.drop:.2f}>"


for _cls in (Phenomenon, GrsTransit, MutualEvent):
    _maker(_cls)


def _start_arguments(start: Any) -> List[str]:
    """The date arguments of the command line for a start."""
    if isinstance(start, _dt.datetime):
        if start.tzinfo is None or start.utcoffset() is None:
            raise ValueError("start must be a timezone-aware datetime (for example with tzinfo=datetime.timezone.utc), "
                             "a date or a Julian Day in TT")
        # The UTC fields are computed 400 years (a whole cycle of the Gregorian calendar, the
        # same dates on the same days) away from the nearer end of datetime's years 1 to
        # 9999, so that an instant just past either end is still one the program is given:
        # 1 January of year 1 at 01:00 +05:00 is 31 December of year 0 in UTC, which the
        # program takes; it says itself which years it does not.
        cycles = 400 if start.year < 5000 else -400
        t = _dt.datetime(start.year + cycles, start.month, start.day, start.hour, start.minute, start.second,
                         start.microsecond) - start.utcoffset()
        day = t.day + (t.hour * 3600 + t.minute * 60 + t.second + t.microsecond / 1e6) / 86400.0
        return [repr(day), str(t.month), str(t.year - cycles), "-u"]
    if isinstance(start, _dt.date):
        return [str(start.day), str(start.month), str(start.year), "-u"]
    if isinstance(start, numbers.Real) and not isinstance(start, bool):
        year, month, day = _satphen.calendar_of(float(start))
        return [repr(day), str(month), str(year)]
    raise TypeError(f"start must be a datetime, a date or a Julian Day (float), not {type(start).__name__}")


def _common_arguments(start: Any, days: Any, site: Optional[Site], limits: Sequence[float]) -> List[str]:
    if isinstance(days, bool) or not isinstance(days, numbers.Integral):
        raise TypeError(f"days must be a whole number of days, not {days!r}")
    args = _start_arguments(start) + ["-d" + str(int(days)), "-q"]
    if site is not None:
        if not isinstance(site, Site):
            raise TypeError("site must be a satphen.Site(latitude, longitude, height=0)")
        args.append(f"-l{float(site.latitude)!r},{float(site.longitude)!r},{float(site.height)!r}")
        jupiter, sun = limits
        args.append(f"-a{float(jupiter)!r},{float(sun)!r}")
    return args


def _run(args: List[str], ephemeris_path: Optional[str]) -> List[Dict[str, Any]]:
    folder = ephemeris_path if ephemeris_path is not None else _satphen.default_ephemeris_folder()
    return json.loads(_satphen.run(args, _SERIES, os.fspath(folder)))["events"]


def phenomena(start: Any, days: int = 30, *, satellites: Sequence[int] = (1, 2, 3, 4), site: Optional[Site] = None,
              limits: Tuple[float, float] = (0, -6), precise: bool = False,
              ephemeris_path: Optional[str] = None) -> List[Phenomenon]:
    """The listed contacts of the satellites' eclipses, occultations, transits and shadow
    transits, as the program lists them.

    start           a timezone-aware datetime, a date (0h UT) or a Julian Day (TT)
    days            the span, whole days (negative: backward)
    satellites      the satellites, 1 Io, 2 Europa, 3 Ganymede, 4 Callisto
    site            a Site: only what it can see is listed, with the altitudes
    limits          with a site: Jupiter above limits[0] degrees, the Sun below limits[1]
    precise         refine every contact on the JPL-based files (-p)
    ephemeris_path  the folder of precise mode's files (default: as the program finds them)
    """
    mask = 0
    for s in satellites:
        if isinstance(s, bool) or not isinstance(s, numbers.Integral) or not 1 <= s <= 4:
            raise ValueError(f"satellites are numbered 1 (Io) to 4 (Callisto), not {s!r}")
        mask |= 1 << (int(s) - 1)
    if mask == 0:
        raise ValueError("give at least one satellite")
    args = _common_arguments(start, days, site, limits) + ["-s" + str(mask)]
    if precise:
        args.append("-p")
    return [Phenomenon._from(e) for e in _run(args, ephemeris_path) if e["type"] == "satellite"]


def mutual_events(start: Any, days: int = 30, *, min_drop: float = 0.03, site: Optional[Site] = None,
                  limits: Tuple[float, float] = (0, -6), include_left_out: bool = False,
                  ephemeris_path: Optional[str] = None) -> List[MutualEvent]:
    """The mutual events of the satellites (-m), computed on the JPL-based files.

    start             a timezone-aware datetime, a date (0h UT) or a Julian Day (TT)
    days              the span, whole days
    min_drop          the least fall in light at maximum, 0 to 1
    site              a Site: topocentric events, only those it sees
    limits            with a site: Jupiter above limits[0] degrees, the Sun below limits[1]
    include_left_out  also the events left out, with the reason in left_out
    ephemeris_path    the folder of precise mode's files (default: as the program finds them)
    """
    if isinstance(min_drop, bool) or not isinstance(min_drop, numbers.Real):
        raise TypeError(f"min_drop must be a number from 0 to 1, not {min_drop!r}")
    args = _common_arguments(start, days, site, limits) + [f"-m{float(min_drop)!r}"]
    return [MutualEvent._from(e) for e in _run(args, ephemeris_path)
            if e["type"] == "mutual" and (include_left_out or e["left_out"] is None)]


def grs_transits(start: Any, days: int = 30, *, longitude: float, drift: float = 0.0, site: Optional[Site] = None,
                 limits: Tuple[float, float] = (0, -6), precise: bool = False,
                 ephemeris_path: Optional[str] = None) -> List[GrsTransit]:
    """The Great Red Spot's transits of the central meridian (-g).

    start           a timezone-aware datetime, a date (0h UT) or a Julian Day (TT)
    days            the span, whole days
    longitude       the Spot's System II longitude at the start, degrees (0 to 360)
    drift           its drift, degrees per 30 days (positive toward increasing longitude)
    site            a Site: only the transits it sees
    limits          with a site: Jupiter above limits[0] degrees, the Sun below limits[1]
    precise         the meridian from the JPL-based files (-p)
    ephemeris_path  the folder of precise mode's files (default: as the program finds them)
    """
    args = _common_arguments(start, days, site, limits) + [f"-g{float(longitude)!r},{float(drift)!r}", "-s1"]
    if precise:
        args.append("-p")
    return [GrsTransit._from(e) for e in _run(args, ephemeris_path) if e["type"] == "grs"]
