#include "timeline.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "event_line.h"
#include "messages.h"

std::vector<timeline_item> reported_in_time_order(const run_context& run) {
    struct keyed {
        double jd;
        timeline_item item;
    };
    std::vector<keyed> all;
    for (int32_t n = 0; n < run.event_count; ++n)
        if (run.reported[n]) all.push_back({run.event_table[n].jd, {ITEM_CONTACT, n}});
    for (size_t t = 0; t < run.transits.size(); ++t)
        if (run.transits[t].reported) all.push_back({run.transits[t].jd, {ITEM_TRANSIT, static_cast<int32_t>(t)}});
    for (size_t m = 0; m < run.mutual_events.size(); ++m)
        if (run.mutual_events[m].reported)
            all.push_back({run.mutual_events[m].start, {ITEM_MUTUAL, static_cast<int32_t>(m)}});
    // Each source is in time order already; the stable sort keeps it, and the sources' order at
    // one instant.
    std::stable_sort(all.begin(), all.end(), [](const keyed& a, const keyed& b) {
        return a.jd < b.jd || (a.jd == b.jd && a.item.source < b.item.source);
    });
    std::vector<timeline_item> items;
    items.reserve(all.size());
    for (const keyed& k : all) items.push_back(k.item);
    return items;
}

void print_transit(FILE* stream, const meridian_transit& transit, const report_clock& clock) {
    char text[80];
    format_listed_time(text, transit.jd, clock);
    std::fprintf(stream, MSG_TRANSIT_LINE, text);
}

namespace {

// The time of day of jd in the clock, "12:42:31", or to the minute "12:42".
std::string time_of_day(double jd, const report_clock& clock) {
    const civil_instant t = rounded_instant(shown_time(clock, jd), clock.seconds ? 1.0 : 1.0 / 60.0);
    char text[64];
    if (clock.seconds) std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", t.step / 3600, t.step / 60 % 60, t.step % 60);
    else std::snprintf(text, sizeof text, "%02ld:%02ld", t.step / 60, t.step % 60);
    return text;
}

}  // namespace

void print_mutual(FILE* stream, const mutual_event& e, const report_clock& clock) {
    char start[80];
    format_listed_time(start, e.start, clock);
    const char* p = start;
    while (*p == ' ') ++p;
    std::fprintf(stream, "%d %s %d %s: start %s  max %s  end %s  drop %.2f (%.2f mag)  %s %.2f  sep %.0f km", e.active,
                 MUTUAL_KIND_WORDS[e.kind], e.passive, MUTUAL_TYPE_WORDS[e.type], p, time_of_day(e.maximum, clock).c_str(),
                 time_of_day(e.end, clock).c_str(), e.drop, magnitude_drop(e.drop),
                 e.kind == MUTUAL_ECLIPSE ? "umbra" : "hidden", e.fraction, e.separation_km);
    if (e.kind == MUTUAL_ECLIPSE)
        std::fprintf(stream, "  penumbra %s %s", time_of_day(e.penumbra_start, clock).c_str(),
                     time_of_day(e.penumbra_end, clock).c_str());
    std::fputc('\n', stream);
}
