// A named zone given by its caller as a table of offsets (the browser build, which has no
// time-zone database: the page reads the offsets from the browser's own zones). The zone's
// handle is the address of the table, which the caller keeps for as long as the clock that
// carries it.
#pragma once

#include <vector>

#include "named_zone.h"

struct zone_offset_table {
    // The offset in force from each instant on, in time order; the first holds before it
    // too, the last after it.
    std::vector<zone_change_at> changes;
};

// The zone of that name whose offsets are the table's.
inline named_zone zone_of_table(const std::string& name, const zone_offset_table& table) {
    return named_zone{name, &table};
}
