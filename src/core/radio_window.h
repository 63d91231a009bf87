// Jupiter's decametric radio emission: the source regions a listener's planner uses, as
// boxes in (System III central meridian longitude, Io's phase), and the windows of a run
// in which the geometry lies in one of them.
#pragma once

#include <string>
#include <vector>

// One source region: a box of CML III from cml_from to cml_to and of Io's phase from
// phase_from to phase_to, degrees in [0, 360]; a range whose start is above its end wraps
// through 360 (Io-C's 300 to 20). A range from 0 to 360 is the whole circle.
struct radio_region {
    std::string name;  // "Io-A"
    double cml_from, cml_to;
    double phase_from, phase_to;
};

// The regions of a run and where they come from (the file's first comment lines).
struct radio_sources {
    std::vector<radio_region> regions;
    std::string path;    // the file read; empty for the built-in table
    std::string source;  // the citation, as the file gives it
};

// The geometry at one instant, degrees in [0, 360).
struct radio_geometry {
    double cml3;       // System III (1965) longitude of the central meridian, light-time corrected
    double io_phase;   // Io's phase from superior geocentric conjunction, in its direction of motion
    double europa_phase, ganymede_phase;
};

// One window: an interval of the run in which (CML III, Io's phase) lies in a region.
// With a site the interval is cut to Jupiter above the site's limit, and says when the Sun
// is above the horizon in it.
struct radio_window {
    int region;               // index into the run's regions
    double start, end;        // TT
    radio_geometry at_start, at_end;
    bool reported = true;     // inside the window (and Jupiter up at the site)
    // With a site: Jupiter's altitude at the ends, and the part of the window with the Sun
    // above the horizon (sun_from == sun_to: none; a window may begin or end in daylight).
    double jupiter_start_deg = 0.0, jupiter_end_deg = 0.0;
    double sun_start_deg = 0.0, sun_end_deg = 0.0;
    double sun_from = 0.0, sun_to = 0.0;
    bool sun_up() const { return sun_to > sun_from; }
};
