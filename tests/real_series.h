// The vsop.bin of the build, loaded once and checked as the program loads it, for the tests
// that need the real series.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "series_image.h"

inline const series_image& real_series() {
    static const series_image image = [] {
        series_load loaded = load_series(SATPHEN_VSOP_BIN);
        if (!loaded.state.ok()) {
            std::fprintf(stderr, "%s: %s\n", SATPHEN_VSOP_BIN, loaded.state.reason.c_str());
            std::abort();
        }
        return std::move(loaded.image);
    }();
    return image;
}

// The image's bytes, as the searches take them.
inline const std::vector<uint8_t>& real_series_image() { return real_series().bytes; }
