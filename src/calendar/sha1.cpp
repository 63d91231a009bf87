#include "sha1.h"

#include <cstdint>
#include <cstdio>

namespace {

// The initial hash value (FIPS 180-4, 5.3.1) and the round constants (4.2.1).
constexpr uint32_t H0[5] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};
constexpr uint32_t K[4] = {0x5a827999, 0x6ed9eba1, 0x8f1bbcdc, 0xca62c1d6};

constexpr uint32_t rotate_left(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void compress(uint32_t h[5], const uint8_t block[64]) {
    uint32_t w[80];
    for (int t = 0; t < 16; ++t)
        w[t] = static_cast<uint32_t>(block[4 * t]) << 24 | static_cast<uint32_t>(block[4 * t + 1]) << 16 |
            static_cast<uint32_t>(block[4 * t + 2]) << 8 | block[4 * t + 3];
    for (int t = 16; t < 80; ++t) w[t] = rotate_left(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int t = 0; t < 80; ++t) {
        const uint32_t f = t < 20 ? (b & c) ^ (~b & d) : t < 40 ? b ^ c ^ d : t < 60 ? (b & c) ^ (b & d) ^ (c & d)
                                                                                     : b ^ c ^ d;
        const uint32_t temp = rotate_left(a, 5) + f + e + K[t / 20] + w[t];
        e = d;
        d = c;
        c = rotate_left(b, 30);
        b = a;
        a = temp;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
}

}  // namespace

std::string sha1_hex(const std::string& text) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const size_t size = text.size();
    uint32_t h[5];
    for (int k = 0; k < 5; ++k) h[k] = H0[k];
    size_t at = 0;
    for (; at + 64 <= size; at += 64) compress(h, bytes + at);
    // The last block(s): the rest, a 1 bit, zeros, and the length in bits.
    uint8_t tail[128] = {};
    const size_t rest = size - at;
    for (size_t k = 0; k < rest; ++k) tail[k] = bytes[at + k];
    tail[rest] = 0x80;
    const size_t tail_size = rest < 56 ? 64 : 128;
    const uint64_t bits = static_cast<uint64_t>(size) * 8;
    for (int k = 0; k < 8; ++k) tail[tail_size - 1 - k] = static_cast<uint8_t>(bits >> (8 * k));
    compress(h, tail);
    if (tail_size == 128) compress(h, tail + 64);
    char hex[41];
    for (int k = 0; k < 5; ++k) std::snprintf(hex + 8 * k, 9, "%08x", h[k]);
    return std::string(hex, 40);
}
