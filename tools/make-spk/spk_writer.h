// The writing of an SPK of type-2 segments (Chebyshev positions), little-endian: the layout
// that the program's reader (src/spk) and NAIF's own read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "status.h"

// One segment: the body relative to its centre over first_et .. last_et (s past J2000
// TDB), in record_count records of interval s from init, each MID, RADIUS and the
// coefficients of x, y and z (coefficients each, km), laid end to end in records.
struct spk_writer_segment {
    int32_t target = 0, centre = 0, frame = 1;  // frame 1: J2000 (the ICRF)
    double first_et = 0.0, last_et = 0.0;
    double init = 0.0, interval = 0.0;  // s
    int32_t coefficients = 0;           // degree + 1
    std::vector<double> records;        // record_count * (2 + 3 * coefficients)
    std::string name;                   // up to 40 characters, in the name record
};

// The bytes of a file holding the segments in the order given (the later taking precedence
// where two cover an instant), its internal name (up to 60 characters) in the file record.
std::vector<uint8_t> spk_file_bytes(const std::vector<spk_writer_segment>& segments, const std::string& internal_name);

// Writes bytes to path through a file beside it, renamed into place when complete, so
// that a reader sees the old file or the new one whole. file_failed naming the file when
// it cannot.
status write_replacing(const std::string& path, const std::vector<uint8_t>& bytes);
