// Named time zones of the system's time-zone database (the IANA tz database, Debian's
// tzdata), read through Abseil's time zones: the offset from UT in force at an instant,
// daylight saving time included, and the changes of offset over a span, in every year (after
// a zone file's last transition, by the rule the file gives for the later years). No rule
// is written here.
#pragma once

#include <string>
#include <vector>

#include "named_zone.h"

// Whether this build reads named zones (it does when it was built with the library).
bool named_zones_built();

// The zone of a name such as "Europe/London": false when the database has none of that
// name (or the build reads no named zones).
bool find_named_zone(const std::string& name, named_zone* zone);

// The zone's offset from UT at the instant jd_ut (a Julian Day of UT), hours east.
double zone_offset_hours(const named_zone& zone, double jd_ut);

// The UT of a local date and time (a Julian Day as read on the zone's clock): in a gap of
// a change of offset the earlier offset is used, in an overlap the earlier instant.
double zone_local_to_ut(const named_zone& zone, double jd_local);

// A change of the zone's offset: from the instant jd_ut on, offset_hours.
using zone_change = zone_change_at;

// The offset in force at from_ut, then every change up to to_ut, in time order.
std::vector<zone_change> zone_changes(const named_zone& zone, double from_ut, double to_ut);
