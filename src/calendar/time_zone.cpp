#include "time_zone.h"

#include <date/tz.h>

#include <chrono>
#include <cmath>
#include <exception>

namespace {

const date::time_zone* tz(const named_zone& zone) { return static_cast<const date::time_zone*>(zone.handle); }

constexpr double UNIX_EPOCH_JD = 2440587.5;  // 1970-01-01 0h UT

// An instant as the library counts it; Julian Days far outside the program's years (or not
// numbers) are held at the ends of a span it can count, some 270000 years each way.
date::sys_seconds sys_of(double jd_ut) {
    constexpr double LIMIT_DAYS = 1.0e8;
    const double days = std::isfinite(jd_ut) ? std::fmax(-LIMIT_DAYS, std::fmin(LIMIT_DAYS, jd_ut - UNIX_EPOCH_JD)) : 0.0;
    return date::sys_seconds{std::chrono::seconds{std::llround(days * 86400.0)}};
}
double jd_of(date::sys_seconds t) { return UNIX_EPOCH_JD + static_cast<double>(t.time_since_epoch().count()) / 86400.0; }

}  // namespace

bool named_zones_built() { return true; }

bool find_named_zone(const std::string& name, named_zone* zone) {
    try {
        zone->handle = date::locate_zone(name);  // the library's database keeps it
        zone->name = name;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

double zone_offset_hours(const named_zone& zone, double jd_ut) {
    return static_cast<double>(tz(zone)->get_info(sys_of(jd_ut)).offset.count()) / 3600.0;
}

double zone_local_to_ut(const named_zone& zone, double jd_local) {
    const date::local_seconds local{sys_of(jd_local).time_since_epoch()};
    // In a gap first is the offset before it; in an overlap the earlier instant's.
    const date::local_info info = tz(zone)->get_info(local);
    return jd_of(date::sys_seconds{local.time_since_epoch() - info.first.offset});
}

std::vector<zone_change> zone_changes(const named_zone& zone, double from_ut, double to_ut) {
    std::vector<zone_change> changes;
    date::sys_seconds t = sys_of(from_ut);
    const date::sys_seconds end = sys_of(to_ut);
    date::sys_info info = tz(zone)->get_info(t);
    changes.push_back({from_ut, static_cast<double>(info.offset.count()) / 3600.0});
    while (info.end < end) {
        const date::sys_seconds at = info.end;
        const date::sys_info next = tz(zone)->get_info(at);
        if (next.offset != info.offset) changes.push_back({jd_of(at), static_cast<double>(next.offset.count()) / 3600.0});
        if (next.end <= at) break;
        info = next;
    }
    return changes;
}
