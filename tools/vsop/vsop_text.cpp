/*
 * Turns lines of series text into terms, drops those that contribute too little, and packs the
 * rest into a binary image: an index of 16-bit words, then three doubles per term, low byte first.
 * Reader and builder share one numbering of the series. The reader refuses input that goes back in
 * that numbering, and the builder relies on this order to fill the index in a single pass.
 */
#include "vsop_text.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "bit_cast.h"
#include "series.h"

namespace {

double mean_distance_au(int planet) { return planet == 5 ? 5.2026 : planet == 3 ? 1.0 : 1.0; }

void put_double(uint8_t* p, double v) {
    const uint64_t bits = bit_cast_of<uint64_t>(v);
    for (int k = 0; k < 8; ++k) p[k] = static_cast<uint8_t>(bits >> (8 * k));
}

// Gives 0 to 143 for the ranges the reader accepts; planet 3, coordinate 2, power 1 is 36 + 12 + 1
// = 49.
int series_number(const text_term& t) { return (t.planet - 1) * 18 + t.coordinate * 6 + t.power; }

}  // namespace

// Terms are appended as they are read, so after a failure the vector still holds those before the
// bad line.
bool read_series_text(const std::string& path, std::vector<text_term>* terms, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot open " + path;
        return false;
    }
    std::string line;
    int number = 0, previous = -1;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        std::istringstream fields(line);
        text_term t;
        if (!(fields >> t.planet >> t.coordinate >> t.power >> t.amplitude >> t.phase >> t.frequency) || t.planet < 1 ||
            t.planet > 8 || t.coordinate < 0 || t.coordinate > 2 || t.power < 0 || t.power > 5) {
            *error = path + ":" + std::to_string(number) + ": malformed term";
            return false;
        }
        // Equal numbers pass, since a series has many terms on successive lines.
        if (series_number(t) < previous) {
            *error = path + ":" + std::to_string(number) + ": series out of order";
            return false;
        }
        previous = series_number(t);
        terms->push_back(t);
    }
    return true;
}

// Coordinate 2 is a length already; the others are angles. At horizon 1, an amplitude of 5e-8 in
// longitude counts as 2.6e-7 AU for planet 5, above the default limit, but 5e-8 AU for planet 3,
// below it.
double term_contribution(const text_term& term, double horizon) {
    const double scale = term.coordinate == 2 ? 1.0 : mean_distance_au(term.planet);
    return std::fabs(term.amplitude) * std::pow(horizon, term.power) * scale;
}

std::vector<uint8_t> build_series_image(const std::vector<text_term>& terms, double min_contribution_au, double horizon,
                                        int32_t* kept) {
    std::vector<const text_term*> chosen;
    for (const text_term& t : terms)
        if (term_contribution(t, horizon) >= min_contribution_au) chosen.push_back(&t);
    const size_t size = SERIES_INDEX_BYTES + SERIES_TERM_BYTES * chosen.size();
    std::vector<uint8_t> image(size > SERIES_IMAGE_SIZE ? size : SERIES_IMAGE_SIZE, 0);
    // Word k is the first term of series k; words of series with no terms repeat the count.
    size_t n = 0;
    // With three terms in series 0 and two in series 2 the words run 0, 3, 3, 5, 5 and so on:
    // series k ends where word k + 1 begins, and an empty series has two equal words.
    for (int k = 0; k < SERIES_INDEX_WORDS; ++k) {
        while (n < chosen.size() && series_number(*chosen[n]) < k) ++n;
        const uint16_t word = static_cast<uint16_t>(n);
        image[2 * k] = static_cast<uint8_t>(word);
        image[2 * k + 1] = static_cast<uint8_t>(word >> 8);
    }
    for (size_t m = 0; m < chosen.size(); ++m) {
        uint8_t* p = image.data() + SERIES_INDEX_BYTES + SERIES_TERM_BYTES * m;
        put_double(p, chosen[m]->amplitude);
        put_double(p + 8, chosen[m]->phase);
        put_double(p + 16, chosen[m]->frequency);
    }
    *kept = static_cast<int32_t>(chosen.size());
    return image;
}
