// The series file a tool is given on its command line, loaded and checked as the program
// loads it; on failure, one line on standard error naming the file.
#pragma once

#include <cstdio>
#include <utility>

#include "series_image.h"

inline bool load_series_argument(const char* path, series_image* image,
                                 series_checks checks = series_checks::all) {
    series_load loaded = load_series(path, checks);
    if (!loaded.state.ok()) {
        std::fprintf(stderr, "%s: %s\n", path, loaded.state.reason.c_str());
        return false;
    }
    *image = std::move(loaded.image);
    return true;
}
