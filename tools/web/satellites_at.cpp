// The satellites' places at instants of TT, from the native library (for the browser
// build's tests, which compare its pictures and its module with these): one JSON line per
// instant, as satphen_web_satellites gives it.
//   satellites_at VSOP_BIN JD_TT...
#include <cstdio>
#include <cstdlib>

#include "satphen/satphen.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: satellites_at VSOP_BIN JD_TT...\n");
        return 2;
    }
    satphen::status state;
    const auto eph = satphen::ephemeris::open({argv[1], false, "", "", ""}, &state);
    if (!eph) {
        std::fprintf(stderr, "satellites_at: %s\n", state.reason.c_str());
        return 1;
    }
    for (int k = 2; k < argc; ++k) {
        const double jd = std::strtod(argv[k], nullptr);
        const satphen::satellites_result r = satphen::satellites_at(*eph, jd);
        if (!r.state.ok()) {
            std::fprintf(stderr, "satellites_at: %s\n", r.state.reason.c_str());
            return 1;
        }
        std::printf("{\"jd_tt\": %.17g, \"jupiter_radius_arcsec\": %.17g, \"polar_ratio\": %.17g, "
                    "\"pole_angle_deg\": %.17g, \"satellites\": [",
                    jd, r.jupiter_radius_arcsec, r.polar_ratio, r.pole_angle_deg);
        for (const satphen::satellite_place& p : r.satellites)
            std::printf("%s{\"satellite\": %d, \"x_radii\": %.17g, \"y_radii\": %.17g, \"on_disk\": %s, \"occulted\": %s, "
                        "\"eclipsed\": %s, \"shadow_on_disk\": %s}",
                        p.satellite > 1 ? ", " : "", p.satellite, p.x_radii, p.y_radii, p.on_disk ? "true" : "false",
                        p.occulted ? "true" : "false", p.eclipsed ? "true" : "false",
                        p.shadow_on_disk ? "true" : "false");
        std::printf("]}\n");
    }
    return 0;
}
