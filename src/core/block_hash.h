// The frame the SHA family shares (FIPS 180-4, 5.1.1 and 6): the message in blocks of 64
// bytes through a hash's compression, the last block padded with a 1 bit, zeros and the
// message's length in bits (big-endian), the words written as lower-case hexadecimal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The hash of size bytes, by the compression given, from its initial hash value.
//   initial   the WORDS words of the hash's initial value
//   compress  void(uint32_t h[WORDS], const uint8_t block[64])
// Returns 8 * WORDS hexadecimal digits.
template <int WORDS, typename Compress>
std::string block_hash_hex(const uint32_t (&initial)[WORDS], Compress compress, const uint8_t* bytes, size_t size) {
    uint32_t h[WORDS];
    for (int k = 0; k < WORDS; ++k) h[k] = initial[k];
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
    char hex[8 * WORDS + 1];
    for (int k = 0; k < WORDS; ++k) std::snprintf(hex + 8 * k, 9, "%08x", h[k]);
    return std::string(hex, 8 * WORDS);
}
