/*
 * Matches the program's contacts with reference contacts and gathers counts and time differences
 * per satellite and kind. The reference window is read first; the program's side then comes either
 * from searches run here or from a printed listing turned back into event records. Both ways end
 * in match_satellite, which fills one row of the figures that figures_table later prints. The
 * matching relies on the reference contacts standing in start/end pairs.
 */
#include "compare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "date.h"
#include "event.h"
#include "search.h"

namespace {

constexpr double MATCH_LIMIT_DAYS = 20.0 / 1440.0;
constexpr double GRAZE_DAYS = 10.0 / 1440.0;
// Six hours: an unmatched program contact this close to either end of the window, or outside it,
// is not counted as extra.
constexpr double EDGE_MARGIN_DAYS = 0.25;

// Interpolates linearly between the two nearest sorted values: for {1, 2, 4} and q = 0.95 the
// position is 1.9, giving 2 + 2 * 0.9 = 3.8. The vector is taken by value, so sorting leaves the
// caller's order alone.
double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const double at = q * (v.size() - 1);
    const size_t low = static_cast<size_t>(at);
    const size_t high = std::min(low + 1, v.size() - 1);
    return v[low] + (v[high] - v[low]) * (at - low);
}

}  // namespace

// Contacts are appended, so the window should arrive empty. A file without a window line giving a
// positive number of days is reported as unreadable.
bool read_reference(const std::string& path, reference_window* window) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line[0] == '#') {
            const size_t at = line.find("window ");
            if (at != std::string::npos)
                std::sscanf(line.c_str() + at, "window %lf + %lf", &window->start_jd, &window->days);
            continue;
        }
        std::istringstream fields(line);
        std::string kind, contact, model;
        reference_contact c{};
        fields >> c.satellite >> kind >> contact >> c.jd >> model;
        // An unknown name makes find return the end, index 4, which the next line refuses. The
        // order of the names must agree with the EVENT_ kind numbers.
        c.kind = static_cast<int>(std::find(EVENT_KIND_NAMES, EVENT_KIND_NAMES + 4, kind) - EVENT_KIND_NAMES);
        if (c.kind > 3 || c.satellite < 1 || c.satellite > 4) return false;
        c.start = contact == "start";
        c.model = model.empty() ? 0 : model[0];
        window->contacts.push_back(c);
    }
    // Contacts come in start/end pairs.
    for (size_t k = 0; k + 1 < window->contacts.size(); k += 2) {
        // Both contacts carry the length of their event, so either one can be recognised as a
        // graze when it goes missing.
        const double d = window->contacts[k + 1].jd - window->contacts[k].jd;
        window->contacts[k].duration = window->contacts[k + 1].duration = d;
    }
    return window->days > 0.0;
}

namespace {

// Whether a reference contact cannot be seen by the program's rule: an eclipse contact
// strictly inside an occultation of the same satellite, or an occultation contact inside an
// eclipse (of the model compared).
bool hidden_in_reference(const reference_window& window, const reference_contact& r, char eclipse_model) {
    // Only these two kinds can hide one another; transits and shadows are never treated as hidden.
    if (r.kind != EVENT_ECLIPSE && r.kind != EVENT_OCCULTATION) return false;
    const int other = r.kind == EVENT_ECLIPSE ? EVENT_OCCULTATION : EVENT_ECLIPSE;
    for (size_t k = 0; k + 1 < window.contacts.size(); k += 2) {
        const reference_contact& a = window.contacts[k];
        if (a.satellite != r.satellite || a.kind != other) continue;
        // The reference may hold the same eclipse under two shadow models; only the one being
        // compared may hide an occultation contact.
        if (a.kind == EVENT_ECLIPSE && a.model != eclipse_model) continue;
        if (a.jd < r.jd && r.jd < window.contacts[k + 1].jd) return true;
    }
    return false;
}

// Matches one satellite's program contacts with the reference ones of each kind.
void match_satellite(const reference_window& window, char eclipse_model, int16_t s, const event_record* found,
                     int32_t n, bool listing, kind_figures figures[4][4]) {
    const double end_jd = window.start_jd + window.days;
    for (int kind = 0; kind < 4; ++kind) {
        // The counts add to what is already there while the medians and maxima are overwritten, so
        // each window needs freshly initialised figures.
        kind_figures& f = figures[s - 1][kind];
        std::vector<double> absolute, signed_diff;
        std::vector<bool> used(static_cast<size_t>(n), false);
        for (const reference_contact& r : window.contacts) {
            if (r.satellite != s || r.kind != kind) continue;
            if (r.kind == EVENT_ECLIPSE && r.model != eclipse_model) continue;
            // A listing holds only what can be seen inside the window.
            if (listing && (hidden_in_reference(window, r, eclipse_model) || r.jd <= window.start_jd || r.jd >= end_jd))
                continue;
            int best = -1;
            // Takes the nearest contact of the same kind and the same start or end, strictly less
            // than 20 minutes away; on a tie the earlier record stays.
            for (int32_t k = 0; k < n; ++k) {
                const event_record& p = found[k];
                if (event_kind(p) != kind || is_start(p) != r.start) continue;
                if (std::fabs(p.jd - r.jd) < MATCH_LIMIT_DAYS &&
                    (best < 0 || std::fabs(p.jd - r.jd) < std::fabs(found[best].jd - r.jd)))
                    best = k;
            }
            if (best < 0) {
                ++f.missing;
                // A graze is counted in both totals: a missed contact of an 8-minute event raises
                // missing and missing_grazes alike.
                if (r.duration < GRAZE_DAYS) ++f.missing_grazes;
                continue;
            }
            used[static_cast<size_t>(best)] = true;
            ++f.matched;
            // In minutes, positive when the program is later than the reference.
            const double d = (found[best].jd - r.jd) * 1440.0;
            absolute.push_back(std::fabs(d));
            signed_diff.push_back(d);
        }
        for (int32_t k = 0; k < n; ++k) {
            const event_record& p = found[k];
            // The low two bits of the flags are the kind; what remains unused was nobody's nearest
            // contact.
            if ((p.flags & 3) != kind || used[static_cast<size_t>(k)]) continue;
            if (p.jd > window.start_jd + EDGE_MARGIN_DAYS && p.jd < end_jd - EDGE_MARGIN_DAYS) ++f.extra;
        }
        f.median = quantile(absolute, 0.5);
        f.p95 = quantile(absolute, 0.95);
        f.max = absolute.empty() ? 0.0 : *std::max_element(absolute.begin(), absolute.end());
        // Shows a common shift that the absolute figures cannot tell from scatter: differences of
        // -1, 0 and +1 give 0, while three of +1 give +1.
        f.median_signed = quantile(signed_diff, 0.5);
    }
}

}  // namespace

