// The event record: one timed contact of a satellite with Jupiter's outline or shadow.
#pragma once

#include <cstdint>

struct event_record {
    double jd;          // Julian Day (TT) of the contact
    int16_t satellite;  // 1 Io, 2 Europa, 3 Ganymede, 4 Callisto
    int16_t flags;      // bits 0-1 kind, EVENT_START, EVENT_HIDDEN; bits 4-15 zero
};

// Kinds, bits 0-1 of flags. Bit 1 is set for the kinds seen from the Sun, bit 0 when the
// satellite or its shadow passes in front of the disk.
constexpr int16_t EVENT_OCCULTATION = 0;
constexpr int16_t EVENT_TRANSIT = 1;
constexpr int16_t EVENT_ECLIPSE = 2;
constexpr int16_t EVENT_SHADOW_TRANSIT = 3;
constexpr int16_t EVENT_KIND_MASK = 3;
constexpr int16_t EVENT_FROM_SUN = 2;  // the kind bit of the Sun's kinds
constexpr int16_t EVENT_IN_FRONT = 1;  // the kind bit of the kinds in front of the disk
constexpr int16_t EVENT_START = 4;     // set on the start contact of an event
constexpr int16_t EVENT_HIDDEN = 8;    // the contact cannot be seen

constexpr int16_t event_kind(const event_record& r) { return static_cast<int16_t>(r.flags & EVENT_KIND_MASK); }
constexpr bool is_start(const event_record& r) { return (r.flags & EVENT_START) != 0; }
constexpr bool is_hidden(const event_record& r) { return (r.flags & EVENT_HIDDEN) != 0; }
// Transits and shadow transits: the satellite or its shadow in front of the disk.
constexpr bool in_front_of_disk(int16_t kind) { return (kind & EVENT_IN_FRONT) != 0; }
// Eclipses and shadow transits: found from the Sun.
constexpr bool seen_from_sun(int16_t kind) { return (kind & EVENT_FROM_SUN) != 0; }
// The kind from the Sun that corresponds to a kind from the Earth (occultation to eclipse,
// transit to shadow transit).
constexpr int16_t sun_kind(int16_t earth_kind) { return static_cast<int16_t>(earth_kind | EVENT_FROM_SUN); }

// "Occ", "Tra", "Ecl", "Sha", indexed by kind.
constexpr const char* EVENT_KIND_NAMES[4] = {"Occ", "Tra", "Ecl", "Sha"};
