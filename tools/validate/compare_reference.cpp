// Prints how the program's contacts compare with reference fixtures, per satellite and
// kind, in minutes.
//   compare_reference VSOP.BIN FIXTURE... [--penumbra]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "compare.h"
#include "run_state.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: compare_reference VSOP.BIN FIXTURE... [--penumbra]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> image{std::istreambuf_iterator<char>(in), {}};
    if (image.size() < 290) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    series_buffer = image.data();
    char model = 'c';
    for (int k = 2; k < argc; ++k)
        if (std::strcmp(argv[k], "--penumbra") == 0) model = 'p';
    for (int k = 2; k < argc; ++k) {
        if (argv[k][0] == '-') continue;
        reference_window window;
        if (!read_reference(argv[k], &window)) {
            std::fprintf(stderr, "cannot read %s\n", argv[k]);
            return 1;
        }
        kind_figures figures[4][4];
        compare_with_reference(window, model, figures);
        std::printf("%s (JD %.1f + %.0f days, eclipses: %s)\n%s\n", argv[k], window.start_jd, window.days,
                    model == 'c' ? "cylindrical shadow" : "middle of the penumbra", figures_table(figures).c_str());
    }
    return 0;
}
