#include "series.h"

bool series_image_valid(const uint8_t* series_buffer, size_t bytes_read) {
    if (bytes_read < SERIES_INDEX_BYTES) return false;
    int32_t previous = series_index_word(series_buffer, 0);
    if (previous < 0) return false;
    for (int k = 1; k < SERIES_INDEX_WORDS; ++k) {
        const int32_t word = series_index_word(series_buffer, k);
        if (word < previous) return false;
        previous = word;
    }
    if (previous > SERIES_MAX_TERMS) return false;
    return SERIES_INDEX_BYTES + SERIES_TERM_BYTES * static_cast<size_t>(previous) <= bytes_read;
}
