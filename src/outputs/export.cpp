// The reported events for other programs (option -e): CSV (RFC 4180) when the file name
// ends in .csv, JSON when it ends in .json. The schema is doc/events.schema.json; the README
// and the manual page describe both forms. The same events as the final listing, in its
// order; numbers are written in the C locale (a point for decimals) whatever the user's.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "constants.h"
#include "date.h"
#include "delta_t.h"
#include "event_line.h"
#include "output_messages.h"
#include "output_table.h"
#include "satellite_table.h"
#include "sha256.h"
#include "time_zone.h"
#include "timeline.h"

namespace {

const char* const KIND_WORDS[4] = {"occultation", "transit", "eclipse", "shadow transit"};

bool ends_with(const char* name, const char* ending) {
    const size_t n = std::strlen(name), e = std::strlen(ending);
    return n >= e && std::strcmp(name + n - e, ending) == 0;
}

// An instant as ISO 8601 to the tenth of a second, "2016-01-01T15:40:12.3", from a Julian
// Day of the same scale. Years outside 0..9999 get a sign and more digits (ISO's expanded
// form, as the supported span needs).
std::string iso_time(double jd) {
    const civil_instant t = rounded_instant(jd, 10.0);
    char text[48];
    const char* year_format = t.year >= 0 && t.year <= 9999 ? "%04d" : "%+05d";
    int n = std::snprintf(text, sizeof text, year_format, static_cast<int>(t.year));
    std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "-%02d-%02dT%02ld:%02ld:%02ld.%ld", t.month, t.day,
                  t.step / 36000, t.step / 600 % 60, t.step / 10 % 60, t.step % 10);
    return text;
}

std::string utc_of(double jd_tt) { return iso_time(universal_time_of(jd_tt)) + "Z"; }

// The listed time without the padding of the listing's columns.
std::string listed_text(double jd, const report_clock& clock) {
    char text[80];
    format_listed_time(text, jd, clock);
    const char* p = text;
    while (*p == ' ') ++p;
    return p;
}

std::string number(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The length of the well-formed UTF-8 sequence at s[at] (RFC 3629: no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0 when the bytes there are not one.
size_t utf8_sequence(const std::string& s, size_t at) {
    const unsigned char b0 = static_cast<unsigned char>(s[at]);
    if (b0 < 0x80) return 1;
    size_t n = 0;
    unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
    if (b0 >= 0xc2 && b0 <= 0xdf) n = 2;
    else if (b0 == 0xe0) n = 3, low = 0xa0;
    else if (b0 >= 0xe1 && b0 <= 0xef) n = 3, high = b0 == 0xed ? 0x9f : 0xbf;
    else if (b0 == 0xf0) n = 4, low = 0x90;
    else if (b0 >= 0xf1 && b0 <= 0xf3) n = 4;
    else if (b0 == 0xf4) n = 4, high = 0x8f;
    else return 0;
    if (at + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const unsigned char b = static_cast<unsigned char>(s[at + k]);
        if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xbf)) return 0;
    }
    return n;
}

// A JSON string (RFC 8259): quotes, backslashes and control characters escaped; UTF-8 as
// it is; every byte that is not part of well-formed UTF-8 (a name in Latin-1, say) written
// as U+FFFD, the replacement character, so that the file is always valid UTF-8.
std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (size_t at = 0; at < s.size();) {
        const char c = s[at];
        const unsigned char u = static_cast<unsigned char>(c);
        const size_t n = utf8_sequence(s, at);
        if (n == 0) {
            out += "\xef\xbf\xbd";
            ++at;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        } else {
            out.append(s, at, n);
        }
        at += n;
    }
    return out + "\"";
}

