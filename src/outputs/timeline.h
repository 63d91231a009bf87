// What a run reports, in time order: the contacts of the table and the phenomena that join
// them (the -g feature's transits), merged for the outputs that list them together.
#pragma once

#include <cstdint>
#include <vector>

#include "run_context.h"

constexpr int16_t ITEM_CONTACT = 0;  // index into the event table
constexpr int16_t ITEM_TRANSIT = 1;  // index into run.transits

struct timeline_item {
    int16_t source;
    int32_t index;
};

// The reported items, by time; at one instant a contact comes first.
std::vector<timeline_item> reported_in_time_order(const run_context& run);

// The line of a transit: "GRS transit: " and its listed time.
void print_transit(FILE* stream, const meridian_transit& transit, const report_clock& clock);
