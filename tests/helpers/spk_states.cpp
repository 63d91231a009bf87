// The states the program's SPK reader gives, for a test against an independent reader.
//   spk_states FILE.bsp TARGET CENTRE < instants
// reads one JD TDB a line and writes "jd x y z vx vy vz" (km, km/s) a line, each number
// to 17 digits; a refusal is written to standard error and ends the run with status 1.
#include <cstdio>
#include <cstdlib>

#include "spk.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: spk_states FILE.bsp TARGET CENTRE < instants\n");
        return 2;
    }
    spk_file file;
    const status opened = spk_open_path(argv[1], &file);
    if (!opened.ok()) {
        std::fprintf(stderr, "%s\n", opened.reason.c_str());
        return 1;
    }
    const int32_t target = std::atoi(argv[2]), centre = std::atoi(argv[3]);
    double jd = 0.0;
    while (std::scanf("%lf", &jd) == 1) {
        double pos[3], vel[3];
        const status st = spk_state(file, target, centre, jd, pos, vel);
        if (!st.ok()) {
            std::fprintf(stderr, "%s\n", st.reason.c_str());
            return 1;
        }
        std::printf("%.17g %.17g %.17g %.17g %.17g %.17g %.17g\n", jd, pos[0], pos[1], pos[2], vel[0], vel[1], vel[2]);
    }
    return 0;
}
