#include "timeline.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "event_line.h"
#include "output_messages.h"
#include "satellite_table.h"

bool timeline::next(timeline_item* item) {
    while (contact_ < run_.event_count && !run_.reported[static_cast<size_t>(contact_)]) ++contact_;
    while (transit_ < run_.crossings.size() && !run_.crossings[transit_].reported) ++transit_;
    while (mutual_ < run_.mutual_events.size() && !run_.mutual_events[mutual_].reported) ++mutual_;
    // The earliest of the three heads; on a tie the first source.
    const double never = INFINITY;
    const double at[3] = {contact_ < run_.event_count ? run_.event_table[static_cast<size_t>(contact_)].jd : never,
                          transit_ < run_.crossings.size() ? run_.crossings[transit_].jd : never,
                          mutual_ < run_.mutual_events.size() ? run_.mutual_events[mutual_].start : never};
    int16_t source = 0;
    for (int16_t k = 1; k < 3; ++k)
        if (at[k] < at[source]) source = k;
    if (at[source] == never) return false;
    if (source == ITEM_CONTACT) *item = {ITEM_CONTACT, contact_++};
    else if (source == ITEM_CROSSING) *item = {ITEM_CROSSING, static_cast<int32_t>(transit_++)};
    else *item = {ITEM_MUTUAL, static_cast<int32_t>(mutual_++)};
    return true;
}

void print_crossing(FILE* stream, const feature_crossing& transit, const report_clock& clock) {
    char text[80];
    format_listed_time(text, transit.jd, clock);
    std::fprintf(stream, MSG_TRANSIT_LINE, text);
}

std::string time_of_day(double jd, const report_clock& clock) {
    const civil_instant t = rounded_instant(shown_time(clock, jd), clock.seconds ? 1.0 : 1.0 / 60.0);
    char text[64];
    if (clock.seconds)
        std::snprintf(text, sizeof text, "%2ld:%02ld:%02ld", t.step / 3600, t.step / 60 % 60, t.step % 60);
    else std::snprintf(text, sizeof text, "%2ld:%02ld", t.step / 60, t.step % 60);
    return text;
}

std::string mutual_line(const mutual_event& e, const report_clock& clock) {
    char start[80], code[8], text[400];
    format_listed_time(start, e.start, clock);
    mutual_code(e, code);
    int n = std::snprintf(text, sizeof text,
                          "%s %s %s %s, %s: start %s  max %s  end %s  drop %.2f (%.2f mag)  %s %.2f  sep %.0f km", code,
                          SATELLITE_NAMES[e.active], MUTUAL_KIND_VERBS[e.kind], SATELLITE_NAMES[e.passive],
                          mutual_type_word(e), start, time_of_day(e.maximum, clock).c_str(),
                          time_of_day(e.end, clock).c_str(), e.drop, magnitude_drop(e.drop),
                          e.kind == MUTUAL_ECLIPSE ? "umbra" : "covered", e.fraction, e.separation_km);
    if (e.kind == MUTUAL_ECLIPSE && n > 0 && static_cast<size_t>(n) < sizeof text)
        std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "  penumbra %s %s",
                      time_of_day(e.penumbra_start, clock).c_str(), time_of_day(e.penumbra_end, clock).c_str());
    return text;
}

void print_mutual(FILE* stream, const mutual_event& e, const report_clock& clock) {
    std::fprintf(stream, "%s\n", mutual_line(e, clock).c_str());
}
