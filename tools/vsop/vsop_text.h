// The VSOP87 D series as text (data/vsop87d.txt) and the images of vsop.bin made from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct text_term {
    int planet, coordinate, power;
    double amplitude, phase, frequency;
};

// Reads "planet coordinate power A B C" lines. Returns false on a malformed line or
// when a series is out of order (planet, then coordinate, then power, never decreasing).
bool read_series_text(const std::string& path, std::vector<text_term>* terms, std::string* error);

// Largest contribution of a term over |T| <= horizon Julian millennia from J2000.0, as a
// length in AU: |A| horizon^power, times the planet's mean distance for longitude and
// latitude.
double term_contribution(const text_term& term, double horizon);

// The truncation rule of vsop.bin: a term is kept when its contribution over the horizon
// is at least the limit (chosen by measurement; see data/README.md).
constexpr double DEFAULT_TRUNCATION_AU = 2.2e-7;
constexpr double TRUNCATION_HORIZON = 1.0;

// Builds an image in the layout of vsop.bin from the terms whose contribution is at least
// min_contribution_au, in their order. The image is at least the loaded size long and
// longer when the terms need it (used for untruncated comparisons).
std::vector<uint8_t> build_series_image(const std::vector<text_term>& terms, double min_contribution_au, double horizon,
                                        int32_t* kept);
