#include "run.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "app_messages.h"
#include "command_line.h"
#include "chart_tracks.h"
#include "delta_t.h"
#include "universal_time.h"
#include "time_zone.h"
#include "event_line.h"
#include "fit_run.h"
#include "meridian.h"
#include "meridian_crossings.h"
#include "mutual_screen.h"
#include "passes.h"
#include "planets.h"
#include "positions.h"
#include "positions_view.h"
#include "precise.h"
#include "radio_option.h"
#include "radio_windows.h"
#include "satellite_table.h"
#include "search.h"
#include "site.h"

namespace {

// What the outputs the run was asked for need it to compute (output_table.h).
unsigned needs_of(const run_context& run) {
    return needs_of_run(run.options, std::fabs(run.end_jd - run.start_jd));
}

bool inside_window(const run_inputs& run, const event_record& r) { return run.start_jd < r.jd && r.jd < run.end_jd; }

// Whether the site sees an instant: Jupiter up and the Sun down; the altitudes then go to
// *altitude when given. A contact left out counts by its reason when counts is given.
bool site_sees(const run_inputs& run, double jd, site_counts* counts, site_altitude* altitude) {
    const observer_site& site = run.options.site;
    double jupiter = 0.0, sun = 0.0;
    site_altitudes(run.series_buffer, site, run.options.clock.leap_seconds.get(), jd, &jupiter, &sun);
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

// One search of a run: a satellite and a viewpoint, with room for every record it can
// write. The searches are independent of each other and go on threads, and so are precise
// mode's refinements of their contacts; the run then lays their records out in its order.
struct search_job {
    int16_t satellite, viewpoint;
    std::vector<event_record> records;
    std::vector<uint8_t> within_outline;
    search_result found;
    refined_contacts refined = {0, 0, {}};  // precise mode: the records kept, at the start
};

void do_search(const run_inputs& run, search_job& job) {
    const bool precise = run.options.precise;
    job.found =
        find_events(run.series_buffer, job.satellite, run.search_from(), run.search_to(), job.viewpoint,
                    job.records.data(), static_cast<int32_t>(job.records.size()),
                    precise ? PRECISE_CANDIDATE_RADIUS : CONTACT_RADIUS, precise ? job.within_outline.data() : nullptr);
}

// Precise mode refines a search's records a stretch of pairs at a time, so that the
// stretches of the busiest satellite share the threads; each stretch keeps its records at
// its own start.
constexpr int32_t REFINED_PAIRS_PER_STRETCH = 16;
struct refinement_stretch {
    search_job* job;
    int32_t first, count;  // records
    refined_contacts refined = {0, 0, {}};
};

void refine_stretch(refinement_stretch& stretch, ephemeris_session& session) {
    // Each stretch's failure is its own: the run reports the first in its order.
    session.error.clear();
    stretch.refined = refine_contacts(session, stretch.job->records.data() + stretch.first, stretch.count,
                                      stretch.job->within_outline.data() + stretch.first / 2);
}

// Runs count items of a run's work on as many threads as the run allows and the items can
// use (in their order, each thread taking the next); on one thread, or when no thread can
// be started, in order on this one. With files (the run's opened session), each thread
// reads them through a session of its own, joined to it. Each item writes only its own
// results, which the run then takes in order: the outputs are the same on one thread or many.
template <typename Item>
void run_on_threads(const run_inputs& run, const ephemeris_session* files, size_t count, Item item) {
    unsigned threads = run.threads > 0 ? static_cast<unsigned>(run.threads) : std::thread::hardware_concurrency();
    threads = static_cast<unsigned>(std::min<size_t>(std::max(threads, 1u), std::max<size_t>(count, 1)));
    std::atomic<size_t> next{0};
    auto work = [&](bool helper) {
        ephemeris_session mine;
        if (files) precise_join(*files, &mine);
        for (size_t k; (k = next.fetch_add(1)) < count;) item(k, mine);
        if (files && helper) precise_leave(&mine);
    };
    std::vector<std::thread> helpers;
    try {
        for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work, true);
    } catch (const std::system_error&) {
        // Fewer helpers: this thread does the rest.
    }
    work(false);
    for (std::thread& helper : helpers) helper.join();
}

// The searches (the first-listed, largest first), then in precise mode the refinements of
// their records: every job's records in place, kept at its start, with its own count of
// grazes, or the first failure in its order.
void do_searches(const run_inputs& run, const ephemeris_session& opened, std::vector<search_job>& jobs) {
    run_on_threads(run, nullptr, jobs.size(), [&](size_t k, ephemeris_session&) { do_search(run, jobs[k]); });
    if (!run.options.precise) return;
    std::vector<refinement_stretch> stretches;
    for (search_job& job : jobs) {
        if (job.found.full()) continue;
        for (int32_t first = 0; first < job.found.count; first += 2 * REFINED_PAIRS_PER_STRETCH)
            stretches.push_back({&job, first, std::min(2 * REFINED_PAIRS_PER_STRETCH, job.found.count - first)});
    }
    run_on_threads(run, &opened, stretches.size(),
                   [&](size_t k, ephemeris_session& session) { refine_stretch(stretches[k], session); });
    // Each job's kept records gathered at its start, in order.
    for (size_t k = 0; k < stretches.size();) {
        search_job& job = *stretches[k].job;
        refined_contacts all = {0, 0, {}};
        for (; k < stretches.size() && stretches[k].job == &job; ++k) {
            const refinement_stretch& stretch = stretches[k];
            if (!all.state.ok()) continue;
            if (!stretch.refined.state.ok()) {
                all = {0, 0, stretch.refined.state};
                continue;
            }
            std::copy_n(job.records.begin() + stretch.first, stretch.refined.kept, job.records.begin() + all.kept);
            all.kept += stretch.refined.kept;
            all.grazes += stretch.refined.grazes;
        }
        job.refined = all;
    }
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
    // The first pass in parts of a day's samples, on threads; the parts' candidates one after
    // the other are the whole pass's.
    const double from = run.start_jd - margin, to = run.end_jd + margin;
    const long samples = mutual_screen_samples(from, to);
    const long part_samples = static_cast<long>(std::ceil(1.0 / MUTUAL_SCREEN_STEP_DAYS));
    struct screen_part {
        std::vector<mutual_candidate> found;
        count_result got;
    };
    std::vector<screen_part> parts(static_cast<size_t>((samples + part_samples - 1) / part_samples));
    run_on_threads(run, nullptr, parts.size(), [&](size_t k, ephemeris_session&) {
        screen_part& part = parts[k];
        const long first = static_cast<long>(k) * part_samples;
        part.found.resize(static_cast<size_t>(mutual_candidate_bound(part_samples * MUTUAL_SCREEN_STEP_DAYS)));
        part.got = find_mutual_candidates_part(run.series_buffer, run.options.satellite_mask, from, to, first,
                                               first + part_samples, part.found.data(),
                                               static_cast<int32_t>(part.found.size()));
    });
    std::vector<mutual_candidate> candidates;
    for (const screen_part& part : parts) {
        if (!part.got.state.ok()) return part.got.state;
        candidates.insert(candidates.end(), part.found.begin(), part.found.begin() + part.got.count);
    }
    const observer_site* site = run.options.site_given ? &run.options.site : nullptr;
    const photometric_law* law = run.options.photometry.given ? &run.options.photometry.law : nullptr;
    // The candidates refined on threads, each through the thread's own session; then taken
    // in their order, the first failure stopping the run.
    std::vector<mutual_refinement> refined(candidates.size());
    run_on_threads(run, &session, refined.size(), [&](size_t k, ephemeris_session& mine) {
        mine.error.clear();
        refined[k] = refine_mutual(mine, candidates[k], site, run.options.clock.leap_seconds.get(), law);
    });
    std::vector<mutual_event> found;
    for (const mutual_refinement& got : refined) {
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
    // Those too shallow for the run go; the others are listed, or kept with the reason they
    // are not (for the export), counted by reason.
    run.mutual_left_out = {};
    std::erase_if(found, [&](const mutual_event& e) { return e.drop < run.options.mutual.min_drop; });
    for (mutual_event& e : found) {
        site_altitude altitude;
        const bool seen = !run.options.site_given || site_sees(run, e.maximum, nullptr, &altitude);
        e.jupiter_altitude_deg = altitude.jupiter_deg;
        e.sun_altitude_deg = altitude.sun_deg;
        if (e.hidden) {
            e.left_out = MUTUAL_BEHIND_JUPITER;
            ++run.mutual_unseen;
        } else if (!seen) {
            e.left_out = altitude.sun_deg >= run.options.site.sun_max_deg ? MUTUAL_IN_DAYLIGHT : MUTUAL_JUPITER_DOWN;
            ++(e.left_out == MUTUAL_IN_DAYLIGHT ? run.mutual_left_out.daylight : run.mutual_left_out.jupiter_down);
        }
        e.reported = e.left_out == MUTUAL_LISTED;
    }
    run.mutual_events = std::move(found);
    return {};
}

// -g: the feature's transits in the window, each reported when the site sees it. The
// window is searched in parts of a fixed length (the same crossings whatever the number of
// threads), on threads; in precise mode each part checks the files where it found a
// crossing. A failure of the files, or a full room, in the status: the first in time.
constexpr double CROSSING_PART_DAYS = 8.0;
status find_feature_crossings(run_context& run, ephemeris_session& session) {
    const feature_option& f = run.options.feature;
    run.crossings.clear();
    if (!f.given) return {};
    const disk_feature feature = {f.longitude_deg, f.drift_deg_per_30_days / 30.0, run.start_jd};
    struct crossing_part {
        double from, to;
        std::vector<double> found;
        count_result got;
        status files;
    };
    std::vector<crossing_part> parts;
    for (double from = run.start_jd; from < run.end_jd;) {
        const double to = std::fmin(from + CROSSING_PART_DAYS, run.end_jd);
        parts.push_back({from, to, {}, {}, {}});
        from = to;
    }
    const ephemeris_session* files = run.options.precise ? &session : nullptr;
    run_on_threads(run, files, parts.size(), [&](size_t k, ephemeris_session& mine) {
        crossing_part& part = parts[k];
        part.found.resize(static_cast<size_t>(meridian_crossing_bound(part.to - part.from)));
        const int32_t room = static_cast<int32_t>(part.found.size());
        if (!run.options.precise) {
            part.got = find_meridian_crossings(series_meridian, run.series_buffer, feature, part.from, part.to,
                                               part.found.data(), room);
            return;
        }
        mine.error.clear();
        const precise_meridian_context precise = {&mine};
        part.got = find_meridian_crossings(precise_meridian, &precise, feature, part.from, part.to, part.found.data(),
                                           room);
        // Precise mode's files checked where they gave a crossing.
        for (int32_t n = 0; n < part.got.count; ++n) check_places(mine, 0, part.found[static_cast<size_t>(n)]);
        if (!mine.error.empty()) part.files = status::failure(status_code::file_failed, mine.error);
    });
    std::vector<double> found;
    for (const crossing_part& part : parts) {
        if (!part.files.ok()) return part.files;
        if (!part.got.state.ok()) return part.got.state;
        found.insert(found.end(), part.found.begin(), part.found.begin() + part.got.count);
    }
    run.crossings_left_out = {};
    for (const double jd : found) {
        site_altitude altitude;
        const bool seen = !run.options.site_given || site_sees(run, jd, &run.crossings_left_out, &altitude);
        // The longitude as a System II longitude, whatever the drift made of it.
        double longitude = std::fmod(feature.longitude_at(jd), 360.0);
        if (longitude < 0.0) longitude += 360.0;
        run.crossings.push_back({jd, longitude, seen, altitude});
    }
    return {};
}

// --radio: the windows of the window, and with a site their parts with Jupiter up.
constexpr double RADIO_PART_DAYS = 30.0;
void find_radio(run_context& run) {
    run.radio_windows.clear();
    run.radio_left_out = 0;
    run.radio_jupiter_rises = true;
    if (!run.options.radio.given) return;
    const double from = std::fmin(run.start_jd, run.end_jd), to = std::fmax(run.start_jd, run.end_jd);
    // In parts of a fixed length on threads (the same windows whatever the number of
    // threads), joined where a part's end cut one.
    std::vector<double> ends;
    for (double t = from; t < to; t = std::fmin(t + RADIO_PART_DAYS, to)) ends.push_back(t);
    ends.push_back(to);
    std::vector<std::vector<radio_window>> parts(ends.size() - 1);
    run_on_threads(run, nullptr, parts.size(), [&](size_t k, ephemeris_session&) {
        parts[k] = radio_windows(run.series_buffer, run.radio, ends[k], ends[k + 1]);
    });
    std::vector<radio_window> all = join_radio_parts(parts);
    if (!run.options.site_given) {
        run.radio_windows = std::move(all);
        return;
    }
    radio_site_windows seen =
        radio_windows_at_site(run.series_buffer, run.options.site, run.options.clock.leap_seconds.get(), all, from, to);
    run.radio_windows = std::move(seen.windows);
    run.radio_left_out = seen.left_out;
    run.radio_jupiter_rises = seen.jupiter_rises;
}

// -b: the light curve of each listed mutual event, on threads, each through the thread's
// own session. A failure of the files in the status: the first in time.
status find_light_curves(run_context& run, ephemeris_session& session) {
    run.light_curves.clear();
    if (!run.options.mutual.given || !(needs_of(run) & NEEDS_LIGHT_CURVES)) return {};
    std::vector<size_t> listed;
    for (size_t k = 0; k < run.mutual_events.size(); ++k)
        if (run.mutual_events[k].reported) listed.push_back(k);
    std::vector<light_curve> curves(listed.size());
    const observer_site* site = run.options.site_given ? &run.options.site : nullptr;
    const photometric_law* law = run.options.photometry.given ? &run.options.photometry.law : nullptr;
    run_on_threads(run, &session, listed.size(), [&](size_t k, ephemeris_session& mine) {
        mine.error.clear();
        curves[k] = mutual_light_curve(mine, run.mutual_events[listed[k]], site, run.options.clock.leap_seconds.get(), law);
    });
    for (size_t k = 0; k < listed.size(); ++k) {
        if (!curves[k].state.ok()) return curves[k].state;
        run.light_curves.push_back({listed[k], std::move(curves[k].samples)});
    }
    return {};
}

// The satellites at jd as the run sees them: on precise mode's files with -p, else on the
// default model (each one light time earlier, as the contacts are timed).
status positions_at(const run_inputs& run, ephemeris_session& session, double jd, sky_positions* out) {
    if (run.options.precise) {
        const status got = precise_positions(session, jd, out);
        if (!got.ok()) return got;
    } else {
        *out = positions_seen(run.series_buffer, jd);
    }
    if (run.options.site_given)
        out->parallactic_deg = parallactic_angle_deg(*out, run.options.site, run.options.clock.leap_seconds.get());
    if (run.options.feature.given)
        out->central_meridian_deg =
            run.options.precise ? precise_central_meridian(session, jd) : central_meridian(run.series_buffer, jd);
    if (run.options.precise && !session.error.empty()) return status::failure(status_code::file_failed, session.error);
    return {};
}

// --at: the satellites at each of its instants.
status find_at_positions(run_context& run, ephemeris_session& session) {
    run.at_positions.clear();
    run.at_altitudes.clear();
    for (const double jd : run.at_instants) {
        sky_positions seen;
        const status got = positions_at(run, session, jd, &seen);
        if (!got.ok()) return got;
        run.at_positions.push_back(seen);
        if (run.options.site_given) {
            site_altitude altitude;
            site_sees(run, jd, nullptr, &altitude);
            run.at_altitudes.push_back(altitude);
        }
    }
    return {};
}

// With a site and -n, -w or -c: the nights of the window in the run's clock (the first is
// the one its start falls in); for -n and -w where each reported eclipse contact's
// satellite is, and for -w the satellites at the start of each night's hours to observe and
// at every listed event.
status plan_nights(run_context& run, ephemeris_session& session) {
    run.nights.clear();
    run.contact_views.clear();
    run.configurations.clear();
    const unsigned needs = needs_of(run);
    if (!run.options.site_given || !(needs & NEEDS_NIGHTS)) return {};
    const report_clock& clock = run.options.clock;
    const double first = std::fmin(run.start_jd, run.end_jd), last = std::fmax(run.start_jd, run.end_jd);
    // A window of whole nights starts and ends at a noon, which the clock's round trip may
    // show a hair before or after it.
    constexpr double NOON_TOLERANCE_DAYS = 1e-6;
    const double local_end = shown_time(clock, last) - NOON_TOLERANCE_DAYS;
    // The local noons of the nights (a Julian Day of the clock is noon of its date), on the
    // clock's real dates: a date whose noon shows as another date's was skipped (the noon of
    // 30 December 2011 in Samoa reads 12:00 on the 31st), and the night before it runs on
    // to the next noon there is. A date shown twice keeps the earlier of its noons.
    auto noon_of = [&](double local_noon, double* instant) {
        *instant = instant_shown_at(clock, local_noon);
        return std::fabs(shown_time(clock, *instant) - local_noon) < 0.5;
    };
    constexpr int SKIPPED_DAYS_AT_MOST = 2;
    auto next_noon = [&](double local_noon, int step, double* instant) {
        for (int k = 1; k <= SKIPPED_DAYS_AT_MOST; ++k)
            if (noon_of(local_noon + step * k, instant)) return local_noon + step * k;
        noon_of(local_noon + step, instant);
        return local_noon + step;
    };
    std::vector<double> noons, local_noons;
    double local_noon = std::floor(shown_time(clock, first) + NOON_TOLERANCE_DAYS), instant = 0.0;
    if (!noon_of(local_noon, &instant)) local_noon = next_noon(local_noon, -1, &instant);
    noons.push_back(instant);
    local_noons.push_back(local_noon);
    while (local_noon < local_end) {
        local_noon = next_noon(local_noon, 1, &instant);
        if (instant <= noons.back()) continue;
        noons.push_back(instant);
        local_noons.push_back(local_noon);
    }
    std::vector<site_night_sky> skies = night_skies(run.series_buffer, run.options.site, clock.leap_seconds.get(), noons);
    for (size_t k = 0; k < skies.size(); ++k)
        run.nights.push_back({noons[k], noons[k + 1], static_cast<int32_t>(local_noons[k]),
                              static_cast<int32_t>(local_noons[k + 1]), std::move(skies[k].dark),
                              std::move(skies[k].jupiter_up), std::move(skies[k].observable)});
    if (!(needs & NEEDS_NIGHT_WORDS)) return {};
    // The words say how far from the limb an eclipse's contact is seen.
    run.contact_views.assign(static_cast<size_t>(run.event_count), satellite_position{});
    for (int32_t n = 0; n < run.event_count; ++n) {
        if (!run.reported[n] || event_kind(run.event_table[n]) != EVENT_ECLIPSE) continue;
        sky_positions seen;
        const status got = positions_at(run, session, run.event_table[n].jd, &seen);
        if (!got.ok()) return got;
        run.contact_views[static_cast<size_t>(n)] = seen.satellite[run.event_table[n].satellite - 1];
    }
    if (!(needs & NEEDS_CONFIGURATIONS)) return {};
    std::vector<double> instants;
    for (const site_night& night : run.nights)
        if (!night.observable.empty()) instants.push_back(night.observable.front().from);
    for (int32_t n = 0; n < run.event_count; ++n)
        if (run.reported[n]) instants.push_back(run.event_table[n].jd);
    for (const feature_crossing& c : run.crossings)
        if (c.reported) instants.push_back(c.jd);
    for (const mutual_event& e : run.mutual_events)
        if (e.reported) instants.push_back(e.maximum);
    std::sort(instants.begin(), instants.end());
    for (const double jd : instants) {
        sky_positions seen;
        const status got = positions_at(run, session, jd, &seen);
        if (!got.ok()) return got;
        run.configurations.push_back(seen);
    }
    return {};
}

// Lays one search's records into the free part of the table as a search into it would
// have written them (as many whole events as fit, the table full after them). In precise
// mode its contacts are refined (and grazes dropped) before they are shown; a precise
// search that fills the table, or whose ephemeris files fail (the status says how), shows
// nothing.
search_result lay_out(run_context& run, search_job& job, FILE* progress) {
    event_record* out = run.event_table.data() + run.event_count;
    const int32_t room = run.event_table_capacity - run.event_count;
    search_result found = job.found;
    if (found.count > room) found = count_result::filled(room / 2 * 2);
    if (run.options.precise) {
        if (found.full()) return found;
        if (!job.refined.state.ok()) return {0, job.refined.state};
        run.grazes += job.refined.grazes;
        found.count = job.refined.kept;
    }
    std::copy(job.records.begin(), job.records.begin() + found.count, out);
    if (!run.options.quiet && progress)
        for (int32_t k = 0; k < found.count; ++k) print_event(progress, &out[k], run.options.clock);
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
    errno = 0;
    int failed = row.write(file, row.letter == 0 ? "" : outputs.name[k], run, run);
    if (row.letter == 0) return (failed & ~OUTPUT_NOTICE) == OUTPUT_OK;
    // The reason of the first failure, said after the message: a replaced file's stream
    // keeps it; the record file's writer, which writes the descriptor itself, leaves it in errno.
    int error = errno;
    const std::string name = printable_name(outputs.name[k]);
    outputs.file[k] = nullptr;
    if (failed & OUTPUT_NOTICE) std::fprintf(screen, row.notice, name.c_str());
    if (outputs.replaced[k].stream) {
        if (failed & OUTPUT_WRITE_FAILED) abandon_replacement(&outputs.replaced[k]);
        else if (!commit_replacement(&outputs.replaced[k])) failed |= OUTPUT_WRITE_FAILED;
        error = outputs.replaced[k].error;
    } else {
        if (std::ferror(file)) failed |= OUTPUT_WRITE_FAILED;
        errno = 0;
        if (std::fclose(file) != 0) failed |= OUTPUT_CLOSE_FAILED;
        if (!(failed & OUTPUT_WRITE_FAILED)) error = errno;
    }
    if (failed & OUTPUT_WRITE_FAILED) std::fprintf(screen, row.write_failure, name.c_str());
    if (failed & OUTPUT_CLOSE_FAILED) {
        if (row.close_failure) std::fprintf(screen, row.close_failure, name.c_str());
        else if (!(failed & OUTPUT_WRITE_FAILED)) std::fprintf(screen, row.write_failure, name.c_str());
    }
    if ((failed & (OUTPUT_WRITE_FAILED | OUTPUT_CLOSE_FAILED)) && error)
        advise("%s: %s", name.c_str(), std::strerror(error));
    return (failed & ~OUTPUT_NOTICE) == OUTPUT_OK;
}

}  // namespace

bool start_run(run_context& run, int argc, char** argv, std::shared_ptr<const leap_second_table> leaps,
               FILE* messages) {
    if (!read_command_line(argc, argv, &run.options, messages)) return false;
    if (!read_radio_table(run, messages)) return false;
    run.options.clock.leap_seconds = std::move(leaps);
    return compute_window(run.options, &run.start_jd, &run.end_jd, &run.shown_start, messages) &&
           resolve_at(run, messages);
}

void size_for_window(run_context& run) {
    run.size_table(event_table_size(run.options.satellite_mask, run.search_from(), run.search_to()));
}

int run_satellites(run_context& run, ephemeris_session& session, output_streams& outputs, FILE* screen) {
    std::vector<search_job> jobs;
    const double span = run.search_to() - run.search_from();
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
    do_searches(run, session, jobs);

    // The search's lines, unless the run prints its answer alone.
    FILE* const progress = run.options.answer_alone() || run.options.at.given ? nullptr : screen;
    for (size_t k = 0; k < jobs.size(); k += 2) {
        const int16_t s = jobs[k].satellite;
        if (progress) std::fprintf(progress, MSG_FROM_SUN, s);
        event_record* sun_records = run.event_table.data() + run.event_count;
        const search_result sun = lay_out(run, jobs[k], progress);
        if (!may_go_on(sun.state, screen)) return 1;
        // The Earth's search is laid out after the Sun's, which stays where it is.
        run.event_count += sun.count;
        if (progress) std::fprintf(progress, MSG_FROM_EARTH, s);
        const search_result earth = lay_out(run, jobs[k + 1], progress);
        if (!may_go_on(earth.state, screen)) return 1;
        if (progress) std::fprintf(progress, "%s", MSG_HIDDEN);
        mark_hidden_events(sun_records, sun.count, sun_records + sun.count, earth.count);
        run.event_count += earth.count;
    }
    if (progress) std::fprintf(progress, MSG_SORTING, run.event_count);
    sort_events(run.event_table.data(), run.event_count);
    mark_reported(run);
    // A named zone: its offsets over the window, for the clock line.
    run.zone_changes.clear();
    if (run.options.clock.zone.handle)
        run.zone_changes = zone_changes(
            run.options.clock.zone, universal_time_of(run.options.clock.leap_seconds.get(), std::fmin(run.start_jd, run.end_jd)),
            universal_time_of(run.options.clock.leap_seconds.get(), std::fmax(run.start_jd, run.end_jd)));
    // -c, and -w for a window of up to two months: the tracks the chart draws.
    if (needs_of(run) & NEEDS_CHART_TRACKS) {
        try {
            run.chart = sample_chart_tracks(run.series_buffer, run.start_jd, run.end_jd);
            run.chart_sampled = true;
        } catch (const std::bad_alloc&) {
            run.chart = {};
        }
    }
    find_radio(run);
    status passes = find_feature_crossings(run, session);
    if (passes.ok()) passes = find_mutual_events(run, session);
    if (passes.ok()) passes = find_light_curves(run, session);
    if (passes.ok()) passes = plan_nights(run, session);
    if (passes.ok()) passes = find_at_positions(run, session);
    if (!may_go_on(passes, screen)) return 1;
    if (!fit_observation(run, session, screen)) return 1;

    int status = 0;
    // What the screen holds goes first, so that an output written to the same file (as
    // -f/dev/stdout is) follows it.
    std::fflush(screen);
    for (int k = 0; k < OUTPUT_COUNT; ++k) {
        // With --at the screen shows the positions in place of the final listing, after the
        // plan by night (-n) or the listing alone (-o) when they are asked for too.
        if (OUTPUT_TABLE[k]->letter == 0 && run.options.at.given) {
            if (run.options.answer_alone()) {
                if (!write_output(k, outputs, run, screen)) status = 1;
                std::fputc('\n', screen);
            }
            if (!run.options.quiet || run.options.answer_alone()) write_positions_listing(screen, run, run);
            continue;
        }
        // The final listing: unless quiet, and always when the run prints its answer alone.
        const bool wanted = OUTPUT_TABLE[k]->letter == 0 ? !run.options.quiet || run.options.answer_alone()
                                                         : outputs.file[k] != nullptr;
        if (wanted && !write_output(k, outputs, run, screen)) status = 1;
    }
    return status;
}
