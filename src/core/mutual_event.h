// A mutual event of two Galilean satellites: one passes in front of the other as seen from
// the observer (an occultation), or its shadow falls on the other (an eclipse).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr int16_t MUTUAL_OCCULTATION = 0;
constexpr int16_t MUTUAL_ECLIPSE = 1;

// How deep it goes at its maximum.
constexpr int16_t MUTUAL_PARTIAL = 0;
constexpr int16_t MUTUAL_ANNULAR = 1;  // the occulting disk, or the shadow's core, inside the other's disk
constexpr int16_t MUTUAL_TOTAL = 2;
constexpr int16_t MUTUAL_PENUMBRAL = 3;  // an eclipse whose umbra misses the disk

constexpr const char* MUTUAL_KIND_WORDS[2] = {"occ", "ecl"};
constexpr const char* MUTUAL_KIND_VERBS[2] = {"occults", "eclipses"};
constexpr const char* MUTUAL_TYPE_WORDS[4] = {"partial", "annular", "total", "penumbral"};

// The campaigns' letters (IMCCE): O occults, E eclipses; P partial, A annular, T total,
// B penumbral only, G grazing: a partial event whose drop is below 0.1 (IMCCE, PHEMU
// technical note 8).
constexpr char MUTUAL_KIND_LETTERS[2] = {'O', 'E'};
constexpr char MUTUAL_TYPE_LETTERS[4] = {'P', 'A', 'T', 'B'};
constexpr double MUTUAL_GRAZING_DROP = 0.1;

// Why a mutual event found in the window, deep enough, is not listed.
constexpr int16_t MUTUAL_LISTED = 0;
constexpr int16_t MUTUAL_BEHIND_JUPITER = 1;  // the passive behind Jupiter or in its shadow at maximum
constexpr int16_t MUTUAL_IN_DAYLIGHT = 2;     // with a site: the Sun up at maximum
constexpr int16_t MUTUAL_JUPITER_DOWN = 3;    // with a site: Jupiter below the limit at maximum
constexpr const char* MUTUAL_LEFT_OUT_WORDS[4] = {"", "behind_jupiter", "daylight", "jupiter_down"};

struct mutual_event {
    int16_t kind;     // MUTUAL_OCCULTATION or MUTUAL_ECLIPSE
    int16_t active;   // the satellite in front, or whose shadow falls (1..4)
    int16_t passive;  // the satellite hidden or eclipsed (1..4)
    int16_t type;     // MUTUAL_PARTIAL .. MUTUAL_PENUMBRAL
    // Instants (TT) as observed: first contact, maximum (smallest separation), last
    // contact. For an eclipse, first and last contact are the umbra's (the penumbra's for
    // a penumbral one), and the penumbra's contacts are given as well.
    double start, maximum, end;
    double penumbra_start, penumbra_end;
    double photometric_minimum;  // the instant of least light by the law of the passive's disk
    double separation_km;  // at maximum: of the centres seen from the observer, at the passive's
                           // distance; for an eclipse, of its centre from the shadow's axis
    double fraction;       // at maximum: of the passive's disk covered, or in the umbra
    double drop;           // at the photometric minimum: the fall in flux (of the pair's light, or the passive's)
    bool hidden;           // at maximum the passive is behind Jupiter or in its shadow
    bool reported;         // listed: inside the window, deep enough, seen, seen from the site
    // At maximum: the part of the passive's diameter covered along the line of the centres
    // (by the occulting disk, or the umbra), the separation over the sum of the radii (the
    // umbra's for an eclipse), the passive's distance from the observer and its apparent
    // distance from Jupiter's centre in equatorial radii.
    double diameter_covered;
    double impact;
    double distance_km;
    double jupiter_distance_radii;
    int16_t left_out;  // MUTUAL_LISTED .. MUTUAL_JUPITER_DOWN (set by the run)
    double jupiter_altitude_deg, sun_altitude_deg;  // with a site: at maximum (set by the run)
};

