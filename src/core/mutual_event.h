// A mutual event of two Galilean satellites: one passes in front of the other as seen from
// the observer (an occultation), or its shadow falls on the other (an eclipse).
#pragma once

#include <cmath>
#include <cstdint>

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
    double separation_km;  // at maximum: of the centres seen from the observer, at the passive's
                           // distance; for an eclipse, of its centre from the shadow's axis
    double fraction;       // at maximum: of the passive's disk hidden, or in the umbra
    double drop;           // at maximum: the fall in flux (of the pair's light, or the passive's)
    bool hidden;           // at maximum the passive is behind Jupiter or in its shadow
    bool reported;         // listed: inside the window, deep enough, seen, seen from the site
};

// A close approach of two satellites in projection, found on the program's own theory: the
// candidate that precise mode refines into a mutual event. kind MUTUAL_OCCULTATION (seen
// from the Earth; active the nearer) or MUTUAL_ECLIPSE (seen from the Sun; active the one
// nearer the Sun), near jd (TT, as observed from the Earth).
struct mutual_candidate {
    int16_t kind, active, passive;
    double jd;
};

// A flux drop as a fall in magnitude.
inline double magnitude_drop(double drop) { return drop < 1.0 ? -2.5 * std::log10(1.0 - drop) : 99.0; }
