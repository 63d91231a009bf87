// A build without Abseil's time zones: numeric zones only.
#include "time_zone.h"

bool named_zones_built() { return false; }
bool find_named_zone(const std::string&, named_zone*) { return false; }
double zone_offset_hours(const named_zone&, double) { return 0.0; }
double zone_local_to_ut(const named_zone&, double jd_local) { return jd_local; }
std::vector<zone_change> zone_changes(const named_zone&, double from_ut, double) { return {{from_ut, 0.0}}; }
