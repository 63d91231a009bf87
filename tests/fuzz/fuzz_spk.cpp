// Fuzz target: the SPK reader on any bytes. A file is refused with a reason that names it,
// or opened; then every segment's body is asked for at its segment's ends and middle,
// relative to its centre, to the barycentre and to another body, and for the span that
// covers it: each answer is a state or a refusal with a reason, and nothing is read
// outside the bytes (the sanitizers watch an exact-size copy).
#include <cstdint>
#include <string>
#include <vector>

#include "spk.h"

namespace {

void check(const status& st) {
    if (!st.ok() && st.reason.rfind("fuzz.bsp: ", 0) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    spk_file file;
    const status opened = spk_open_bytes(std::move(bytes), "fuzz.bsp", &file);
    check(opened);
    if (!opened.ok()) return 0;
    if (file.segments.empty()) __builtin_trap();
    const size_t asked = file.segments.size() < 32 ? file.segments.size() : 32;
    for (size_t k = 0; k < asked; ++k) {
        const spk_segment& s = file.segments[k];
        const int32_t other = file.segments[(k + 1) % file.segments.size()].target;
        for (double et : {s.first_et, s.last_et, 0.5 * (s.first_et + s.last_et)}) {
            const double jd = 2451545.0 + et / 86400.0;
            double pos[3], vel[3];
            check(spk_state(file, s.target, s.centre, jd, pos, vel));
            check(spk_barycentric(file, s.target, jd, pos, nullptr));
            check(spk_state_au(file, s.target, other, jd, pos, vel));
        }
        const spk_span span = spk_coverage(file, s.target, other);
        check(span.state);
    }
    return 0;
}
