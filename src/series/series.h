// Planetary series: the layout of vsop.bin and the evaluation of one series.
//
// The file image is read in place. All numbers are little-endian; reals are IEEE 754
// binary64.
//
//   offset 0     series_index: 145 signed 16-bit words
//   offset 290   series_term records, 24 bytes each; term n lies at 290 + 24 n
//
// Word k = (planet - 1) * 18 + coordinate * 6 + power is the number of the first term of
// series (planet, coordinate, power), word k + 1 one past its last term. Planets are
// numbered as in VSOP87 (1 Mercury .. 8 Neptune), coordinates 0 L, 1 B, 2 R, powers 0..5.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t SERIES_IMAGE_SIZE = 60874;  // bytes of vsop.bin that are loaded
constexpr int SERIES_INDEX_WORDS = 145;
constexpr size_t SERIES_INDEX_BYTES = 290;
constexpr size_t SERIES_TERM_BYTES = 24;    // amplitude A, phase B, frequency C: three doubles
constexpr int32_t SERIES_MAX_TERMS = 2524;  // the most terms that end inside the image
constexpr int SERIES_PLANETS = 8;
constexpr int SERIES_COORDINATES = 3;
constexpr int SERIES_POWERS = 6;

// When byte 2 of the image (the low byte of index word 1) holds this value, amplitudes are
// stored in units of 1.0e-8 rad or AU and every result is scaled by 1.0e-8.
constexpr uint8_t SERIES_SCALE_MARKER = 0x26;

// One coordinate of a planet's heliocentric position, summed from the image.
//   series_buffer  the loaded image (read-only; its size is not checked here)
//   planet         1..8; anything else gives 0.0 without reading the buffer
//   coordinate     0 L (rad), 1 B (rad), 2 R (AU); anything else gives 0.0
//   time           Julian centuries of 36525 days from J2000.0 (JD 2451545.0)
//   precision      a term of power a is used when |A| |T|^a exceeds |precision|, T in
//                  Julian millennia; 0.0 uses every term with a nonzero amplitude
// Returns L reduced to [0, 2 pi), or B or R unreduced.
// Reference: P. Bretagnon, G. Francou, Astron. Astrophys. 202, 309 (1988), VSOP87 D.
double evaluate_series(const uint8_t* series_buffer, int16_t planet, int16_t coordinate, double time, double precision);

// The heliocentric position of a planet, all terms summed: its longitude and latitude
// (rad), and the rectangular ecliptic vector (AU) x toward longitude 0, y toward 90 deg, z
// toward the ecliptic's north pole. time as for evaluate_series.
struct planet_place {
    double longitude, latitude;
    double x, y, z;
};
planet_place planet_position(const uint8_t* series_buffer, int16_t planet, double time);

// A number of a term as stored: little-endian IEEE 754 binary64 at p.
double read_series_double(const uint8_t* p);

// Index word k of an image, as stored (little-endian int16).
int16_t series_index_word(const uint8_t* series_buffer, int k);

// Checks an image before use: at least the index was read, word 0 is not negative, the
// words never decrease, word 144 is at most SERIES_MAX_TERMS, and every term the index
// declares lies inside the bytes_read bytes. Returns true when the image can be used.
bool series_image_valid(const uint8_t* series_buffer, size_t bytes_read);

// Checks that a valid image (series_image_valid) holds the planetary series it should:
// every number of every indexed term finite and within the bounds of the VSOP87 series
// (|A| <= SERIES_MAX_AMPLITUDE, or that times 1e8 with the scale marker; |B| <=
// SERIES_MAX_PHASE; |C| <= SERIES_MAX_FREQUENCY), and the Earth's and Jupiter's L, B, R at
// known dates within the tolerances below of the complete VSOP87 D series. A truncation
// of the series that keeps within them passes; a damaged file does not.
bool series_image_plausible(const uint8_t* series_buffer);

constexpr double SERIES_MAX_AMPLITUDE = 1.0e5;  // rad or AU (the largest is 6283.3 rad)
constexpr double SERIES_MAX_PHASE = 7.0;        // rad
constexpr double SERIES_MAX_FREQUENCY = 1.0e6;  // rad per Julian millennium (the largest is 327575)
// At the known dates the truncation of vsop.bin keeps within 8.3e-7 rad and 1.5e-6 AU of
// the complete series, a coarser one of 549 terms within 2.5e-6 rad and 5.4e-6 AU.
constexpr double SERIES_ANGLE_TOLERANCE = 5.0e-6;     // rad, for L and B (1 arcsecond)
constexpr double SERIES_DISTANCE_TOLERANCE = 1.0e-5;  // AU, for R
