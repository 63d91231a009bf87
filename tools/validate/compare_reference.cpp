// Prints how the program's contacts compare with reference fixtures, per satellite and
// kind, in minutes.
//   compare_reference VSOP.BIN FIXTURE... [--penumbra] [--program SATPHEN] [--strict]
// Without --program the search is run through the library, to the fraction of a second;
// with it the built program is run over each fixture's window and its listing (to the
// minute) is compared. --strict: exit status 3 when a reference contact is missing (grazes
// aside) or the program has one the reference does not.
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compare.h"
#include "date.h"
#include "event.h"
#include "series_argument.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: compare_reference VSOP.BIN FIXTURE... [--penumbra] [--program SATPHEN] [--strict]\n");
        return 2;
    }
    series_image loaded;
    if (!load_series_argument(argv[1], &loaded)) return 1;
    const std::vector<uint8_t>& image = loaded.bytes;
    char model = 'c';
    const char* program = nullptr;
    bool strict = false, mismatch = false;
    for (int k = 2; k < argc; ++k) {
        if (std::strcmp(argv[k], "--penumbra") == 0) model = 'p';
        if (std::strcmp(argv[k], "--strict") == 0) strict = true;
        if (std::strcmp(argv[k], "--program") == 0 && k + 1 < argc) program = argv[k + 1];
    }
    for (int k = 2; k < argc; ++k) {
        if (argv[k][0] == '-' || (k > 2 && std::strcmp(argv[k - 1], "--program") == 0)) continue;
        reference_window window;
        if (!read_reference(argv[k], &window)) {
            std::fprintf(stderr, "cannot read %s\n", argv[k]);
            return 1;
        }
        kind_figures figures[4][4];
        if (program) {
            int16_t day = 0, month = 0;
            int32_t year = 0;
            day_to_dmy(static_cast<int32_t>(window.start_jd + 0.5), &day, &month, &year, CALENDAR_GREGORIAN);
            char listing[] = "/tmp/satphen_listing_XXXXXX";
            const int fd = mkstemp(listing);
            if (fd < 0) return 1;
            close(fd);
            std::string command = std::string(1, '\'') + program;
            command += "' " + std::to_string(day) + " " + std::to_string(month) + " " + std::to_string(year) + " -d" +
                std::to_string(static_cast<int>(window.days)) + " -q -f" + listing + " >/dev/null";
            std::vector<event_record> contacts;
            if (std::system(command.c_str()) != 0 || !read_listing(listing, &contacts)) {
                std::fprintf(stderr, "cannot run %s\n", program);
                unlink(listing);
                return 1;
            }
            unlink(listing);
            compare_listing(window, model, contacts, figures);
        } else {
            compare_with_reference(image.data(), window, model, figures);
        }
        for (const auto& row : figures)
            for (const kind_figures& f : row)
                if (f.missing > f.missing_grazes || f.extra > 0) mismatch = true;
        std::printf("%s (JD %.1f + %.0f days, eclipses: %s, %s)\n%s\n", argv[k], window.start_jd, window.days,
                    model == 'c' ? "cylindrical shadow" : "middle of the penumbra",
                    program ? "the program's listing, to the minute" : "the search, unrounded",
                    figures_table(figures).c_str());
    }
    return strict && mismatch ? 3 : 0;
}
