// A build without the system's time-zone database whose caller gives each named zone as a
// table of offsets (zone_offset_table.h): the browser build. Instants are taken in whole
// seconds, as the zones' changes and offsets are.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "time_zone.h"
#include "zone_offset_table.h"

namespace {

constexpr double UNIX_EPOCH_JD = 2440587.5;  // 1970-01-01 0h UT

std::int64_t seconds_of(double jd) {
    constexpr double LIMIT_DAYS = 1.0e8;
    const double days = std::isfinite(jd) ? std::fmax(-LIMIT_DAYS, std::fmin(LIMIT_DAYS, jd - UNIX_EPOCH_JD)) : 0.0;
    return std::llround(days * 86400.0);
}
double jd_of(std::int64_t seconds) { return UNIX_EPOCH_JD + static_cast<double>(seconds) / 86400.0; }
std::int64_t offset_seconds(const zone_change_at& c) { return std::llround(c.offset_hours * 3600.0); }

const std::vector<zone_change_at>& changes_of(const named_zone& zone) {
    return static_cast<const zone_offset_table*>(zone.handle)->changes;
}

// The change in force at the instant t (seconds): the last at or before it, else the first.
size_t in_force(const std::vector<zone_change_at>& changes, std::int64_t t) {
    size_t k = 0;
    while (k + 1 < changes.size() && seconds_of(changes[k + 1].jd_ut) <= t) ++k;
    return k;
}

}  // namespace

bool named_zones_built() { return false; }
bool find_named_zone(const std::string&, named_zone*) { return false; }

double zone_offset_hours(const named_zone& zone, double jd_ut) {
    if (!zone.handle || changes_of(zone).empty()) return 0.0;
    const std::vector<zone_change_at>& changes = changes_of(zone);
    return static_cast<double>(offset_seconds(changes[in_force(changes, seconds_of(jd_ut))])) / 3600.0;
}

double zone_local_to_ut(const named_zone& zone, double jd_local) {
    if (!zone.handle || changes_of(zone).empty()) return jd_local;
    const std::vector<zone_change_at>& changes = changes_of(zone);
    const std::int64_t local = seconds_of(jd_local);
    // Each offset in time order, read back: the first whose instant has it in force is the
    // earlier instant of an overlap. In a gap none is: the offset before the gap holds.
    for (size_t k = 0; k < changes.size(); ++k) {
        const std::int64_t ut = local - offset_seconds(changes[k]);
        if (in_force(changes, ut) == k) return jd_of(ut);
    }
    size_t before = 0;
    for (size_t k = 1; k < changes.size(); ++k) {
        const std::int64_t at = seconds_of(changes[k].jd_ut);
        if (local - offset_seconds(changes[k - 1]) >= at && local - offset_seconds(changes[k]) < at) before = k - 1;
    }
    return jd_of(local - offset_seconds(changes[before]));
}

std::vector<zone_change> zone_changes(const named_zone& zone, double from_ut, double to_ut) {
    std::vector<zone_change> out = {{from_ut, zone_offset_hours(zone, from_ut)}};
    if (!zone.handle) return out;
    const std::int64_t from = seconds_of(from_ut), to = seconds_of(to_ut);
    for (const zone_change_at& c : changes_of(zone)) {
        const std::int64_t at = seconds_of(c.jd_ut);
        if (at > from && at < to && c.offset_hours != out.back().offset_hours) out.push_back({jd_of(at), c.offset_hours});
    }
    return out;
}
