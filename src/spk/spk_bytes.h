// The numbers of a DAF's bytes, in the file's byte order whatever the machine's. The
// caller has checked that the bytes read lie inside the file.
#pragma once

#include <cstdint>

#include "bit_cast.h"

constexpr int64_t DAF_RECORD_BYTES = 1024;   // bytes per record
constexpr int64_t DAF_RECORD_DOUBLES = 128;  // doubles per record
constexpr int64_t DAF_DOUBLE_BYTES = 8;      // bytes per double (an address counts doubles)

// The 64 bits at p, the first byte the most significant when big_endian.
inline uint64_t daf_u64(const uint8_t* p, bool big_endian) {
    uint64_t v = 0;
    if (big_endian)
        for (int k = 0; k < 8; ++k) v = (v << 8) | p[k];
    else
        for (int k = 7; k >= 0; --k) v = (v << 8) | p[k];
    return v;
}

inline double daf_double(const uint8_t* p, bool big_endian) { return bit_cast_of<double>(daf_u64(p, big_endian)); }

inline int32_t daf_int(const uint8_t* p, bool big_endian) {
    uint32_t v = 0;
    if (big_endian)
        for (int k = 0; k < 4; ++k) v = (v << 8) | p[k];
    else
        for (int k = 3; k >= 0; --k) v = (v << 8) | p[k];
    return bit_cast_of<int32_t>(v);
}
