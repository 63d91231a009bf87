#include "ephemeris.h"

#include <cmath>
#include <cstdio>

#include "constants.h"

namespace ephemeris {

namespace {

// Rectangular equatorial coordinates of the ICRF (without SEFLG_EQUATORIAL the library
// would give ecliptic ones).
constexpr int32 POSITION_FLAGS =
    SEFLG_SWIEPH | SEFLG_BARYCTR | SEFLG_XYZ | SEFLG_EQUATORIAL | SEFLG_J2000 | SEFLG_ICRS | SEFLG_TRUEPOS;

}  // namespace

std::string file_of(int body) {
    if (body < SE_PLMOON_OFFSET) return "sepl_18.se1";
    char name[32];
    std::snprintf(name, sizeof name, "sepm9%d.se1", body - SE_PLMOON_OFFSET);
    return name;
}

vec3 position(session& state, int body, double jd) {
    double xx[6] = {0, 0, 0, 0, 0, 0};
    char error[AS_MAXCH] = "";
    const int32 got = swe_calc(jd, body, POSITION_FLAGS, xx, error);
    // A missing file makes the library fail, or fall back to a coarser theory of its own.
    if ((got < 0 || !(got & SEFLG_SWIEPH) || !std::isfinite(xx[0] + xx[1] + xx[2])) && state.error.empty()) {
        std::string reason = got < 0 && *error ? error : "no position from the file";
        while (!reason.empty() && (reason.back() == ' ' || reason.back() == '\n' || reason.back() == '.'))
            reason.pop_back();
        state.error = file_of(body) + ": " + reason;
    }
    return {xx[0], xx[1], xx[2]};
}

// A body as seen from observer at jd: its place one light time earlier.
vec3 retarded(session& state, int body, double jd, vec3 observer) {
    vec3 p = position(state, body, jd);
    for (int k = 0; k < 3; ++k) p = position(state, body, jd - length(p - observer) / LIGHT_AU_PER_DAY);
    return p;
}

}  // namespace ephemeris
