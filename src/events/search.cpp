#include "search.h"

#include <cmath>

#include "numeric.h"
#include "satellite_table.h"
#include "satellites.h"

namespace {

// The satellite's apparent offset from Jupiter's centre at one instant.
apparent_offset sample_at(const uint8_t* series_buffer, int16_t satellite, double jd, int16_t viewpoint) {
    const planet_state planets = planets_at(series_buffer, jd);
    position_block block;
    satellite_positions(jd, &block, static_cast<uint16_t>(1u << (satellite - 1)));
    return offset_of(planets, block.vector[satellite - 1], viewpoint);
}

// The satellite's offset across the outline as the scan's function: each call keeps the
// sample it makes and the one before, which a passage's solution reads (the scan calls the
// function at the samples only, in time order, and hands each change of sign over at once).
struct offset_samples {
    const uint8_t* series_buffer;
    int16_t satellite, viewpoint;
    apparent_offset before, latest;
};
double offset_across(void* context, double jd) {
    offset_samples& s = *static_cast<offset_samples*>(context);
    s.before = s.latest;
    s.latest = sample_at(s.series_buffer, s.satellite, jd, s.viewpoint);
    return s.latest.x;
}

}  // namespace

int32_t event_record_bound(int16_t satellite, double span_days) {
    if (!(span_days > 0.0)) return 0;
    const double passages = span_days * MEAN_DAILY_MOTION[satellite] / (SKIP_DEG + SEARCH_STEP_DEG);
    return 2 * (static_cast<int32_t>(passages) + 2);
}

search_result find_events(const uint8_t* series_buffer, int16_t satellite, double jd_from, double jd_to,
                          int16_t viewpoint, event_record* out, int32_t capacity, double contact_radius,
                          uint8_t* within_outline) {
    const double motion = MEAN_DAILY_MOTION[satellite];
    const double search_step = SEARCH_STEP_DEG / motion;
    const double skip = (180.0 / motion) * 0.9;
    offset_samples samples = {series_buffer, satellite, viewpoint, {}, {}};
    int32_t count = 0;
    bool full = false;
    // A passage between two samples: the quadratic through them in the plane of the sky
    // gives the closest approach and the outline's crossings; the scan starts again a skip
    // and a step after the closest approach.
    auto passage = [&](const sign_change& change) {
        const apparent_offset& now = samples.latest;
        const double dx = change.fa - change.fb;
        const double dy = samples.before.y - now.y;
        const double a = dx * dx + dy * dy;
        const double b = 2.0 * (dx * change.fb + dy * now.y);
        const double c = change.fb * change.fb + now.y * now.y - contact_radius * contact_radius;
        const double closest_approach = change.b + search_step * b / (2.0 * a);
        const double d = b * b - 4.0 * a * c;
        if (d > 0.0) {
            if (count + 2 > capacity) {
                full = true;
                return HUGE_VAL;
            }
            const double half_duration = std::fabs(search_step * std::sqrt(d) / (2.0 * a));
            const double light_time = now.distance * DEFAULT_MODEL_LIGHT_DAYS_PER_AU;
            const double mid = closest_approach + light_time;
            int16_t kind = change.fa > 0.0 ? EVENT_TRANSIT : EVENT_OCCULTATION;
            if (viewpoint == VIEWPOINT_SUN) kind = sun_kind(kind);
            out[0] = {mid - half_duration, satellite, static_cast<int16_t>(kind | EVENT_START)};
            out[1] = {mid + half_duration, satellite, kind};
            if (within_outline) {
                const double unit_c = c + contact_radius * contact_radius - CONTACT_RADIUS * CONTACT_RADIUS;
                within_outline[count / 2] = b * b - 4.0 * a * unit_c > 0.0;
            }
            out += 2;
            count += 2;
        }
        return closest_approach + skip + search_step;
    };
    // Every sample lies before jd_to.
    scan_sign_changes(offset_across, &samples, jd_from, jd_to, search_step, {.end_sampled = false},
                      call_change_handler<decltype(passage)>, &passage);
    if (full) return count_result::filled(count);
    return {count, {}};
}
