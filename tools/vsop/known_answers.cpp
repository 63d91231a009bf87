// Prints the table of known answers that the series-file check holds a loaded vsop.bin
// against: the heliocentric L, B, R of the Earth and Jupiter at a few dates, from the
// complete VSOP87 D series of data/vsop87d.txt; with a second argument, also how far an
// image (a vsop.bin) lies from them.
//   known_answers data/vsop87d.txt [vsop.bin]
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "constants.h"
#include "series.h"
#include "series_argument.h"
#include "vsop_text.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: known_answers SERIES.txt [vsop.bin]\n");
        return 2;
    }
    std::vector<text_term> terms;
    std::string error;
    if (!read_series_text(argv[1], &terms, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    int32_t all = 0;
    const std::vector<uint8_t> full = build_series_image(terms, 0.0, 1.0, &all);
    // An image to measure: only its layout is checked, since how far it lies is the question.
    std::vector<uint8_t> image;
    if (argc > 2) {
        series_image loaded;
        if (!load_series_argument(argv[2], &loaded, series_checks::layout)) return 1;
        image = std::move(loaded.bytes);
    }
    double worst[3] = {0, 0, 0};
    for (double year : {1600.0, 1800.0, 1950.0, 2000.0, 2050.0, 2200.0, 2400.0}) {
        const double jd = J2000 + (year - 2000.0) * 365.25;
        const double t = (jd - J2000) / DAYS_PER_JULIAN_CENTURY;
        for (int16_t planet : {int16_t{3}, int16_t{5}}) {
            double v[3];
            for (int16_t c = 0; c < 3; ++c) v[c] = evaluate_series(full.data(), planet, c, t, 0.0);
            std::printf("    {%.1f, %d, %.10f, %.10f, %.10f},\n", jd, planet, v[0], v[1], v[2]);
            if (image.empty()) continue;
            for (int16_t c = 0; c < 3; ++c) {
                double d = std::fabs(evaluate_series(image.data(), planet, c, t, 0.0) - v[c]);
                if (c == 0) d = std::fmin(d, TWO_PI - d);
                worst[c] = std::fmax(worst[c], d);
            }
        }
    }
    if (!image.empty())
        std::printf("largest difference: L %.3g rad, B %.3g rad, R %.3g AU\n", worst[0], worst[1], worst[2]);
    return 0;
}