// A CSV field: quoted when it holds a comma, a quote or a line break (RFC 4180).
std::string csv_field(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// The fields of one reported contact, in the order of the CSV columns.
struct contact_fields {
    std::string values[13];
};

// The last, local, only with -z.
constexpr const char* CSV_COLUMNS[13] = {"type",   "satellite", "name",             "kind",         "contact",
                                         "tt",     "utc",       "jd_tt",            "listed",       "precise",
                                         "jupiter_altitude", "sun_altitude", "local"};
int column_count(const run_inputs& run) { return run.options.clock.zone_given ? 13 : 12; }

// With -z: the instant in the zone's clock with the offset then, ISO 8601 to the tenth of a
// second ("2027-03-28T02:10:00.0+01:00").
std::string local_of(double jd, const report_clock& clock) {
    const double ut = universal_time_of(jd);
    const double hours = clock.zone.handle ? zone_offset_hours(clock.zone, ut) : clock.zone_hours;
    const long minutes = std::lround(hours * 60.0);
    char offset[32];
    std::snprintf(offset, sizeof offset, "%c%02ld:%02ld", minutes < 0 ? '-' : '+', std::labs(minutes) / 60,
                  std::labs(minutes) % 60);
    return iso_time(ut + hours / HOURS_PER_DAY) + offset;
}

// The fields of an instant: its times, the mode, and the altitudes at the site (as the run
// found them).
contact_fields instant_fields(double jd, const site_altitude& altitude, const run_inputs& run) {
    contact_fields f;
    f.values[5] = iso_time(jd);
    f.values[6] = utc_of(jd);
    f.values[7] = number("%.7f", jd);
    f.values[8] = listed_text(jd, run.options.clock);
    f.values[9] = run.options.precise ? "true" : "false";
    if (run.options.site_given) {
        f.values[10] = number("%.1f", altitude.jupiter_deg);
        f.values[11] = number("%.1f", altitude.sun_deg);
    }
    if (run.options.clock.zone_given) f.values[12] = local_of(jd, run.options.clock);
    return f;
}

contact_fields fields_of(const event_record& r, const site_altitude& altitude, const run_inputs& run) {
    contact_fields f = instant_fields(r.jd, altitude, run);
    f.values[0] = "satellite";
    f.values[1] = std::to_string(r.satellite);
    f.values[2] = SATELLITE_NAMES[r.satellite];
    f.values[3] = KIND_WORDS[event_kind(r)];
    f.values[4] = is_start(r) ? "start" : "end";
    return f;
}

// A transit of the -g feature: no satellite and no contact.
contact_fields fields_of(const feature_crossing& t, const run_inputs& run) {
    contact_fields f = instant_fields(t.jd, t.altitude, run);
    f.values[0] = "grs";
    f.values[2] = "Great Red Spot";
    f.values[3] = "transit";
    return f;
}

contact_fields fields_of(const timeline_item& item, const run_inputs& run, const run_results& results) {
    const size_t k = static_cast<size_t>(item.index);
    if (item.source == ITEM_CONTACT)
        return fields_of(results.event_table[k], run.options.site_given ? results.altitudes[k] : site_altitude{}, run);
    return fields_of(results.crossings[k], run);
}

void write_csv(FILE* out, const run_inputs& run, const run_results& results) {
    const int columns = column_count(run);
    for (int k = 0; k < columns; ++k) std::fprintf(out, "%s%s", k ? "," : "", CSV_COLUMNS[k]);
    std::fputs("\r\n", out);
    timeline items(results);
    for (timeline_item item; items.next(&item);) {
        if (item.source == ITEM_MUTUAL) continue;  // the export holds contacts and transits
        const contact_fields f = fields_of(item, run, results);
        for (int k = 0; k < columns; ++k) std::fprintf(out, "%s%s", k ? "," : "", csv_field(f.values[k]).c_str());
        std::fputs("\r\n", out);
    }
}

std::string json_meta(const run_inputs& run) {
    const run_options& o = run.options;
    std::string m =
        "{\n    \"program\": \"satphen\",\n    \"version\": \"" SATPHEN_VERSION "\",\n    \"command_line\": [";
    for (size_t k = 0; k < run.command_line.size(); ++k) m += (k ? ", " : "") + json_string(run.command_line[k]);
    m += "],\n";
    m += "    \"window\": {\"start_tt\": \"" + iso_time(run.start_jd) + "\", \"end_tt\": \"" + iso_time(run.end_jd) +
        "\", \"start_utc\": \"" + utc_of(run.start_jd) + "\", \"end_utc\": \"" + utc_of(run.end_jd) +
        "\", \"start_jd_tt\": " + number("%.6f", run.start_jd) + ", \"end_jd_tt\": " + number("%.6f", run.end_jd) +
        "},\n";
    m += std::string("    \"clock\": {\"scale\": \"") + (o.clock.universal_time ? "UT" : "TT") +
        "\", \"zone_hours\": " + number("%.10g", o.clock.zone_hours) +
         (o.clock.zone.handle ? ", \"zone\": " + json_string(o.clock.zone.name) : std::string()) +
        ", \"seconds\": " + (o.clock.seconds ? "true" : "false") + "},\n";
    if (o.site_given)
        m += "    \"site\": {\"latitude\": " + number("%.10g", o.site.latitude_deg) +
            ", \"longitude\": " + number("%.10g", o.site.longitude_deg) +
            ", \"height\": " + number("%.10g", o.site.height_m) +
            ", \"jupiter_above\": " + number("%.10g", o.site.jupiter_min_deg) +
            ", \"sun_below\": " + number("%.10g", o.site.sun_max_deg) + "},\n";
    else m += "    \"site\": null,\n";
    if (o.feature.given)
        m += "    \"feature\": {\"longitude\": " + number("%.10g", o.feature.longitude_deg) +
             ", \"drift_per_30_days\": " + number("%.10g", o.feature.drift_deg_per_30_days) + "},\n";
    m += std::string("    \"mode\": \"") + (o.precise ? "precise" : "default") + "\",\n";
    char resolved[PATH_MAX];
    const std::string path = realpath(run.series_path.c_str(), resolved) ? resolved : run.series_path;
    m += "    \"data_files\": [{\"name\": \"vsop.bin\", \"path\": " + json_string(path) +
        ", \"bytes\": " + std::to_string(run.series_bytes) + ", \"sha256\": \"" +
        sha256_hex(run.series_buffer, run.series_bytes) + "\"}]\n  }";
    return m;
}

void write_json(FILE* out, const run_inputs& run, const run_results& results) {
    std::fprintf(out, "{\n  \"meta\": %s,\n  \"events\": [", json_meta(run).c_str());
    bool first = true;
    timeline items(results);
    for (timeline_item item; items.next(&item);) {
        if (item.source == ITEM_MUTUAL) continue;  // the export holds contacts and transits
        const contact_fields f = fields_of(item, run, results);
        std::string e = "\n    {";
        for (int k = 0; k < column_count(run); ++k) {
            std::string value;
            if (f.values[k].empty()) value = "null";                              // no satellite or contact, no site
            else if (k == 1 || k == 7 || k == 9 || k == 10 || k == 11) value = f.values[k];  // numbers and the boolean
            else value = json_string(f.values[k]);
            e += std::string(k ? ", " : "") + "\"" + CSV_COLUMNS[k] + "\": " + value;
        }
        std::fprintf(out, "%s%s}", first ? "" : ",", e.c_str());
        first = false;
    }
    std::fputs(first ? "]\n}\n" : "\n  ]\n}\n", out);
}

int write_export(FILE* out, const char* name, const run_inputs& inputs, const run_results& results) {
    if (ends_with(name, ".json")) write_json(out, inputs, results);
    else write_csv(out, inputs, results);
    return OUTPUT_OK;
}

const char* check_export_name(const char* name) {
    return ends_with(name, ".csv") || ends_with(name, ".json") ? nullptr : MSG_EXPORT_NAME;
}

}  // namespace

extern const output_writer EXPORT_OUTPUT = {'e',     false,   nullptr,      MSG_EXPORT_OPEN, MSG_EXPORT_WRITE,
                                            nullptr, nullptr, write_export, nullptr,         check_export_name};
