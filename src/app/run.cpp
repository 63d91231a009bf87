#include "run.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdarg>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "app_messages.h"
#include "chart_tracks.h"
#include "delta_t.h"
#include "time_zone.h"
#include "event_line.h"
#include "meridian.h"
#include "meridian_crossings.h"
#include "mutual_screen.h"
#include "passes.h"
#include "precise.h"
#include "satellite_table.h"
#include "search.h"
#include "site.h"

namespace {

bool inside_window(const run_inputs& run, const event_record& r) { return run.start_jd < r.jd && r.jd < run.end_jd; }

// Whether the site sees an instant: Jupiter up and the Sun down; the altitudes then go to
// *altitude when given. A contact left out counts by its reason when counts is given.
bool site_sees(const run_inputs& run, double jd, site_counts* counts, site_altitude* altitude) {
    const observer_site& site = run.options.site;
    double jupiter = 0.0, sun = 0.0;
    site_altitudes(run.series_buffer, site, jd, &jupiter, &sun);
    if (altitude) *altitude = {jupiter, sun};
    if (sun >= site.sun_max_deg) {
        if (counts) ++counts->daylight;
        return false;
    }
    if (jupiter <= site.jupiter_min_deg) {
        if (counts) ++counts->jupiter_down;
        return false;
    }
    return true;
}

// Decides, once, which contacts are reported: inside the window, not hidden, and seen from
// the site when one is given. Counts those the site cannot see, by reason (a contact in
// daylight counts there, whatever Jupiter's altitude).
void mark_reported(run_context& run) {
    run.left_out = {};
    run.altitudes.assign(run.options.site_given ? static_cast<size_t>(run.event_count) : 0, site_altitude{});
    for (int32_t n = 0; n < run.event_count; ++n) {
        const event_record& r = run.event_table[n];
        run.reported[n] = inside_window(run, r) && !is_hidden(r);
        if (run.options.site_given && run.reported[n] && !site_sees(run, r.jd, &run.left_out, &run.altitudes[n]))
            run.reported[n] = 0;
    }
}

// The central meridian of the default model, and of precise mode (whose first failure of
// the files is kept where the context says).
double series_meridian(const void* context, double jd) {
    return central_meridian(static_cast<const uint8_t*>(context), jd);
}
struct precise_meridian_context {
    ephemeris_session* session;
};
double precise_meridian(const void* context, double jd) {
    return precise_central_meridian(*static_cast<const precise_meridian_context*>(context)->session, jd);
}

// -g: the feature's transits in the window, each reported when the site sees it. A failure
// of precise mode's files, or a full room, in the status.
status find_feature_crossings(run_context& run, ephemeris_session& session) {
    const feature_option& f = run.options.feature;
    run.crossings.clear();
    if (!f.given) return {};
    const disk_feature feature = {f.longitude_deg, f.drift_deg_per_30_days / 30.0, run.start_jd};
    std::vector<double> found(static_cast<size_t>(meridian_crossing_bound(run.end_jd - run.start_jd)));
    const precise_meridian_context precise = {&session};
    const count_result got = run.options.precise
        ? find_meridian_crossings(precise_meridian, &precise, feature, run.start_jd, run.end_jd, found.data(),
                                  static_cast<int32_t>(found.size()))
        : find_meridian_crossings(series_meridian, run.series_buffer, feature, run.start_jd, run.end_jd, found.data(),
                                  static_cast<int32_t>(found.size()));
    // Precise mode's files checked where they gave a crossing.
    if (run.options.precise)
        for (int32_t k = 0; k < got.count; ++k) check_places(session, 0, found[static_cast<size_t>(k)]);
    if (run.options.precise && !session.error.empty()) return status::failure(status_code::file_failed, session.error);
    if (!got.state.ok()) return got.state;
    for (int32_t k = 0; k < got.count; ++k) {
        site_altitude altitude;
        const bool seen = !run.options.site_given || site_sees(run, found[k], nullptr, &altitude);
        // The longitude as a System II longitude, whatever the drift made of it.
        double longitude = std::fmod(feature.longitude_at(found[k]), 360.0);
        if (longitude < 0.0) longitude += 360.0;
        run.crossings.push_back({found[k], longitude, seen, altitude});
    }
    return {};
}

// -m: the mutual events whose maximum lies in the window, from the first pass on the
// theory refined on the files; two candidates inside one continuous contact are one event,
// at the deeper maximum. Reported when deep enough, seen, and seen from the site. A failure
// of a file, or a full room, in the status.
status find_mutual_events(run_context& run, ephemeris_session& session) {
    run.mutual_events.clear();
    run.mutual_unseen = 0;
    if (!run.options.mutual.given) return {};
    const double margin = 0.05;  // days: a maximum near an end is bracketed from outside
    std::vector<mutual_candidate> candidates(
        static_cast<size_t>(mutual_candidate_bound(run.end_jd - run.start_jd + 2.0 * margin)));
    const count_result screened =
        find_mutual_candidates(run.series_buffer, run.options.satellite_mask, run.start_jd - margin,
                               run.end_jd + margin, candidates.data(), static_cast<int32_t>(candidates.size()));
    if (!screened.state.ok()) return screened.state;
    const observer_site* site = run.options.site_given ? &run.options.site : nullptr;
    std::vector<mutual_event> found;
    for (int32_t k = 0; k < screened.count; ++k) {
        const mutual_refinement got = refine_mutual(session, candidates[static_cast<size_t>(k)], site);
        if (!got.state.ok()) return got.state;
        const mutual_event& e = got.event;
        if (!got.found || !(run.start_jd < e.maximum && e.maximum < run.end_jd)) continue;
        bool merged = false;
        for (mutual_event& other : found) {
            if (other.kind != e.kind || other.active != e.active || other.passive != e.passive) continue;
            if (e.start <= other.end && other.start <= e.end) {
                if (e.separation_km < other.separation_km) other = e;
                merged = true;
                break;
            }
        }
        if (!merged) found.push_back(e);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const mutual_event& a, const mutual_event& b) { return a.start < b.start; });
    for (mutual_event& e : found) {
        if (e.drop < run.options.mutual.min_drop) continue;
        if (e.hidden) {
            ++run.mutual_unseen;
            continue;
        }
        e.reported = !run.options.site_given || site_sees(run, e.maximum, nullptr, nullptr);
    }
    run.mutual_events = std::move(found);
    return {};
}

