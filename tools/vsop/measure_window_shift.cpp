// How far a contact moves with the window's start: the search lays its samples from the
// start, so the same event is found a little differently from another start. For windows
// spread over 1900-2100, the searches run from ten starts a tenth of a sample step apart;
// contacts matched in order, the largest spread per satellite printed in seconds.
//   measure_window_shift vsop.bin
#include <cmath>
#include <cstdio>
#include <vector>

#include "constants.h"
#include "satellite_table.h"
#include "search.h"
#include "series_argument.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: measure_window_shift vsop.bin\n");
        return 2;
    }
    series_image loaded;
    if (!load_series_argument(argv[1], &loaded)) return 1;
    const std::vector<uint8_t>& image = loaded.bytes;
    for (int16_t s = 1; s <= SATELLITE_COUNT; ++s) {
        const double step = SEARCH_STEP_DEG / MEAN_DAILY_MOTION[s];
        double worst = 0.0;
        for (int w = 0; w < 20; ++w) {
            const double start = J2000 + (w - 10) * 3652.5;
            for (int16_t viewpoint : {VIEWPOINT_SUN, VIEWPOINT_EARTH}) {
                std::vector<std::vector<event_record>> runs;
                for (int k = 0; k < 10; ++k) {
                    std::vector<event_record> out(200);
                    const double from = start - step * k / 10.0;
                    const search_result r =
                        find_events(image.data(), s, from, start + 40.0, viewpoint, out.data(), 200);
                    out.resize(r.count);
                    // The events of days 2 to 38, present from every start.
                    std::vector<event_record> kept;
                    for (const event_record& e : out)
                        if (e.jd > start + 2.0 && e.jd < start + 38.0) kept.push_back(e);
                    runs.push_back(kept);
                }
                for (const auto& run : runs) {
                    if (run.size() != runs[0].size()) continue;
                    for (size_t n = 0; n < run.size(); ++n)
                        worst = std::fmax(worst, std::fabs(run[n].jd - runs[0][n].jd) * SECONDS_PER_DAY);
                }
            }
        }
        std::printf("satellite %d: contacts move by up to %.0f s with the window's start\n", s, worst);
    }
    return 0;
}
