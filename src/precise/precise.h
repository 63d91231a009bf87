// Precise mode: contact times refined on JPL-based ephemerides (the Swiss Ephemeris
// library and its planetary-moon files), with the geometry of the almanacs.
//
// Positions are barycentric, ICRF, geometric; light time is applied to each body on its
// own. Jupiter is an oblate spheroid (71492 km by 66854 km) with the IAU pole.
//   occultation     the satellite's centre on the apparent limb;
//   transit         the satellite's centre on the boundary of the part of the disk that is
//                   both seen from the Earth and lit by the Sun;
//   eclipse         the satellite's centre on the middle of the penumbra (the cone from
//                   the Sun's centre tangent to the limb), seen one light time later;
//   shadow transit  the point where the line from the Sun's centre through the satellite
//                   meets Jupiter starts or stops being on the hemisphere facing the
//                   Earth, seen one light time later.
#pragma once

#include <cstdint>
#include <string>

#include "event.h"
#include "mutual_event.h"
#include "observer_site.h"

// Julian Days (TT) that the ephemeris files cover: the planetary file sepl_18.se1 from
// just after 0h on 1 January 1800 (before it the library would fall back to a coarser
// theory of its own), the planetary-moon files to 7 January 2200.
constexpr double PRECISE_FIRST_JD = 2378497.0;  // 1 January 1800, 12h
constexpr double PRECISE_LAST_JD = 2524599.5;   // 7 January 2200, 0h

// Whether this build has precise mode. When not, precise_open refuses and the other
// functions are never called.
bool precise_built();

// Points the library at its ephemeris folder (SE_EPHE_PATH when set, else the folder the
// build found) and checks that every file answers: the Sun and the Earth, Jupiter's centre
// and the four satellites on their orbits, at dates across the span. false, with the
// reason naming the file, when not.
bool precise_open(std::string* error);

// The outline radius (satellite units) of the search that gives precise mode its
// candidates: wide enough that the near misses of the default model are among them, so
// that an event of the real geometry that the default model misses is still found. The
// default model is off by up to 10 minutes of Callisto's motion (0.07 radius) and its
// outline by up to 0.07 radius at the poles.
constexpr double PRECISE_CANDIDATE_RADIUS = 1.15;

// Refines the start/end pairs of one satellite's records in place (kinds as written by the
// search) and drops the candidates whose refined geometry shows no crossing. Returns the
// number of records kept; *grazes grows by the events dropped that the default model had
// (within_outline[pair] set; every dropped one when within_outline is null). Returns -1,
// with *error naming the file, when an ephemeris file fails: no position, or a satellite
// off its orbit (a damaged file).
int32_t refine_contacts(event_record* records, int32_t count, int32_t* grazes, std::string* error,
                        const uint8_t* within_outline = nullptr);

// The contact function of a kind at an observation time (TT): negative inside the event,
// zero on its contact, in equatorial radii near the limb. For tests.
double contact_function(int kind, int16_t satellite, double jd_observed);

// The System II longitude of Jupiter's central meridian seen from the Earth's centre at
// jd (TT), degrees in [0, 360): the sub-Earth point of the planet as it was one light time
// earlier (its rotation taken then), geometric. On a failure of the files, *error (when
// still empty) names the file and the value means nothing.
double precise_central_meridian(double jd, std::string* error);

// Mutual events: a candidate of the first pass refined on the files, seen from the Earth's
// centre (site null) or from a site. Returns 1 with *event filled (reported 0) when the
// disks, or for an eclipse the penumbra and the disk, overlap at the smallest separation;
// 0 when they do not; -1, with *error naming the file, when a file fails. Contacts and
// maximum to a millisecond.
int refine_mutual(const mutual_candidate& candidate, const observer_site* site, mutual_event* event,
                  std::string* error);

// For tests: at the observed instant t, the separation (which 0), the contact value (1:
// negative while the disks or the umbra overlap the passive's disk) or the penumbra's (2),
// km at the passive.
double mutual_contact_value(const mutual_candidate& candidate, const observer_site* site, double t, int which);
