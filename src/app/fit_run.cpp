#include "fit_run.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app_messages.h"
#include "constants.h"
#include "date.h"
#include "fit.h"
#include "observation.h"
#include "output_messages.h"
#include "run.h"
#include "text_forms.h"
#include "universal_time.h"

namespace {

// The observation's points, kept between the start-up and the fit.
observation points_of(const run_fit& f) {
    observation o;
    o.jd_tt = f.jd_tt;
    o.flux = f.flux;
    o.error = f.error;
    o.clock = f.clock;
    return o;
}

std::string capitalised(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

// A time of the observation's clock for the messages: "17 May 2009 16:18:34 UTC".
std::string span_time(const run_context& run, double jd_tt) {
    const leap_second_table* leaps = run.options.clock.leap_seconds.get();
    const bool tt = run.fit.clock == "TT";
    const std::string iso = tt ? iso_time(jd_tt) : utc_of(leaps, jd_tt);
    // To the second: the date (a year may have a sign and more digits), T, hh:mm:ss.
    const size_t t = iso.find('T');
    return iso.substr(0, t == std::string::npos ? 19 : t + 9) + (tt ? " TT" : " UTC");
}

constexpr size_t LARGEST_OBSERVATION = 64u << 20;  // bytes

}  // namespace

bool read_fit_observation(run_context& run, FILE* screen) {
    if (!run.options.fit.given) {
        if (!run.options.wants_file('k')) return true;
        std::fprintf(screen, "%s", MSG_FIT_PICTURE_NEEDS_FIT);
        return false;
    }
    const std::string name = printable_name(run.options.fit.file.c_str());
    if (!fit_built()) {
        std::fprintf(screen, "%s", MSG_FIT_NOT_BUILT);
        return false;
    }
    std::error_code ignored;
    if (std::filesystem::is_directory(run.options.fit.file, ignored)) {
        std::fprintf(screen, MSG_FIT_UNREADABLE, name.c_str(), std::strerror(EISDIR));
        return false;
    }
    std::ifstream in(run.options.fit.file, std::ios::binary);
    if (!in) {
        std::fprintf(screen, MSG_FIT_UNREADABLE, name.c_str(), std::strerror(errno));
        return false;
    }
    std::string text;
    char block[65536];
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        text.append(block, static_cast<size_t>(in.gcount()));
        if (text.size() > LARGEST_OBSERVATION) {
            std::fprintf(screen, MSG_FIT_TOO_LARGE, name.c_str());
            return false;
        }
    }
    if (in.bad()) {
        std::fprintf(screen, MSG_FIT_UNREADABLE, name.c_str(), "read error");
        return false;
    }
    // The archived form counts minutes from 0h UTC of the window's first day.
    const double day = std::floor(run.options.day);
    const double first_day_utc =
        dmy_to_day(static_cast<int16_t>(day), run.options.month, run.options.year, run.options.calendar) - 0.5;
    const observation_read got = read_observation(text, name, first_day_utc, run.options.clock.leap_seconds.get());
    if (!got.state.ok()) {
        std::fprintf(screen, "%s\n", capitalised(got.state.reason).c_str());
        return false;
    }
    run.fit.file = run.options.fit.file;
    run.fit.clock = got.points.clock;
    run.fit.minutes = got.points.minutes;
    run.fit.jd_tt = got.points.jd_tt;
    run.fit.flux = got.points.flux;
    run.fit.error = got.points.error;
    return true;
}

bool fit_observation(run_context& run, ephemeris_session& session, FILE* screen) {
    if (!run.options.fit.given) return true;
    run_fit& f = run.fit;
    const std::string name = printable_name(run.options.fit.file.c_str());
    if (f.jd_tt.empty()) {
        std::fprintf(screen, MSG_FIT_UNREADABLE, name.c_str(), "it was not read");
        return false;
    }
    const double from = f.jd_tt.front(), to = f.jd_tt.back();
    // The event that holds most of the observation's points.
    std::vector<event_span> spans;
    for (const mutual_event& e : run.mutual_events) {
        const bool eclipse = e.kind == MUTUAL_ECLIPSE;
        spans.push_back({eclipse ? e.penumbra_start : e.start, eclipse ? e.penumbra_end : e.end});
    }
    const event_choice choice = choose_event(spans, f.jd_tt);
    const int best = choice.index;
    if (best < 0) {
        std::fprintf(screen, MSG_FIT_NO_EVENT, name.c_str(), span_time(run, from).c_str(), span_time(run, to).c_str());
        if (f.minutes)
            std::fprintf(screen, MSG_FIT_MINUTES_FROM, static_cast<int>(std::floor(run.options.day)),
                         MONTH_NAMES[run.options.month], static_cast<int>(run.options.year));
        return false;
    }
    const mutual_event& e = run.mutual_events[static_cast<size_t>(best)];
    char code[8];
    mutual_code(e, code);
    const observer_site* site = run.options.site_given ? &run.options.site : nullptr;
    const photometric_law law = run.options.photometry.given ? run.options.photometry.law : default_photometric_law(e.passive);
    const mutual_model model = mutual_model_of(session, e, site, run.options.clock.leap_seconds.get(), law);
    if (!session.error.empty()) {
        std::fprintf(screen, MSG_PRECISE_FILES, printable_name(session.error.c_str()).c_str());
        return false;
    }
    const bool pair = run.options.fit.flux == FIT_FLUX_DEFAULT ? e.kind == MUTUAL_OCCULTATION
                                                               : run.options.fit.flux == FIT_FLUX_PAIR;
    observation points = points_of(f);
    points.set_aside = choice.set_aside;
    const fit_outcome got = fit_light_curve(model, points, pair, static_cast<unsigned>(std::max(run.threads, 0)));
    if (!got.state.ok()) {
        std::fprintf(screen, MSG_FIT_FAILED, name.c_str(), code, got.state.reason.c_str());
        return false;
    }
    f.done = true;
    f.event = best;
    f.result = got.result;
    f.law = law_text(law);
    f.set_aside = choice.set_aside_count;
    f.far = choice.far_count;
    f.reach_minutes = choice.reach_minutes;
    f.others.assign(choice.others.begin(), choice.others.end());
    // The curves for the picture, over the observation's span.
    constexpr int SAMPLES = 600;
    f.curve.clear();
    fit_result unshifted = f.result;
    unshifted.shift_s = 0.0;
    unshifted.across_km = 0.0;
    for (int k = 0; k <= SAMPLES; ++k) {
        const double t = from + (to - from) * k / SAMPLES;
        f.curve.push_back({t, fitted_flux(model, unshifted, t), fitted_flux(model, f.result, t)});
    }
    return true;
}
