// Writes vsop.bin from the text of the VSOP87 D series under the truncation rule.
//   make_vsop INPUT.txt OUTPUT.bin [MIN_CONTRIBUTION_AU]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "series.h"
#include "vsop_text.h"

// The image is written only after the term count, the index and the layout have passed their
// checks, so a rejected build leaves an existing output file untouched.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_vsop INPUT.txt OUTPUT.bin [MIN_CONTRIBUTION_AU]\n");
        return 2;
    }
    // Text that is not a number parses as 0, which keeps every term.
    const double limit = argc > 3 ? std::strtod(argv[3], nullptr) : DEFAULT_TRUNCATION_AU;
    std::vector<text_term> terms;
    std::string error;
    if (!read_series_text(argv[1], &terms, &error)) {
        std::fprintf(stderr, "make_vsop: %s\n", error.c_str());
        return 1;
    }
    int32_t kept = 0;
    const std::vector<uint8_t> image = build_series_image(terms, limit, TRUNCATION_HORIZON, &kept);
    // The image grows past SERIES_IMAGE_SIZE when its terms need it, but only that many bytes are
    // checked and written below, so too many terms must stop here.
    if (kept > SERIES_MAX_TERMS) {
        std::fprintf(stderr, "make_vsop: %d terms kept, at most %d fit\n", kept, SERIES_MAX_TERMS);
        return 1;
    }
    // Byte 2 is the low byte of index word 1, which counts the kept terms of series 0: 300 of them
    // would put 44 here.
    if (image[2] == SERIES_SCALE_MARKER) {
        std::fprintf(stderr, "make_vsop: the index would carry the scale marker\n");
        return 1;
    }
    if (!series_image_valid(image.data(), SERIES_IMAGE_SIZE)) {
        std::fprintf(stderr, "make_vsop: the image fails its own check\n");
        return 1;
    }
    FILE* out = std::fopen(argv[2], "wb");
    // fclose flushes what is still buffered, so a full disk may show only there and its result
    // counts too.
    if (!out || std::fwrite(image.data(), 1, SERIES_IMAGE_SIZE, out) != SERIES_IMAGE_SIZE || std::fclose(out) != 0) {
        std::fprintf(stderr, "make_vsop: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
