// SHA-1 (FIPS 180-4) of a text, as 40 lower-case hexadecimal digits: the hash with which a
// leap-seconds.list guards its data (its "#h" line).
#pragma once

#include <string>

std::string sha1_hex(const std::string& bytes);