// One search of a run: a satellite and a viewpoint, with room for every record it can
// write. The searches are independent of each other and go on threads; the run then lays
// their records out in its order.
struct search_job {
    int16_t satellite, viewpoint;
    std::vector<event_record> records;
    std::vector<uint8_t> within_outline;
    search_result found;
};

void do_search(const run_inputs& run, search_job& job) {
    const bool precise = run.options.precise;
    job.found =
        find_events(run.series_buffer, job.satellite, run.start_jd - 1.0, run.end_jd + 1.0, job.viewpoint,
                    job.records.data(), static_cast<int32_t>(job.records.size()),
                    precise ? PRECISE_CANDIDATE_RADIUS : CONTACT_RADIUS, precise ? job.within_outline.data() : nullptr);
}

// Runs every job, on as many threads as the run allows and the jobs can use (the
// first-listed, largest jobs first); on one thread, or when no thread can be started, in
// order on this one.
void do_searches(const run_inputs& run, std::vector<search_job>& jobs) {
    unsigned threads = run.threads > 0 ? static_cast<unsigned>(run.threads) : std::thread::hardware_concurrency();
    threads = std::min<unsigned>(std::max(threads, 1u), static_cast<unsigned>(jobs.size()));
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t k; (k = next.fetch_add(1)) < jobs.size();) do_search(run, jobs[k]);
    };
    std::vector<std::thread> helpers;
    try {
        for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer helpers: this thread does the rest.
    }
    work();
    for (std::thread& helper : helpers) helper.join();
}

// Lays one search's records into the free part of the table as a search into it would
// have written them (as many whole events as fit, the table full after them). In precise
// mode its contacts are refined (and grazes dropped) before they are shown; a precise
// search that fills the table, or whose ephemeris files fail (the status says how), shows
// nothing.
search_result lay_out(run_context& run, search_job& job, ephemeris_session& session, FILE* screen) {
    event_record* out = run.event_table.data() + run.event_count;
    const int32_t room = run.event_table_capacity - run.event_count;
    search_result found = job.found;
    if (found.count > room) found = count_result::filled(room / 2 * 2);
    std::copy(job.records.begin(), job.records.begin() + found.count, out);
    if (run.options.precise) {
        if (found.full()) return found;
        const refined_contacts refined = refine_contacts(session, out, found.count, job.within_outline.data());
        if (!refined.state.ok()) return {0, refined.state};
        run.grazes += refined.grazes;
        found.count = refined.kept;
    }
    if (!run.options.quiet)
        for (int32_t k = 0; k < found.count; ++k) print_event(screen, &out[k], run.options.clock);
    return found;
}

// Whether the run may go on after a search or a pass; if not, says why.
bool may_go_on(const status& state, FILE* screen) {
    if (state.code == status_code::room_exhausted) std::fprintf(screen, "%s", MSG_TABLE_FULL);
    else if (!state.ok()) std::fprintf(screen, MSG_PRECISE_FILES, printable_name(state.reason.c_str()).c_str());
    return state.ok();
}

