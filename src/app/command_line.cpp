#include "command_line.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "date.h"
#include "delta_t.h"
#include "messages.h"
#include "output_table.h"

namespace {

bool starts_with_word(const char* p, const char* word) {
    for (; *word; ++p, ++word)
        if (std::tolower(static_cast<unsigned char>(*p)) != *word) return false;
    return true;
}

// Reads up to max_count comma-separated decimal numbers that fill the whole text. Returns
// the count read, or -1 when the text is not such a list or a number is not finite.
int read_number_list(const char* text, double* values, int max_count) {
    int count = 0;
    const char* p = text;
    while (count < max_count) {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        if (end == p || !std::isfinite(v)) return -1;
        values[count++] = v;
        if (*end == '\0') return count;
        if (*end != ',') return -1;
        p = end + 1;
    }
    return -1;
}

bool read_site(const char* text, observer_site* site) {
    double v[3] = {0.0, 0.0, 0.0};
    const int n = read_number_list(text, v, 3);
    if (n < 2 || std::fabs(v[0]) > 90.0 || std::fabs(v[1]) > 180.0 || v[2] < -500.0 || v[2] > 10000.0) {
        std::printf(MSG_SITE_FORM, text);
        return false;
    }
    site->latitude_deg = v[0];
    site->longitude_deg = v[1];
    site->height_m = v[2];
    return true;
}

bool read_limits(const char* text, observer_site* site) {
    double v[2];
    if (read_number_list(text, v, 2) != 2 || std::fabs(v[0]) > 90.0 || std::fabs(v[1]) > 90.0) {
        std::printf(MSG_LIMITS_FORM, text);
        return false;
    }
    site->jupiter_min_deg = v[0];
    site->sun_max_deg = v[1];
    return true;
}

bool read_field(const char* text, int64_t low, int64_t high, int64_t* value) {
    if (read_integer(text, low, high, value)) return true;
    std::printf(MSG_NUMBER_RANGE, text);
    return false;
}

// Julian Day of 0h on 1 January of a Gregorian year.
double year_start_jd(int32_t year) { return dmy_to_day(1, 1, year, CALENDAR_GREGORIAN) - 0.5; }

}  // namespace

double read_day_value(const char* text) {
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    if (starts_with_word(p, "inf") || starts_with_word(p, "nan")) {
        const double v = starts_with_word(p, "nan") ? NAN : INFINITY;
        return *start == '-' ? -v : v;
    }
    const char* digits = p;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    if (*p == '.') {
        ++p;
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    }
    if (p == digits || (p == digits + 1 && *digits == '.')) return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        if (std::isdigit(static_cast<unsigned char>(*q))) {
            while (std::isdigit(static_cast<unsigned char>(*q))) ++q;
            p = q;
        }
    }
    // Only the decimal text found above is converted (no hexadecimal forms).
    const std::string number(start, p);
    return std::strtod(number.c_str(), nullptr);
}

bool read_integer(const char* text, int64_t low, int64_t high, int64_t* value) {
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t magnitude = 0;
    bool too_large = false;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        if (magnitude > (int64_t{1} << 40)) {
            too_large = true;  // far beyond every field; keep reading the digits
            continue;
        }
        magnitude = magnitude * 10 + (*p - '0');
    }
    const int64_t v = negative ? -magnitude : magnitude;
    if (too_large || v < low || v > high) return false;
    *value = v;
    return true;
}

bool read_command_line(int argc, char** argv, run_options* options) {
    int64_t v = 0;
    options->day = read_day_value(argv[1]);
    if (!read_field(argv[2], INT16_MIN, INT16_MAX, &v)) return false;
    options->month = static_cast<int16_t>(v);
    if (!read_field(argv[3], INT32_MIN, INT32_MAX, &v)) return false;
    options->year = static_cast<int32_t>(v);

    for (int k = 1; k < argc; ++k) {
        const char* arg = argv[k];
        if (arg[0] != '-') continue;
        const char* value = arg + 2;
        switch (std::tolower(static_cast<unsigned char>(arg[1]))) {
        case 'd':
            if (!read_field(value, INT16_MIN, INT16_MAX, &v)) return false;
            options->span_days = static_cast<int16_t>(v);
            break;
        case 's':
            if (!read_field(value, INT16_MIN, INT16_MAX, &v)) return false;
            options->satellite_mask = static_cast<int16_t>(v);
            break;
        case 'j':
            options->calendar = CALENDAR_JULIAN;
            break;
        case 'q':
            options->quiet = 1;
            break;
        case 'u':
            options->clock.universal_time = 1;
            break;
        case 'p':
            options->precise = 1;
            break;
        case 'l':
            if (!read_site(value, &options->site)) return false;
            options->site_given = 1;
            break;
        case 'a':
            if (!read_limits(value, &options->site)) return false;
            break;
        case 'z': {
            const double zone = read_day_value(value);
            if (!(std::fabs(zone) <= MAX_ZONE_HOURS)) {
                std::printf(MSG_ZONE_RANGE, value);
                return false;
            }
            options->clock.zone_hours = zone;
            options->clock.zone_given = 1;
            options->clock.universal_time = 1;
            break;
        }
        default:
            if (output_for_letter(arg[1])) options->files.push_back({output_for_letter(arg[1])->letter, value});
            break;  // other letters are ignored
        }
    }
    return true;
}

bool compute_window(const run_options& options, double* start_jd, double* end_jd, double* shown_start) {
    if (!std::isfinite(options.day)) {
        std::printf("%s", MSG_DAY_NOT_FINITE);
        return false;
    }
    // Years far outside the range are refused before any day arithmetic, which is 32-bit.
    if (options.year < FIRST_SUPPORTED_YEAR - 1 || options.year > LAST_SUPPORTED_YEAR + 1) {
        std::printf("%s", MSG_YEARS_RANGE);
        return false;
    }
    const int32_t day_number = dmy_to_day(0, options.month, options.year, options.calendar);
    const double as_read = (options.day + day_number) - 0.5;
    double start = as_read;
    if (options.clock.universal_time) {
        const double ut = as_read - options.clock.zone_hours / 24.0;
        start = ut + delta_t_days(ut);
    }
    const double end = start + options.span_days;
    const double low = year_start_jd(FIRST_SUPPORTED_YEAR);
    const double high = year_start_jd(LAST_SUPPORTED_YEAR + 1);
    if (!(start >= low && start <= high && end >= low && end <= high)) {
        std::printf("%s", MSG_YEARS_RANGE);
        return false;
    }
    *start_jd = start;
    *end_jd = end;
    *shown_start = as_read;
    return true;
}
