#include "timeline.h"

#include <cstdio>

#include "event_line.h"
#include "messages.h"

std::vector<timeline_item> reported_in_time_order(const run_context& run) {
    std::vector<timeline_item> items;
    int32_t n = 0;
    size_t t = 0;
    for (;;) {
        while (n < run.event_count && !run.reported[n]) ++n;
        while (t < run.transits.size() && !run.transits[t].reported) ++t;
        const bool contact = n < run.event_count, transit = t < run.transits.size();
        if (!contact && !transit) break;
        if (contact && (!transit || run.event_table[n].jd <= run.transits[t].jd)) items.push_back({ITEM_CONTACT, n++});
        else items.push_back({ITEM_TRANSIT, static_cast<int32_t>(t++)});
    }
    return items;
}

void print_transit(FILE* stream, const meridian_transit& transit, const report_clock& clock) {
    char text[80];
    format_listed_time(text, transit.jd, clock);
    std::fprintf(stream, MSG_TRANSIT_LINE, text);
}
