/*
 * Searches each selected satellite from the Sun and from the Earth, appends the contacts to the
 * shared event_table, and writes the listing and whichever output files are open. run_satellites
 * drives it: search fills the free end of the table, mark_hidden_events compares the two groups
 * just added, and only then does event_count move past them. Hidden marks must come before
 * sort_events, since they rely on each start standing next to its end. Site visibility must come
 * after it, since files->visible is indexed by final table position. Each output then picks its
 * contacts through these flags.
 */
#include "run.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "chart.h"
#include "ical.h"
#include "messages.h"
#ifdef SATPHEN_HAVE_PRECISE
#include "precise.h"
#endif
#include "run_state.h"
#include "search.h"

namespace {

constexpr double J2000 = 2451545.0;
constexpr double MINUTES_PER_DAY = 1440.0;

// Strict at both ends, so a contact at the very instant a or b is not hidden. Kinds with bit 0 set
// pass in front of the disk and are never hidden.
bool hidden_by(const event_record& x, const event_record& a, const event_record& b) {
    return a.jd < x.jd && x.jd < b.jd && !(x.flags & 1);
}

// Whether the starts and the ends of a group's pairs both never decrease; then the pairs
// whose start lies before an instant are a prefix, and the last of them ends latest.
bool pairs_in_order(const event_record* pairs, int32_t count) {
    // The bound k + 1 < count leaves an unpaired last record out of the comparison; fewer than two
    // pairs count as ordered.
    for (int32_t k = 2; k + 1 < count; k += 2)
        if (pairs[k].jd < pairs[k - 2].jd || pairs[k + 1].jd < pairs[k - 1].jd) return false;
    return true;
}

// Marks the records of one group that lie strictly inside a pair of the other.
void mark_group(event_record* records, int32_t count, const event_record* pairs, int32_t pair_records) {
    const int32_t pair_count = pair_records / 2;
    if (pairs_in_order(pairs, pair_records)) {
        for (int32_t n = 0; n < count; ++n) {
            event_record& x = records[n];
            if (x.flags & 1) continue;
            // Binary search for the number of pairs starting before x. With starts at 1, 3 and 5
            // and x at 4, low ends at 2, and the end to test is pairs[3], that of the second pair.
            int32_t low = 0, high = pair_count;  // pairs [0, low) start before x
            while (low < high) {
                const int32_t mid = low + (high - low) / 2;
                if (pairs[2 * mid].jd < x.jd) low = mid + 1;
                else high = mid;
            }
            // Ends never decrease here, so if x is not before the end of the last pair in the
            // prefix, it is inside none of them. low > 0 keeps the index from falling to -1.
            if (low > 0 && x.jd < pairs[2 * low - 1].jd) x.flags |= EVENT_HIDDEN;
        }
        return;
    }
    // Without that order an earlier pair may end later than the last one, so every pair is tried.
    for (int32_t n = 0; n < count; ++n)
        for (int32_t k = 0; k < pair_count; ++k)
            if (hidden_by(records[n], pairs[2 * k], pairs[2 * k + 1])) records[n].flags |= EVENT_HIDDEN;
}

bool inside_window(const event_record& r) { return start_jd < r.jd && r.jd < end_jd; }

struct site_counts {
    int32_t daylight, jupiter_down;
};

// Marks which reported contacts the site can see; counts those left out, by reason (a
// contact in daylight counts there, whatever Jupiter's altitude).
site_counts mark_visible(const output_files* files) {
    site_counts counts = {0, 0};
    for (int32_t n = 0; n < event_count; ++n) {
        const event_record& r = event_table[n];
        files->visible[n] = 1;
        // Contacts that would not be reported anyway keep visible at 1 and stay out of the counts;
        // the window and the hidden flag are tested separately by the outputs.
        if (!files->site || !inside_window(r) || (r.flags & EVENT_HIDDEN)) continue;
        double jupiter = 0.0, sun = 0.0;
        site_altitudes(series_buffer, *files->site, r.jd, &jupiter, &sun);
        // Reaching a limit already excludes: with sun_max_deg at -6, a Sun at exactly -6 counts as
        // daylight.
        if (sun >= files->site->sun_max_deg) {
            files->visible[n] = 0;
            ++counts.daylight;
        } else if (jupiter <= files->site->jupiter_min_deg) {
            files->visible[n] = 0;
            ++counts.jupiter_down;
        }
    }
    return counts;
}

void print_site(FILE* stream, const output_files* files, site_counts counts) {
    if (!files->site) return;
    const observer_site& s = *files->site;
    std::fprintf(stream, MSG_SITE, std::fabs(s.latitude_deg), s.latitude_deg < 0 ? 'S' : 'N', std::fabs(s.longitude_deg),
                 s.longitude_deg < 0 ? 'W' : 'E', s.height_m, s.jupiter_min_deg, s.sun_max_deg, counts.daylight,
                 counts.jupiter_down);
}

// The line that says the clock of the listing, when it is not dynamical time.
void print_clock(FILE* stream, const output_files* files) {
    if (files->zone_given) std::fprintf(stream, MSG_CLOCK_ZONE, report_zone_hours);
    else if (report_universal_time) std::fprintf(stream, "%s", MSG_CLOCK_UT);
}

// Appends the run's records with one write; a failed write is undone by cutting the file
// back to its length before the run.
bool append_records(FILE* file, const uint8_t* bytes, size_t size) {
    if (size == 0) return true;
    struct stat before;
    const int fd = fileno(file);
    if (fstat(fd, &before) != 0) return false;
    // fwrite may only fill the stream's buffer; the flush makes a write error show here, while the
    // old length is still at hand.
    const bool written = std::fwrite(bytes, 1, size, file) == size && std::fflush(file) == 0;
    if (!written) {
        std::clearerr(file);
        if (ftruncate(fd, before.st_size) != 0) return false;
    }
    return written;
}

// Closes a written output file; says so and returns false when it could not be written.
bool finish_file(FILE** file, const char* name, const char* failure) {
    // The error flag has to be read before fclose ends the stream, and fclose can itself fail
    // while flushing the last bytes.
    const bool written = !std::ferror(*file);
    const bool closed = std::fclose(*file) == 0;
    *file = nullptr;
    if (written && closed) return true;
    std::printf(failure, name);
    return false;
}

// The listing's header lines: the clock, the graze count of precise mode, the site.
void print_header(FILE* stream, const output_files* files, int32_t grazes, site_counts counts) {
    print_clock(stream, files);
    if (files->precise) std::fprintf(stream, MSG_GRAZES, grazes);
    print_site(stream, files, counts);
}

// One search of one satellite and viewpoint. In precise mode its contacts are refined (and
// grazes dropped) before they are printed.
int32_t search(int16_t satellite, int16_t viewpoint, event_record* out, int32_t room, const output_files* files,
               int32_t* grazes) {
    if (!files->precise) return find_events(satellite, start_jd - 1.0, end_jd + 1.0, viewpoint, out, room);
    // quiet_mode is global, so it is restored straight after the search, before the early return
    // for a negative count.
    const int16_t quiet = quiet_mode;
    quiet_mode = 1;
    int32_t n = find_events(satellite, start_jd - 1.0, end_jd + 1.0, viewpoint, out, room);
    quiet_mode = quiet;
    if (n < 0) return n;
#ifdef SATPHEN_HAVE_PRECISE
    n = refine_contacts(out, n, grazes);
#else
    (void)grazes;
#endif
    if (!quiet_mode)
        for (int32_t k = 0; k < n; ++k) print_event(stdout, &out[k]);
    return n;
}

}  // namespace