std::string compare_with_reference(const uint8_t* series_buffer, const reference_window& window, char eclipse_model,
                                   kind_figures figures[4][4], refine_function refine) {
    // The extra day on each side gives reference contacts near the window's ends something to
    // match; the surplus is kept out of the extras by the edge margin.
    const double from = window.start_jd - 1.0, to = window.start_jd + window.days + 1.0;
    // Room for two searches of up to 2048 records each, the second stored directly behind what was
    // kept of the first.
    std::vector<event_record> found(4096);
    std::string error;
    for (int16_t s = 1; s <= 4 && error.empty(); ++s) {
        int32_t grazes = 0;
        int32_t n = find_events(series_buffer, s, from, to, VIEWPOINT_SUN, found.data(), 2048).count;
        // A result of -1 becomes an empty set, so the offset for the second search stays valid;
        // the error then skips the second refinement and ends the loop after this satellite.
        if (refine) n = std::max(refine(found.data(), n, &grazes, &error), 0);
        int32_t m = find_events(series_buffer, s, from, to, VIEWPOINT_EARTH, found.data() + n, 2048).count;
        if (refine && error.empty()) m = std::max(refine(found.data() + n, m, &grazes, &error), 0);
        match_satellite(window, eclipse_model, s, found.data(), n + m, false, figures);
    }
    return error;
}

// Lines that do not yield all eight fields, or that have an unknown month or kind, are skipped
// without failing, so headings may stand among the contacts.
bool read_listing(const std::string& path, std::vector<event_record>* contacts) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        int satellite = 0, day = 0, year = 0, hour = 0, minute = 0;
        // Each buffer is one longer than the width in its scan format, for the terminating zero.
        char kind[4] = "", contact[6] = "", month[4] = "";
        if (std::sscanf(line.c_str(), "sat %d: %3s %5s : %d %3s %d %d:%d", &satellite, kind, contact, &day, month,
                        &year, &hour, &minute) != 8 &&
            std::sscanf(line.c_str(), "sat %d: %3s %5s: %d %3s %d %d:%d", &satellite, kind, contact, &day, month, &year,
                        &hour, &minute) != 8)
            continue;
        int m = 1;
        while (m <= 12 && std::strcmp(MONTH_NAMES[m], month) != 0) ++m;
        const int k =
            static_cast<int>(std::find(EVENT_KIND_NAMES, EVENT_KIND_NAMES + 4, std::string(kind)) - EVENT_KIND_NAMES);
        if (m > 12 || k > 3) continue;
        // A day number stands for noon, so half a day is taken off to reach 0h: 18:30 on 1 January
        // 2016 is 2457389 - 0.5 + 1110 / 1440, about 2457389.2708.
        const double jd = dmy_to_day(static_cast<int16_t>(day), static_cast<int16_t>(m), year, CALENDAR_GREGORIAN) -
            0.5 + (hour * 60 + minute) / 1440.0;
        // Builds the flags as match_satellite reads them; a contact not beginning with "start"
        // counts as an end.
        const int16_t flags = static_cast<int16_t>(k | (std::strncmp(contact, "start", 5) == 0 ? EVENT_START : 0));
        contacts->push_back({jd, static_cast<int16_t>(satellite), flags});
    }
    return true;
}

void compare_listing(const reference_window& window, char eclipse_model, const std::vector<event_record>& listing,
                     kind_figures figures[4][4]) {
    for (int16_t s = 1; s <= 4; ++s) {
        // match_satellite does not look at the satellite of the records it is given, so they must
        // be separated here.
        std::vector<event_record> mine;
        for (const event_record& r : listing)
            if (r.satellite == s) mine.push_back(r);
        match_satellite(window, eclipse_model, s, mine.data(), static_cast<int32_t>(mine.size()), true, figures);
    }
}

std::string figures_table(const kind_figures figures[4][4]) {
    std::string table =
        "| sat | kind | matched | missing (grazes) | extra | median | 95% | max | median signed |\n"
        "|---|---|---|---|---|---|---|---|---|\n";
    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < 4; ++k) {
            const kind_figures& f = figures[s][k];
            // A row is left out only when neither side had anything to count, so a kind with
            // nothing but missing contacts still appears.
            if (f.matched + f.missing + f.extra == 0) continue;
            char row[200];
            std::snprintf(row, sizeof row, "| %d | %s | %d | %d (%d) | %d | %.2f | %.2f | %.2f | %+.2f |\n", s + 1,
                          EVENT_KIND_NAMES[k], f.matched, f.missing, f.missing_grazes, f.extra, f.median, f.p95, f.max,
                          f.median_signed);
            table += row;
        }
    return table;
}
