// Fuzz target: the checks of a series file, then the evaluator on any image the index check
// accepts; an image the full check accepts must give finite, bounded positions.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "series.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The image as the program loads it: zero-filled, at most the loaded size.
    std::vector<uint8_t> image(SERIES_IMAGE_SIZE, 0);
    const size_t n = size < SERIES_IMAGE_SIZE ? size : SERIES_IMAGE_SIZE;
    if (n) std::memcpy(image.data(), data, n);
    // Only the bytes read are valid memory for the terms: copy them to an exact-size
    // block so that the sanitizer sees any read past them.
    std::vector<uint8_t> exact(image.begin(), image.begin() + static_cast<long>(n));
    if (!series_image_valid(image.data(), n)) return 0;
    const double times[] = {0.0, -40.0, 40.0, 1.234};
    for (int16_t planet = 0; planet <= 9; ++planet)
        for (int16_t coordinate = -1; coordinate <= 3; ++coordinate)
            for (double t : times) {
                const double v = evaluate_series(exact.data(), planet, coordinate, t, 0.0);
                if (coordinate == 0 && std::isfinite(v) && (v < 0.0 || v > 6.283185307179586)) __builtin_trap();
            }
    if (!series_image_plausible(exact.data())) return 0;
    for (int16_t planet : {int16_t{3}, int16_t{5}}) {
        const double r = evaluate_series(exact.data(), planet, 2, 0.0, 0.0);
        if (!(r > 0.9 && r < 5.6)) __builtin_trap();
    }
    return 0;
}