void pack_event(const event_record* record, uint8_t* bytes) {
    // The cast drops the fraction toward zero, and times before J2000 give negative minutes,
    // stored as two's complement, low byte first. A jd of 2451545.5 gives 720, bytes 208, 2, 0, 0.
    const int32_t minutes = static_cast<int32_t>((record->jd - J2000) * MINUTES_PER_DAY);
    const uint32_t u = static_cast<uint32_t>(minutes);
    bytes[0] = static_cast<uint8_t>(u);
    bytes[1] = static_cast<uint8_t>(u >> 8);
    bytes[2] = static_cast<uint8_t>(u >> 16);
    bytes[3] = static_cast<uint8_t>(u >> 24);
    // Satellite above, kind and start flag in the low three bits: the start of an eclipse of
    // Europa is 2 * 8 + 4 + 2 = 22. The mask drops EVENT_HIDDEN, whose bit would run into the
    // satellite number.
    bytes[4] = static_cast<uint8_t>((record->satellite << 3) | (record->flags & 7));
}

// Expects the Earth's records directly after the Sun's, from index first. The second pass is
// unaffected by marks from the first, because mark_group reads only the times of the pairs.
void mark_hidden_events(int32_t first, int32_t sun_count, int32_t earth_count) {
    if (sun_count <= 0 || earth_count <= 0) return;
    event_record* sun = event_table + first;
    event_record* earth = sun + sun_count;
    mark_group(sun, sun_count, earth, earth_count);
    mark_group(earth, earth_count, sun, sun_count);
}

