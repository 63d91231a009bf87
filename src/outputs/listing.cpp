#include "listing.h"

#include <cmath>

#include "event_line.h"
#include "output_messages.h"
#include "output_table.h"
#include "timeline.h"

namespace {

void print_site(FILE* stream, const run_inputs& run, const run_results& results) {
    if (!run.options.site_given) return;
    const observer_site& s = run.options.site;
    std::fprintf(stream, MSG_SITE, std::fabs(s.latitude_deg), s.latitude_deg < 0 ? 'S' : 'N',
                 std::fabs(s.longitude_deg), s.longitude_deg < 0 ? 'W' : 'E', s.height_m, s.jupiter_min_deg,
                 s.sun_max_deg, results.left_out.daylight, results.left_out.jupiter_down);
}

// The line that says the clock of the listing, when it is not dynamical time.
void print_clock(FILE* stream, const report_clock& clock) {
    if (clock.zone_given) std::fprintf(stream, MSG_CLOCK_ZONE, clock.zone_hours);
    else if (clock.universal_time) std::fprintf(stream, "%s", MSG_CLOCK_UT);
}

void print_body(FILE* stream, const run_inputs& run, const run_results& results) {
    print_clock(stream, run.options.clock);
    if (run.options.precise) std::fprintf(stream, MSG_GRAZES, results.grazes);
    print_site(stream, run, results);
    if (run.options.mutual.given) std::fprintf(stream, MSG_MUTUAL_UNSEEN, results.mutual_unseen);
    timeline items(results);
    for (timeline_item item; items.next(&item);) {
        if (item.source == ITEM_CONTACT)
            print_event(stream, &results.event_table[static_cast<size_t>(item.index)], run.options.clock);
        else if (item.source == ITEM_CROSSING)
            print_crossing(stream, results.crossings[static_cast<size_t>(item.index)], run.options.clock);
        else print_mutual(stream, results.mutual_events[static_cast<size_t>(item.index)], run.options.clock);
    }
}

}  // namespace

int write_final_listing(FILE* out, const char*, const run_inputs& inputs, const run_results& results) {
    std::fprintf(out, "%s", MSG_FINAL);
    print_body(out, inputs, results);
    return OUTPUT_OK;
}

int write_report(FILE* out, const char*, const run_inputs& inputs, const run_results& results) {
    print_body(out, inputs, results);
    return OUTPUT_OK;
}

extern const output_writer LISTING_OUTPUT = {
    0, false, nullptr, nullptr, nullptr, nullptr, nullptr, write_final_listing, nullptr, nullptr};
extern const output_writer REPORT_OUTPUT = {'f',     false,   nullptr,      MSG_REPORT_OPEN, MSG_REPORT_WRITE,
                                            nullptr, nullptr, write_report, nullptr,         nullptr};
