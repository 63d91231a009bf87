// The texts of the outputs: the lines of the listing and the report, and what is said of
// each output file, spelled exactly as they are printed.
#pragma once

constexpr const char* MSG_APPENDING = "Appending data to %s\n";
constexpr const char* MSG_FINAL = "Final results:\n";
// The scale: "UTC" from 1972, "UT1" before.
constexpr const char* MSG_CLOCK_UT = "Times are %s\n";
constexpr const char* MSG_CLOCK_ZONE = "Times are %s%+.10g h\n";
constexpr const char* MSG_GRAZES = "Precise mode: %d grazing events dropped\n";
constexpr const char* MSG_GRAZE = "Precise mode: %d grazing event dropped\n";
constexpr const char* MSG_SITE =
    "Seen from %.4f %c %.4f %c, %.0f m: Jupiter above %g deg, Sun below %g deg; "
    "left out %d in daylight, %d with Jupiter down";
// With --only=mutual the site and its limits alone, the mutual events' counts after them.
constexpr const char* MSG_SITE_PLACE = "Seen from %.4f %c %.4f %c, %.0f m: Jupiter above %g deg, Sun below %g deg";
// With -m and -g the same line goes on with their counts.
constexpr const char* MSG_SITE_MUTUAL = "; mutual events: left out %d in daylight, %d with Jupiter down";
constexpr const char* MSG_SITE_TRANSITS = "; GRS transits: left out %d in daylight, %d with Jupiter down";
constexpr const char* MSG_MUTUAL_UNSEEN =
    "Mutual events: left out %d with the hidden or eclipsed satellite behind Jupiter or in its shadow\n";
constexpr const char* MSG_TRANSIT_LINE = "GRS transit: %s\n";

// Output files.
constexpr const char* MSG_REPORT_OPEN = "Couldn't open report file %s\n";
constexpr const char* MSG_REPORT_WRITE = "Couldn't write report file %s\n";
constexpr const char* MSG_RECORD_OPEN = "Couldn't open record file %s\n";
constexpr const char* MSG_RECORD_WRITE = "Couldn't write record file %s; it is left as it was\n";
constexpr const char* MSG_RECORD_PARTIAL =
    "Record file %s ends in part of a record (its length is not a multiple of 5); it is left as it was\n";
constexpr const char* MSG_RECORD_REPAIRED =
    "Record file %s: removed the unfinished records of a run that was stopped\n";
constexpr const char* MSG_CHART_OPEN = "Couldn't open chart file %s\n";
constexpr const char* MSG_CHART_WRITE = "Couldn't write chart file %s\n";
constexpr const char* MSG_CHART_NAME =
    "A chart is an SVG drawing: its file name must end in .svg, as in -cchart.svg: %s\n";
constexpr const char* MSG_CALENDAR_OPEN = "Couldn't open calendar file %s\n";
constexpr const char* MSG_CALENDAR_WRITE = "Couldn't write calendar file %s\n";
constexpr const char* MSG_CALENDAR_CONTACT_YEARS =
    "Calendar file %s: a contact falls outside the years 1 to 9999 in UT, which a calendar cannot hold\n";
constexpr const char* MSG_EXPORT_OPEN = "Couldn't open export file %s\n";
constexpr const char* MSG_EXPORT_WRITE = "Couldn't write export file %s\n";
constexpr const char* MSG_FIT_PICTURE_OPEN = "Couldn't open the fit's picture %s\n";
constexpr const char* MSG_FIT_PICTURE_WRITE = "Couldn't write the fit's picture %s\n";
constexpr const char* MSG_FIT_PICTURE_NAME = "The fit's picture (-k) is an SVG drawing: its name must end in .svg: %s\n";
constexpr const char* MSG_FIT_PICTURE_NEEDS_FIT = "The fit's picture (-k) draws the fit of --fit: add --fit=FILE to the command line\n";
constexpr const char* MSG_CURVES_OPEN = "Couldn't open light-curve file %s\n";
constexpr const char* MSG_CURVES_WRITE = "Couldn't write light-curve file %s\n";
constexpr const char* MSG_CURVES_NAME = "A light-curve file must end in .csv, .json or .svg: %s\n";
constexpr const char* MSG_PICTURES_OPEN = "Couldn't open pictures file %s\n";
constexpr const char* MSG_PICTURES_WRITE = "Couldn't write pictures file %s\n";
constexpr const char* MSG_PICTURES_NAME = "A pictures file must end in .svg: %s\n";
constexpr const char* MSG_PICTURES_NEED_AT = "-v draws the satellites at the instants of --at: give them, as in --at=22:00\n";
constexpr const char* MSG_PAGE_OPEN = "Couldn't open page file %s\n";
constexpr const char* MSG_PAGE_WRITE = "Couldn't write page file %s\n";
constexpr const char* MSG_PAGE_NAME = "A page file must end in .html: %s\n";
constexpr const char* MSG_EXPORT_NAME = "An export file must end in .csv or .json: %s\n";
constexpr const char* MSG_RECORD_CLOSE = "Couldn't close record file %s\n";

// When the run cannot give what an asked output needs.
constexpr const char* MSG_NIGHTS_NEED_SITE =
    "The plan by night (-n, -w) is made for a site: add -l latitude,longitude (degrees north and east)\n";
constexpr const char* MSG_CURVES_NEED_MUTUAL =
    "Light curves (-b) are drawn for mutual events: add -m to the command line\n";
constexpr const char* MSG_CALENDAR_YEARS = "A calendar file needs dates within the years 1 to 9999\n";
constexpr const char* MSG_CHART_SPAN = "A chart covers at most %d days\n";
