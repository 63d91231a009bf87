// Fuzz target: the date formatter and the report line over any Julian Day of the
// supported years, with any flags.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "event_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 12) return 0;
    uint64_t bits;
    std::memcpy(&bits, data, 8);
    int16_t satellite, flags;
    std::memcpy(&satellite, data + 8, 2);
    std::memcpy(&flags, data + 10, 2);
    // A Julian Day within the supported years (and the margin day on either side).
    const double low = 990573.5, high = 3912880.5;
    const double jd = low + (high - low) * (static_cast<double>(bits >> 11) / 9007199254740992.0);
    char text[80];
    format_event_time(text, jd);
    if (std::strlen(text) != 22 && std::strlen(text) != 23) __builtin_trap();
    static FILE* sink = std::fopen("/dev/null", "w");
    const event_record record = {jd, satellite, flags};
    print_event(sink, &record, report_clock{});
    report_clock zone;
    zone.universal_time = 1;
    zone.zone_hours = 5.5;
    zone.zone_given = 1;
    print_event(sink, &record, zone);
    return 0;
}