// Shell sort by jd with gaps 1, 4, 13, 40 and so on; 100 records start at gap 40.
void sort_events() {
    const int32_t n = event_count;
    int32_t h = 1;
    while (h < n / 3) h = 3 * h + 1;
    while (h > 0) {
        for (int32_t i = 0; i < h && i + h < n; ++i) {
            int32_t j = i;
            do {
                // After a swap j steps back one gap to carry the smaller time down its chain, or
                // forward when already at the chain's start. The strict comparison leaves equal
                // times alone, so the walk ends.
                if (event_table[j + h].jd < event_table[j].jd) {
                    const event_record swap = event_table[j];
                    event_table[j] = event_table[j + h];
                    event_table[j + h] = swap;
                    j = j >= h ? j - h : j + h;
                } else {
                    j = j + h;
                }
            } while (j + h < n);
        }
        h = h / 3;
    }
}

int32_t event_table_size(int16_t satellite_mask, double jd_from, double jd_to) {
    int32_t size = 0;
    // Doubled because each satellite is searched from two viewpoints; a mask of 5 counts
    // satellites 1 and 3.
    for (int16_t s = 1; s <= 4; ++s)
        if (satellite_mask & (1 << (s - 1))) size += 2 * event_record_bound(s, jd_to - jd_from);
    return size;
}

// Returns 0 on success. A full table returns 1 before any sorting or output, whereas a failed
// output file only sets the status and the remaining files are still written.
int run_satellites(int16_t satellite_mask, output_files* files) {
    int status = 0;
    int32_t grazes = 0;
    for (int16_t s = 1; s <= 4; ++s) {
        if (!(satellite_mask & (1 << (s - 1)))) continue;
        const int32_t room = event_table_capacity - event_count;
        std::printf(MSG_FROM_SUN, s);
        const int32_t sun_count = search(s, VIEWPOINT_SUN, event_table + event_count, room, files, &grazes);
        if (sun_count < 0) {
            std::printf("%s", MSG_TABLE_FULL);
            return 1;
        }
        std::printf(MSG_FROM_EARTH, s);
        const int32_t earth_count =
            search(s, VIEWPOINT_EARTH, event_table + event_count + sun_count, room - sun_count, files, &grazes);
        if (earth_count < 0) {
            std::printf("%s", MSG_TABLE_FULL);
            return 1;
        }
        std::printf("%s", MSG_HIDDEN);
        mark_hidden_events(event_count, sun_count, earth_count);
        event_count += sun_count + earth_count;
    }
    std::printf(MSG_SORTING, event_count);
    sort_events();
    const site_counts counts = mark_visible(files);
    // Does not test EVENT_HIDDEN: print_event skips hidden records itself, and the record file and
    // calendar check the flag on their own.
    auto reported = [files](int32_t n) { return inside_window(event_table[n]) && files->visible[n]; };

    if (!quiet_mode) {
        std::printf("%s", MSG_FINAL);
        print_header(stdout, files, grazes, counts);
        for (int32_t n = 0; n < event_count; ++n)
            if (reported(n)) print_event(stdout, &event_table[n]);
    }
    if (files->report_file) {
        print_header(files->report_file, files, grazes, counts);
        for (int32_t n = 0; n < event_count; ++n)
            if (reported(n)) print_event(files->report_file, &event_table[n]);
        if (!finish_file(&files->report_file, files->report_name, MSG_REPORT_WRITE)) status = 1;
    }
    if (files->record_file) {
        size_t size = 0;
        for (int32_t n = 0; n < event_count; ++n) {
            const event_record& r = event_table[n];
            // The packed form has no bit for a hidden contact, so such contacts must be left out
            // here.
            if (!reported(n) || (r.flags & EVENT_HIDDEN)) continue;
            pack_event(&r, files->record_bytes + size);
            size += PACKED_EVENT_BYTES;
        }
        if (!append_records(files->record_file, files->record_bytes, size)) {
            std::printf(MSG_RECORD_WRITE, files->record_name);
            status = 1;
        }
        if (std::fclose(files->record_file) != 0) {
            std::printf(MSG_RECORD_CLOSE, files->record_name);
            status = 1;
        }
        files->record_file = nullptr;
    }
    if (files->calendar_file) {
        // Reuses visible as the calendar's selection. Each entry is read by reported before it is
        // overwritten, but from here on the array no longer means visibility from the site alone.
        for (int32_t n = 0; n < event_count; ++n)
            files->visible[n] = reported(n) && !(event_table[n].flags & EVENT_HIDDEN);
        write_calendar(files->calendar_file, event_table, event_count, files->visible, std::time(nullptr));
        if (!finish_file(&files->calendar_file, files->calendar_name, MSG_CALENDAR_WRITE)) status = 1;
    }
    if (files->chart_file) {
        write_chart(files->chart_file, start_jd, end_jd, satellite_mask);
        if (!finish_file(&files->chart_file, files->chart_name, MSG_CHART_WRITE)) status = 1;
    }
    return status;
}
