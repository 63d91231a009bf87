# Type stubs of the package satphen, for editors and type checkers.
import datetime
from typing import Any, Dict, List, Optional, Sequence, Tuple, Union

_Start = Union[datetime.datetime, datetime.date, float]

def series_file() -> str: ...

class Site:
    latitude: float
    longitude: float
    height: float
    def __init__(self, latitude: float, longitude: float, height: float = ...) -> None: ...

class Phenomenon:
    type: str
    satellite: int
    name: str
    kind: str
    contact: str
    utc: Optional[datetime.datetime]
    tt: str
    jd_tt: float
    listed: str
    precise: bool
    jupiter_altitude: Optional[float]
    sun_altitude: Optional[float]
    def as_dict(self) -> Dict[str, Any]: ...

class GrsTransit:
    type: str
    name: str
    kind: str
    utc: Optional[datetime.datetime]
    tt: str
    jd_tt: float
    listed: str
    precise: bool
    jupiter_altitude: Optional[float]
    sun_altitude: Optional[float]
    def as_dict(self) -> Dict[str, Any]: ...

class MutualEvent:
    type: str
    name: str
    kind: str
    contact: str
    utc: Optional[datetime.datetime]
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
    start_utc: Optional[datetime.datetime]
    start_jd_tt: float
    max_tt: str
    max_utc: Optional[datetime.datetime]
    max_jd_tt: float
    end_tt: str
    end_utc: Optional[datetime.datetime]
    end_jd_tt: float
    penumbra_start_tt: Optional[str]
    penumbra_start_utc: Optional[datetime.datetime]
    penumbra_start_jd_tt: Optional[float]
    penumbra_end_tt: Optional[str]
    penumbra_end_utc: Optional[datetime.datetime]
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
    def as_dict(self) -> Dict[str, Any]: ...

def phenomena(start: _Start, days: int = ..., *, satellites: Sequence[int] = ..., site: Optional[Site] = ...,
              limits: Tuple[float, float] = ..., precise: bool = ...,
              ephemeris_path: Optional[str] = ...) -> List[Phenomenon]: ...
def mutual_events(start: _Start, days: int = ..., *, min_drop: float = ..., site: Optional[Site] = ...,
                  limits: Tuple[float, float] = ..., include_left_out: bool = ...,
                  ephemeris_path: Optional[str] = ...) -> List[MutualEvent]: ...
def grs_transits(start: _Start, days: int = ..., *, longitude: float, drift: float = ..., site: Optional[Site] = ...,
                 limits: Tuple[float, float] = ..., precise: bool = ...,
                 ephemeris_path: Optional[str] = ...) -> List[GrsTransit]: ...
