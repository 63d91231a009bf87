#include "leap_second_file.h"

#include <cstdio>
#include <cstdlib>

#include "date.h"
#include "clock.h"
#include "say.h"
#include "universal_time.h"

namespace {

constexpr const char* ZONE_FOLDER = "/usr/share/zoneinfo";
constexpr const char* LEAP_SECOND_FILE = "leap-seconds.list";

}  // namespace

leap_second_file load_leap_second_file() {
    const char* named = std::getenv("SATPHEN_LEAP_SECONDS");
    const char* folder = std::getenv("TZDIR");
    leap_second_file file;
    file.path = named && *named ? named : std::string(folder && *folder ? folder : ZONE_FOLDER) + "/" + LEAP_SECOND_FILE;
    leap_second_read read = read_leap_seconds(file.path);
    file.state = read.state;
    file.damaged = read.read && !read.state.ok();
    if (read.state.ok()) file.table = std::make_shared<const leap_second_table>(std::move(read.table));
    return file;
}

std::string leap_second_warning(const leap_second_file& file, double last_jd) {
    std::string shown = printable_name(file.path.c_str());
    const std::string ut1 = "times in Universal Time are UT1 from a model of Delta T, which may be a second or more from UTC; ";
    if (!file.table && file.damaged)
        return "the leap-second table " + shown + " is refused (" + file.state.reason + "): " + ut1 +
            "reinstall the tzdata package, or name a whole table with SATPHEN_LEAP_SECONDS";
    if (!file.table)
        return "the leap-second table " + shown + " cannot be read (" + file.state.reason + "): " + ut1 +
            "install the tzdata package, or set TZDIR to the folder that holds " + LEAP_SECOND_FILE;
    const double expires = file.table->expires_jd_utc;
    if (expires <= 0.0 || last_jd <= instant_of_universal_time(file.table.get(), expires)) return "";
    const civil_instant t = rounded_instant(expires, 1.0);
    char text[64];
    std::snprintf(text, sizeof text, "%d %s %ld", t.day, MONTH_NAMES[t.month], static_cast<long>(t.year));
    return "the leap-second table " + shown + " expired on " + text +
        ": UTC after that date assumes that no leap second has been added since; update the tzdata package for a "
        "newer table";
}
