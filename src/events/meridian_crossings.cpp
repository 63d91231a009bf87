#include "meridian_crossings.h"

#include <cmath>

#include "constants.h"
#include "jupiter_rotation.h"
#include "numeric.h"

namespace {

// The meridian gains on the feature about 36 degrees an hour; the steps leave every
// crossing alone in its own step, well away from the half turn where the difference wraps.
constexpr double STEP_DAYS = 1.0 / 24.0;
// After a crossing the next one is at least a turn of the meridian against the fastest
// feature away (9.8 hours); the scan starts again 85 % of that later.
constexpr double SHORTEST_RETURN_DAYS = 360.0 / (SYSTEM_II_RATE_DEG_PER_DAY + MAX_FEATURE_DRIFT_DEG_PER_DAY);
constexpr double SKIP_DAYS = 0.85 * SHORTEST_RETURN_DAYS;
// Where the next crossing is first looked for: within 5 minutes of one turn of the
// difference at its rate at the last crossing. The rate changes by well under 0.1 % in a
// turn (the light time and the Earth's motion), which moves the guess by seconds.
constexpr double GUESS_HALF_WIDTH_DAYS = 5.0 / 1440.0;

// The meridian's longitude less the feature's, in (-180, 180].
double difference(meridian_function meridian, const void* context, const disk_feature& feature, double jd) {
    double d = std::fmod(meridian(context, jd) - feature.longitude_at(jd), 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return d;
}

}  // namespace

int32_t meridian_crossing_bound(double span_days) {
    // The shortest return: the meridian's rate less the largest drift.
    const double fastest = (SYSTEM_II_RATE_DEG_PER_DAY + MAX_FEATURE_DRIFT_DEG_PER_DAY) / 360.0;  // returns per day
    return static_cast<int32_t>(std::ceil(std::fabs(span_days) * fastest)) + 2;
}

count_result find_meridian_crossings(meridian_function meridian, const void* context, const disk_feature& feature,
                                     double from, double to, double* out, int32_t room) {
    int32_t count = 0;
    if (!(to > from)) return {};
    auto behind = [&](double jd) { return difference(meridian, context, feature, jd); };
    // A crossing goes from behind the feature to past it; the wrap at the half turn goes the
    // other way, by a whole turn. Brent's method within a bracket: the difference is smooth
    // there.
    const scan_options crossings = {.direction = crossing_direction::rising, .largest_jump = 180.0};
    auto crossing_in = [](double fa, double fb) { return fa < 0.0 && fb >= 0.0 && fb - fa < 180.0; };
    count_result ended = {};
    // A crossing found by the scan; then each next one where the difference's rate puts it, a
    // turn later, for as long as it is found there. The scan goes on from 85 % of the
    // shortest return after the last crossing: no crossing lies between it and there.
    auto found = [&](const span_root& first) {
        double low = first.bracket.a, high = first.bracket.b, f_low = first.bracket.fa, f_high = first.bracket.fb;
        root_result r = {first.x, first.status, 0};
        double t;
        for (;;) {
            if (r.status != search_status::ok) {
                ended = {count,
                         status::failure(status_code::not_converged,
                                         "a crossing of the central meridian was not found to a millisecond")};
                return HUGE_VAL;
            }
            t = r.x;
            if (t > from && t < to) {
                if (count == room) {
                    ended = count_result::filled(count);
                    return HUGE_VAL;
                }
                out[count++] = t;
            }
            const double slope = (f_high - f_low) / (high - low);
            if (!(slope > 0.0)) break;
            const double guess = t + 360.0 / slope;
            low = guess - GUESS_HALF_WIDTH_DAYS;
            high = guess + GUESS_HALF_WIDTH_DAYS;
            if (!(low > t + SKIP_DAYS && high < to)) break;
            f_low = behind(low);
            f_high = behind(high);
            if (!crossing_in(f_low, f_high)) break;
            r = brent_root(call_object<decltype(behind)>, &behind, low, high, f_low, f_high, CONTACT_TOLERANCE_DAYS);
        }
        return t + SKIP_DAYS;
    };
    find_roots(call_object<decltype(behind)>, &behind, from, to, STEP_DAYS, CONTACT_TOLERANCE_DAYS, crossings,
               call_root_handler<decltype(found)>, &found);
    // Each refinement's status is read where it is met (the scan's is the worst of them).
    if (!ended.state.ok()) return ended;
    return {count, {}};
}
