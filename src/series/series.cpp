/*
 * Sums series straight from the raw bytes of the image, decoding index words and terms as they are
 * needed and keeping nothing between calls. planet_position calls evaluate_series once per
 * coordinate and turns the three results into a rectangular vector. The index words are used as
 * loop bounds without a check here, so the image must have passed series_image_valid first.
 */
#include "series.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "bit_cast.h"
#include "constants.h"

namespace {

constexpr double SCALE = 1.0e-8;

}  // namespace

double read_series_double(const uint8_t* p) {
    uint64_t bits = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&bits, p, sizeof bits);  // one load
    } else {
        for (int k = 7; k >= 0; --k) bits = (bits << 8) | p[k];
    }
    return bit_cast_of<double>(bits);
}

planet_place planet_position(const uint8_t* series_buffer, int16_t planet, double time) {
    const double l = evaluate_series(series_buffer, planet, 0, time, 0.0);
    const double b = evaluate_series(series_buffer, planet, 1, time, 0.0);
    const double r = evaluate_series(series_buffer, planet, 2, time, 0.0);
    return {l, b, r * std::cos(b) * std::cos(l), r * std::cos(b) * std::sin(l), r * std::sin(b)};
}

int16_t series_index_word(const uint8_t* series_buffer, int k) {
    const uint8_t* p = series_buffer + 2 * k;
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

double evaluate_series(const uint8_t* series_buffer, int16_t planet, int16_t coordinate, double time,
                       double precision) {
    if (planet < 1 || planet > SERIES_PLANETS || coordinate < 0 || coordinate >= SERIES_COORDINATES) return 0.0;
    const double t = 0.1 * time;  // Julian millennia
    double total = 0.0;
    double factor = 1.0;
    double threshold = precision;
    for (int power = 0; power < SERIES_POWERS; ++power) {
        if (threshold < 0.0) threshold = -threshold;
        // Earth's R at power 1 gives 2 * 18 + 2 * 6 + 1 = 49. The highest k is 143, so k + 1 still
        // falls on the last of the 145 words.
        const int k = (planet - 1) * 18 + coordinate * 6 + power;
        const int32_t first = series_index_word(series_buffer, k);
        const int32_t end = series_index_word(series_buffer, k + 1);
        double sum = 0.0;
        for (int32_t n = first; n < end; ++n) {
            const uint8_t* term = series_buffer + SERIES_INDEX_BYTES + SERIES_TERM_BYTES * n;
            const double amplitude = read_series_double(term);
            if (amplitude > threshold || amplitude + threshold < 0.0) {
                const double phase = read_series_double(term + 8);
                const double frequency = read_series_double(term + 16);
                sum += amplitude * std::cos(phase + frequency * t);
            }
        }
        total = total + sum * factor;
        factor = factor * t;
        // Dividing the threshold spares scaling each amplitude: from 1e-8 with t = -0.1, the next
        // power needs |A| > 1e-7, once the loop's top drops the sign.
        if (t != 0.0) threshold = threshold / t;
    }
    if (series_buffer[2] == SERIES_SCALE_MARKER) total = total * SCALE;
    if (coordinate == 0) {
        // fmod keeps the sign of total: -1.0 stays -1.0 and is then raised to about 5.283.
        double r = std::fmod(total, TWO_PI);
        if (r < 0.0) r = r + TWO_PI;
        return r;
    }
    return total;
}
