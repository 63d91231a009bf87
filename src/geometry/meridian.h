// Jupiter's central meridian seen from the Earth, from the planetary series.
#pragma once

#include <cstdint>

// The System II longitude of Jupiter's central meridian seen from the Earth's centre at jd
// (TT), degrees in [0, 360): the sub-Earth point of the planet as it was one light time
// earlier (its place and its rotation taken then), geometric (the centre of the disk, not
// of its lit part), with the IAU pole and System II of jupiter_rotation.h.
double central_meridian(const uint8_t* series_buffer, double jd);
