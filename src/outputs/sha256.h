// SHA-256 (FIPS 180-4) of a block of bytes, as 64 lower-case hexadecimal digits: the digest
// an export gives of the data files it was made from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

std::string sha256_hex(const uint8_t* bytes, size_t size);
