#include "meridian_crossings.h"

#include <cmath>

#include "constants.h"
#include "jupiter_rotation.h"
#include "numeric.h"

namespace {

// The meridian gains on the feature about 36 degrees an hour; the steps leave every
// crossing alone in its own step, well away from the half turn where the difference wraps.
constexpr double STEP_DAYS = 1.0 / 24.0;
constexpr double TOLERANCE_DAYS = 0.001 / SECONDS_PER_DAY;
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
    // other way. Brent's method within a bracket: the difference is smooth there.
    auto crossing_in = [](double fa, double fb) { return fa < 0.0 && fb >= 0.0 && fb - fa < 180.0; };
    double a = from, da = behind(a);
    while (a < to) {
        const double b = std::fmin(a + STEP_DAYS, to);
        const double db = behind(b);
        if (!crossing_in(da, db)) {
            a = b;
            da = db;
            continue;
        }
        // A crossing in the step; then each next one where the difference's rate puts it, a
        // turn later, for as long as it is found there.
        double low = a, high = b, f_low = da, f_high = db, t;
        for (;;) {
            t = brent_root(call_object<decltype(behind)>, &behind, low, high, f_low, f_high, TOLERANCE_DAYS).x;
            if (t > from && t < to) {
                if (count == room) return count_result::filled(count);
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
        }
        // Else the scan goes on from 85 % of the shortest return after the last crossing; no
        // crossing lies between it and there.
        if (t + SKIP_DAYS >= to) break;
        if (t + SKIP_DAYS > b) {
            a = t + SKIP_DAYS;
            da = behind(a);
        } else {
            a = b;
            da = db;
        }
    }
    return {count, {}};
}
