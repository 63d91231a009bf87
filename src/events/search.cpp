#include "search.h"

#include <cmath>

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
    double sample_time = jd_from;
    double prev_x = 0.0, prev_y = 0.0;
    int32_t count = 0;
    if (!(sample_time < jd_to)) return {};
    for (;;) {
        const apparent_offset now = sample_at(series_buffer, satellite, sample_time, viewpoint);
        double offset_x = now.x;
        const double offset_y = now.y;
        if (offset_x * prev_x < 0.0) {
            const double dx = prev_x - offset_x;
            const double dy = prev_y - offset_y;
            const double a = dx * dx + dy * dy;
            const double b = 2.0 * (dx * offset_x + dy * offset_y);
            const double c = offset_x * offset_x + offset_y * offset_y - contact_radius * contact_radius;
            const double closest_approach = sample_time + search_step * b / (2.0 * a);
            sample_time = closest_approach + skip;
            const double d = b * b - 4.0 * a * c;
            if (d > 0.0) {
                if (count + 2 > capacity) return count_result::filled(count);
                const double half_duration = std::fabs(search_step * std::sqrt(d) / (2.0 * a));
                const double light_time = now.distance * DEFAULT_MODEL_LIGHT_DAYS_PER_AU;
                const double mid = closest_approach + light_time;
                int16_t kind = prev_x > 0.0 ? EVENT_TRANSIT : EVENT_OCCULTATION;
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
            offset_x = 0.0;
        }
        prev_x = offset_x;
        prev_y = offset_y;
        sample_time += search_step;
        if (!(sample_time < jd_to)) return {count, {}};
    }
}
