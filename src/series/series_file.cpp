/*
 * Decides whether a loaded image can be used, in two stages that must run in order. The first
 * looks only at the index and proves that each term range it declares lies inside the bytes read.
 * The second relies on that: it reads the indexed terms, bounds their numbers, then evaluates
 * Earth and Jupiter through evaluate_series and compares them with the stored answers.
 */
#include "series.h"

#include <cmath>

#include "constants.h"

namespace {

// Heliocentric L, B (rad) and R (AU) of the Earth (3) and Jupiter (5), from the complete
// VSOP87 D series (data/vsop87d.txt, all 5908 terms), at 0h or 12h of the dates in the
// years 1600, 1800, 1950, 2000, 2050, 2200 and 2400. Made by tools/vsop/known_answers.
struct known_answer {
    double jd;
    int16_t planet;
    double l, b, r;
};
const known_answer KNOWN_ANSWERS[] = {
    {2305445.0, 3, 1.7006065938, -0.0000016359, 0.9831254376},
    {2305445.0, 5, 2.3348832684, 0.0140523907, 5.3439455032},
    {2378495.0, 3, 1.7262638916, 0.0000002083, 0.9832274321},
    {2378495.0, 5, 1.5255696771, -0.0043606936, 5.1318457604},
    {2433282.5, 3, 1.7455247663, 0.0000003558, 0.9832436370},
    {2433282.5, 5, 5.4362559355, -0.0119224627, 5.0744724929},
    {2451545.0, 3, 1.7519238681, -0.0000039656, 0.9833276819},
    {2451545.0, 5, 0.6334614186, -0.0205001039, 4.9653813154},
    {2469807.5, 3, 1.7584051370, -0.0000017862, 0.9833493316},
    {2469807.5, 5, 2.0567085328, 0.0065767292, 5.2413592756},
    {2524595.0, 3, 1.7777255172, 0.0000042699, 0.9833896303},
    {2524595.0, 5, 5.9982480769, -0.0197509148, 4.9866795974},
    {2597645.0, 3, 1.8036607863, -0.0000031891, 0.9835541867},
    {2597645.0, 5, 5.1291974947, -0.0036162599, 5.1745064639},
};

constexpr double SCALED_AMPLITUDE_FACTOR = 1.0e8;  // amplitudes stored in units of 1e-8

bool within(double value, double bound) { return std::isfinite(value) && std::fabs(value) <= bound; }

}  // namespace

bool series_image_valid(const uint8_t* series_buffer, size_t bytes_read) {
    if (bytes_read < SERIES_INDEX_BYTES) return false;
    // A first word that is not negative, followed by words that never decrease, rules out a
    // negative word anywhere, so only the last one needs an upper limit. Equal neighbours are
    // allowed and mean a series without terms.
    int32_t previous = series_index_word(series_buffer, 0);
    if (previous < 0) return false;
    for (int k = 1; k < SERIES_INDEX_WORDS; ++k) {
        const int32_t word = series_index_word(series_buffer, k);
        if (word < previous) return false;
        previous = word;
    }
    if (previous > SERIES_MAX_TERMS) return false;
    // With the full 2524 terms this needs 290 + 24 * 2524 = 60866 bytes, which fits the 60874 of
    // the image.
    return SERIES_INDEX_BYTES + SERIES_TERM_BYTES * static_cast<size_t>(previous) <= bytes_read;
}

bool series_image_plausible(const uint8_t* series_buffer) {
    const int32_t terms = series_index_word(series_buffer, SERIES_INDEX_WORDS - 1);
    // The bound applies to amplitudes as stored, so it grows to 1e13 when the marker says they are
    // in units of 1e-8.
    const double amplitude_bound =
        SERIES_MAX_AMPLITUDE * (series_buffer[2] == SERIES_SCALE_MARKER ? SCALED_AMPLITUDE_FACTOR : 1.0);
    for (int32_t n = 0; n < terms; ++n) {
        const uint8_t* term = series_buffer + SERIES_INDEX_BYTES + SERIES_TERM_BYTES * n;
        if (!within(read_series_double(term), amplitude_bound) ||
            !within(read_series_double(term + 8), SERIES_MAX_PHASE) ||
            !within(read_series_double(term + 16), SERIES_MAX_FREQUENCY))
            return false;
    }
    for (const known_answer& k : KNOWN_ANSWERS) {
        // evaluate_series takes centuries: JD 2305445 lies 146100 days before J2000, so t is -4.
        const double t = (k.jd - J2000) / DAYS_PER_JULIAN_CENTURY;
        const double l = evaluate_series(series_buffer, k.planet, 0, t, 0.0);
        const double b = evaluate_series(series_buffer, k.planet, 1, t, 0.0);
        const double r = evaluate_series(series_buffer, k.planet, 2, t, 0.0);
        // Longitudes just either side of 0 differ by nearly 2 pi although the directions almost
        // agree, so the shorter way round the circle is compared.
        const double dl = std::fabs(l - k.l);
        // Compared in a form that a NaN fails.
        if (!(std::fmin(dl, TWO_PI - dl) <= SERIES_ANGLE_TOLERANCE && std::fabs(b - k.b) <= SERIES_ANGLE_TOLERANCE &&
              std::fabs(r - k.r) <= SERIES_DISTANCE_TOLERANCE))
            return false;
    }
    return true;
}
