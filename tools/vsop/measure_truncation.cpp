// Measures how far truncated series images stray from the untruncated series: the
// geocentric direction of Jupiter (arcseconds) and the Earth-Jupiter distance (AU), over a
// range of years, for a list of truncation limits.
//   measure_truncation data/vsop87d.txt [FIRST_YEAR LAST_YEAR [HORIZON [LIMIT]]]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "series.h"
#include "vsop_text.h"

namespace {

struct vec3 {
    double x, y, z;
};

vec3 position(const uint8_t* image, int16_t planet, double t) {
    const planet_place p = planet_position(image, planet, t);
    return {p.x, p.y, p.z};
}

// Both places are taken at the same t, with no allowance here for light time.
vec3 geocentric_jupiter(const uint8_t* image, double t) {
    const vec3 j = position(image, 5, t), e = position(image, 3, t);
    return {j.x - e.x, j.y - e.y, j.z - e.z};
}

double length(vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: measure_truncation SERIES.txt [FIRST_YEAR LAST_YEAR [HORIZON [LIMIT]]]\n");
        return 2;
    }
    const double first_year = argc > 3 ? std::atof(argv[2]) : 1600.0;
    const double last_year = argc > 3 ? std::atof(argv[3]) : 2400.0;
    // The default differs from TRUNCATION_HORIZON, which make_vsop uses, so the same limit keeps
    // more terms of higher power here: one of power 2 weighs 4^2 = 16 times as much as with a
    // horizon of 1.
    const double horizon = argc > 4 ? std::atof(argv[4]) : 4.0;
    std::vector<text_term> terms;
    std::string error;
    if (!read_series_text(argv[1], &terms, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    int32_t all = 0;
    const std::vector<uint8_t> full = build_series_image(terms, 0.0, 1.0, &all);
    // One sample every 3.1 days over the range; the untruncated positions are computed once.
    const double jd0 = 2451545.0 + (first_year - 2000.0) * 365.25;
    const double jd1 = 2451545.0 + (last_year - 2000.0) * 365.25;
    std::vector<vec3> reference;
    // The default range of 292200 days gives 40028 samples. The loop over the limits must step jd
    // exactly as here, because reference[n] is matched to its date only by count.
    for (double jd = jd0; jd <= jd1; jd += 7.3)
        reference.push_back(geocentric_jupiter(full.data(), (jd - 2451545.0) / 36525.0));
    std::vector<double> limits = {2e-9, 5e-9, 1e-8, 2e-8, 2.5e-8, 3e-8, 5e-8, 7e-8, 1e-7, 2e-7};
    if (argc > 5) limits = {std::atof(argv[5])};
    std::printf("| limit (AU) | terms | direction max (\") | distance max (AU) |\n|---|---|---|---|\n");
    // The untruncated series is its own reference, so its row is zero without measuring.
    std::printf("| 0 | %d | 0 | 0 |\n", all);
    for (double limit : limits) {
        int32_t kept = 0;
        const std::vector<uint8_t> image = build_series_image(terms, limit, horizon, &kept);
        double worst_angle = 0.0, worst_distance = 0.0;
        size_t n = 0;
        for (double jd = jd0; jd <= jd1; jd += 7.3, ++n) {
            const double t = (jd - 2451545.0) / 36525.0;
            const vec3 a = reference[n], b = geocentric_jupiter(image.data(), t);
            const double la = length(a), lb = length(b);
            const vec3 cross = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
            // atan2 of the cross product's length and the dot product needs no unit vectors and
            // keeps tiny angles, where an arc cosine fails: at 1e-8 rad the cosine already rounds
            // to 1. The factor turns radians into arcseconds, so 1e-6 rad gives 0.206.
            const double angle = std::atan2(length(cross), a.x * b.x + a.y * b.y + a.z * b.z) * 206264.80624709636;
            // The two maxima are kept apart and may come from different dates.
            if (angle > worst_angle) worst_angle = angle;
            if (std::fabs(la - lb) > worst_distance) worst_distance = std::fabs(la - lb);
        }
        std::printf("| %.1e | %d | %.3f | %.2e |\n", limit, kept, worst_angle, worst_distance);
    }
    return 0;
}