// Writes one output and finishes its file (a replaced file is renamed into place only
// when all went well); says so and returns false when it failed.
bool write_output(int k, output_streams& outputs, const run_context& run, FILE* screen) {
    const output_writer& row = *OUTPUT_TABLE[k];
    FILE* file = row.letter == 0 ? screen : outputs.file[k];
    int failed = row.write(file, row.letter == 0 ? "" : outputs.name[k], run, run);
    if (row.letter == 0) return (failed & ~OUTPUT_NOTICE) == OUTPUT_OK;
    const std::string name = printable_name(outputs.name[k]);
    outputs.file[k] = nullptr;
    if (failed & OUTPUT_NOTICE) std::fprintf(screen, row.notice, name.c_str());
    if (outputs.replaced[k].stream) {
        if (failed & OUTPUT_WRITE_FAILED) abandon_replacement(&outputs.replaced[k]);
        else if (!commit_replacement(&outputs.replaced[k])) failed |= OUTPUT_WRITE_FAILED;
    } else {
        if (std::ferror(file)) failed |= OUTPUT_WRITE_FAILED;
        if (std::fclose(file) != 0) failed |= OUTPUT_CLOSE_FAILED;
    }
    if (failed & OUTPUT_WRITE_FAILED) std::fprintf(screen, row.write_failure, name.c_str());
    if (failed & OUTPUT_CLOSE_FAILED) {
        if (row.close_failure) std::fprintf(screen, row.close_failure, name.c_str());
        else if (!(failed & OUTPUT_WRITE_FAILED)) std::fprintf(screen, row.write_failure, name.c_str());
    }
    return (failed & ~OUTPUT_NOTICE) == OUTPUT_OK;
}

}  // namespace

void advise(const char* format, ...) {
    std::fflush(stdout);
    std::va_list args;
    va_start(args, format);
    std::fputs("satphen: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}

std::string printable_name(const char* name) {
    std::string text = name ? name : "";
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return text;
}

int run_satellites(run_context& run, ephemeris_session& session, output_streams& outputs, FILE* screen) {
    std::vector<search_job> jobs;
    const double span = (run.end_jd + 1.0) - (run.start_jd - 1.0);
    for (int16_t s = 1; s <= SATELLITE_COUNT; ++s) {
        if (!satellite_selected(run.options.satellite_mask, s)) continue;
        for (int16_t viewpoint : {VIEWPOINT_SUN, VIEWPOINT_EARTH}) {
            search_job& job = jobs.emplace_back();
            job.satellite = s;
            job.viewpoint = viewpoint;
            job.records.resize(static_cast<size_t>(event_record_bound(s, span)));
            if (run.options.precise) job.within_outline.resize(job.records.size() / 2 + 1);
        }
    }
    do_searches(run, jobs);

    for (size_t k = 0; k < jobs.size(); k += 2) {
        const int16_t s = jobs[k].satellite;
        std::fprintf(screen, MSG_FROM_SUN, s);
        event_record* sun_records = run.event_table.data() + run.event_count;
        const search_result sun = lay_out(run, jobs[k], session, screen);
        if (!may_go_on(sun.state, screen)) return 1;
        // The Earth's search is laid out after the Sun's, which stays where it is.
        run.event_count += sun.count;
        std::fprintf(screen, MSG_FROM_EARTH, s);
        const search_result earth = lay_out(run, jobs[k + 1], session, screen);
        if (!may_go_on(earth.state, screen)) return 1;
        std::fprintf(screen, "%s", MSG_HIDDEN);
        mark_hidden_events(sun_records, sun.count, sun_records + sun.count, earth.count);
        run.event_count += earth.count;
    }
    std::fprintf(screen, MSG_SORTING, run.event_count);
    sort_events(run.event_table.data(), run.event_count);
    mark_reported(run);
    // A named zone: its offsets over the window, for the clock line.
    run.zone_changes.clear();
    if (run.options.clock.zone.handle)
        run.zone_changes = zone_changes(run.options.clock.zone, universal_time_of(std::fmin(run.start_jd, run.end_jd)),
                                        universal_time_of(std::fmax(run.start_jd, run.end_jd)));
    // -c: the tracks the chart draws.
    if (std::any_of(run.options.files.begin(), run.options.files.end(), [](const file_option& f) { return f.letter == 'c'; })) {
        try {
            run.chart = sample_chart_tracks(run.series_buffer, run.start_jd, run.end_jd);
            run.chart_sampled = true;
        } catch (const std::bad_alloc&) {
            run.chart = {};
        }
    }
    status passes = find_feature_crossings(run, session);
    if (passes.ok()) passes = find_mutual_events(run, session);
    if (!may_go_on(passes, screen)) return 1;

    int status = 0;
    // What the screen holds goes first, so that an output written to the same file (as
    // -f/dev/stdout is) follows it.
    std::fflush(screen);
    for (int k = 0; k < OUTPUT_COUNT; ++k) {
        const bool wanted = OUTPUT_TABLE[k]->letter == 0 ? !run.options.quiet : outputs.file[k] != nullptr;
        if (wanted && !write_output(k, outputs, run, screen)) status = 1;
    }
    return status;
}
