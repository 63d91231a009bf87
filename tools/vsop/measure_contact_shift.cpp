// How far the truncation of vsop.bin moves contact times: the search run over 30-day
// windows spread over a range of years, once with the complete series and once with the
// truncated image, contacts matched in order.
//   measure_contact_shift data/vsop87d.txt [FIRST_YEAR LAST_YEAR WINDOWS [MIN_CONTRIBUTION_AU]]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "constants.h"
#include "search.h"
#include "vsop_text.h"

// Each search runs twice with the same satellite, window and viewpoint, so a and b can differ only
// through the image used.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: measure_contact_shift SERIES.txt [FIRST_YEAR LAST_YEAR WINDOWS]\n");
        return 2;
    }
    // The three range arguments count only together; with fewer, all the defaults stand.
    const double first_year = argc > 4 ? std::atof(argv[2]) : 1600.0;
    const double last_year = argc > 4 ? std::atof(argv[3]) : 2400.0;
    const int windows = argc > 4 ? std::atoi(argv[4]) : 41;
    std::vector<text_term> terms;
    std::string error;
    if (!read_series_text(argv[1], &terms, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    int32_t all = 0, kept = 0;
    // A limit of 0 keeps every term, since no contribution is negative; the horizon then has no
    // effect.
    const std::vector<uint8_t> full = build_series_image(terms, 0.0, 1.0, &all);
    const double limit = argc > 5 ? std::atof(argv[5]) : DEFAULT_TRUNCATION_AU;
    const std::vector<uint8_t> cut = build_series_image(terms, limit, TRUNCATION_HORIZON, &kept);
    double worst = 0.0;
    long contacts = 0, unmatched = 0;
    std::vector<event_record> a(512), b(512);
    for (int w = 0; w < windows; ++w) {
        // The first and last windows start at the two end years. With the defaults the windows lie
        // 800 / 40 = 20 years apart, so w = 1 gives 1620; a single window takes first_year.
        const double year = first_year + (last_year - first_year) * w / (windows > 1 ? windows - 1 : 1);
        const double start = J2000 + (year - 2000.0) * 365.25;
        for (int16_t s = 1; s <= 4; ++s)
            for (int16_t viewpoint : {VIEWPOINT_SUN, VIEWPOINT_EARTH}) {
                const int32_t na = find_events(full.data(), s, start, start + 30.0, viewpoint, a.data(), 512).count;
                const int32_t nb = find_events(cut.data(), s, start, start + 30.0, viewpoint, b.data(), 512).count;
                // Contacts pair up by position, so one extra contact, say at a window's edge,
                // would pair the later ones wrongly. Such a search is left out of the shift and
                // counted once.
                if (na != nb) {
                    ++unmatched;
                    continue;
                }
                for (int32_t k = 0; k < na; ++k) {
                    // Days to seconds: a shift of 0.00001 day is 0.864 s.
                    worst = std::fmax(worst, std::fabs(a[k].jd - b[k].jd) * 86400.0);
                    ++contacts;
                }
            }
    }
    std::printf(
        "%d of %d terms; %ld contacts in %d windows from %.0f to %.0f: largest shift %.3f s; "
        "%ld searches with a different count\n",
        kept, all, contacts, windows, first_year, last_year, worst, unmatched);
    return 0;
}
