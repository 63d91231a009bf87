// The loaded image of vsop.bin, and the one loader that reads and checks it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "series.h"
#include "status.h"

// An image of the series file as the program uses it: SERIES_IMAGE_SIZE bytes, zero past
// the bytes the file held (a longer file's rest is not read).
struct series_image {
    std::vector<uint8_t> bytes;      // SERIES_IMAGE_SIZE once loaded
    size_t size = 0;                 // the bytes read from the file
    uint64_t device = 0, inode = 0;  // the file read (no output may be it)
    const uint8_t* data() const { return bytes.data(); }
};

// How much of the file the loader checks.
enum class series_checks : int16_t {
    layout,  // series_image_valid: the index and the terms it declares lie inside the bytes read
    all,     // also series_image_plausible: every number in bounds, the known answers met
};

struct series_load {
    series_image image;
    status state;  // file_missing: no file of that name that can be opened, or a folder;
                   // file_failed: a file
                   // that is not a regular file, could not be read, or fails the checks
};

// Reads and checks the series file at path, without waiting on it (a pipe of that name
// is refused, not read). The file is read in the blocks of 2767 bytes that its format
// was first written in, 22 of them making up the image; the image is the same as from
// one read of SERIES_IMAGE_SIZE bytes.
series_load load_series(const char* path, series_checks checks = series_checks::all);

// The same checks on an image given in memory (its first SERIES_IMAGE_SIZE bytes).
series_load load_series_bytes(const uint8_t* data, size_t size, series_checks checks = series_checks::all);
