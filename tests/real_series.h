// The vsop.bin of the build, loaded once for the tests that need the real series.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

inline const std::vector<uint8_t>& real_series_image() {
    static const std::vector<uint8_t> image = [] {
        std::ifstream in(SATPHEN_VSOP_BIN, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }();
    return image;
}