// The type as the campaigns give it: grazing for a partial event whose drop, as the listing
// prints it (to the hundredth), is below MUTUAL_GRAZING_DROP.
inline bool mutual_grazing(const mutual_event& e) {
    return e.type == MUTUAL_PARTIAL && std::round(e.drop * 100.0) < MUTUAL_GRAZING_DROP * 100.0 - 0.5;
}
inline const char* mutual_type_word(const mutual_event& e) {
    return mutual_grazing(e) ? "grazing" : MUTUAL_TYPE_WORDS[e.type];
}

// The campaigns' code of an event, "2O1P": the active satellite, O or E, the passive, the
// type's letter. code holds at least 5 characters and the end.
inline void mutual_code(const mutual_event& e, char code[8]) {
    code[0] = static_cast<char>('0' + e.active);
    code[1] = MUTUAL_KIND_LETTERS[e.kind];
    code[2] = static_cast<char>('0' + e.passive);
    code[3] = mutual_grazing(e) ? 'G' : MUTUAL_TYPE_LETTERS[e.type];
    code[4] = 0;
}

// One sample of a mutual event's light curve (geometry/mutual_light.h has the model): at
// jd (TT), the light relative to the light outside the event, normalised as the listed drop
// is (the pair's for an occultation, the eclipsed satellite's for an eclipse), and the
// pair's light on the same scale.
struct light_sample {
    double jd;
    double flux;
    double pair_flux;
};

// A close approach of two satellites in projection, found on the program's own theory: the
// candidate that precise mode refines into a mutual event. kind MUTUAL_OCCULTATION (seen
// from the Earth; active the nearer) or MUTUAL_ECLIPSE (seen from the Sun; active the one
// nearer the Sun), near jd (TT, as observed from the Earth).
struct mutual_candidate {
    int16_t kind, active, passive;
    double jd;
};

// The laws of reflectance for the passive satellite's disk at the real solar phase angle
// (radiance as a function of mu0, the cosine of the Sun's incidence, and mu, of the
// emergence toward the observer):
//   uniform          the disk of even brightness of the phase-free model (above)
//   lambert          mu0: a perfectly diffusing surface (J. H. Lambert, Photometria, 1760)
//   lommel-seeliger  mu0 / (mu0 + mu): single scattering in a dark regolith (Seeliger 1888;
//                    Hapke, J. Geophys. Res. 86, 3039, 1981, eq. 16 at zero opposition surge)
//   minnaert         mu0^k mu^(k - 1): M. Minnaert, Astrophys. J. 93, 403 (1941); k = 1 is
//                    Lambert's law, k = 0.5 is close to Lommel-Seeliger's at small phase
enum class reflectance : int16_t { uniform, lambert, lommel_seeliger, minnaert };
struct photometric_law {
    reflectance kind = reflectance::lommel_seeliger;
    double exponent = 0.5;  // Minnaert's k
};
constexpr const char* REFLECTANCE_NAMES[4] = {"uniform", "lambert", "lommel-seeliger", "minnaert"};

// The law used for a satellite when none is chosen: Lommel-Seeliger for all four. It is
// the single-scattering term of Hapke's theory (above), the law of a dark, rough regolith,
// and it needs no exponent, which would have to be measured for each satellite and
// wavelength. On the eight observed curves of 2009 in the tests it puts the fitted minimum
// within 1.9 s of the campaign coordinator's for seven (Lambert's law within 2.5 s, even
// disks 7.2 s). Minnaert's law is there for the observer who has such an exponent.
inline photometric_law default_photometric_law(int16_t) { return {reflectance::lommel_seeliger, 0.5}; }

// The law as the command line names it ("minnaert:0.6").
inline std::string law_text(const photometric_law& law) {
    std::string t = REFLECTANCE_NAMES[static_cast<int>(law.kind)];
    if (law.kind == reflectance::minnaert) {
        char k[32];
        std::snprintf(k, sizeof k, ":%g", law.exponent);
        t += k;
    }
    return t;
}

// A flux drop as a fall in magnitude.
inline double magnitude_drop(double drop) { return drop < 1.0 ? -2.5 * std::log10(1.0 - drop) : 99.0; }
