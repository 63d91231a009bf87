#include "spk_text.h"

#include <cstdio>

namespace {

// The bodies the program names, by NAIF code.
struct body_name {
    int32_t code;
    const char* name;
};
constexpr body_name BODY_NAMES[] = {
    {0, "the solar system barycentre"},
    {3, "the Earth-Moon barycentre"},
    {5, "Jupiter's barycentre"},
    {10, "the Sun"},
    {399, "the Earth"},
    {301, "the Moon"},
    {501, "Io"},
    {502, "Europa"},
    {503, "Ganymede"},
    {504, "Callisto"},
    {599, "Jupiter"},
};

}  // namespace

std::string spk_body_name(int32_t body) {
    char text[96];
    for (const body_name& b : BODY_NAMES)
        if (b.code == body) {
            std::snprintf(text, sizeof text, "%s (%d)", b.name, body);
            return text;
        }
    std::snprintf(text, sizeof text, "body %d", body);
    return text;
}

std::string spk_segment_text(const spk_segment& s, int32_t index) {
    char text[64];
    std::snprintf(text, sizeof text, "segment %d (", index + 1);
    std::string out = text;
    out += spk_body_name(s.target) + " relative to " + spk_body_name(s.centre);
    std::snprintf(text, sizeof text, ", type %d)", s.type);
    return out + text;
}

std::string spk_printable(const uint8_t* p, int64_t n) {
    std::string out;
    for (int64_t k = 0; k < n; ++k) out += p[k] >= 32 && p[k] < 127 ? static_cast<char>(p[k]) : '?';
    return out;
}

std::string spk_jd_text(double jd) {
    char text[48];
    std::snprintf(text, sizeof text, "JD %.6f", jd);
    return text;
}
