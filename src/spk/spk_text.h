// The texts of the reader's messages: a body, a segment, the printable part of a field.
#pragma once

#include <cstdint>
#include <string>

#include "spk.h"

// "segment 3 (Io (501) relative to Jupiter's barycentre (5), type 2)": index from 0, said from 1.
std::string spk_segment_text(const spk_segment& s, int32_t index);

// A field of the file as text, each byte outside printable ASCII shown as '?'.
std::string spk_printable(const uint8_t* p, int64_t n);

// A JD TDB for a message, to 1e-6 day.
std::string spk_jd_text(double jd);
