// The program's fixed texts, spelled exactly as they are printed.
#pragma once

constexpr const char* USAGE_LINES[] = {
    "SATPHEN calculates Jovian satellite events (transits, eclipses,\n",
    "shadows,  occultations) as seen from Earth.  It requires, as a\n",
    "minimum,  a day,  month,  and year.  Given,  say,  the command\n",
    "\nSATPHEN 18 4 1993\n\n",
    "SATPHEN will calculate all events from 18 Apr 1993 for the next\n",
    "thirty days.  You can add on the following parameters:\n\n",
    "   -j        Use Julian calendar\n",
    "   -d(#)     Calculate for (#) days instead of 30\n",
    "   -f(name)  Put results in ASCII file (name) as well as on screen\n",
};

// Start-up.
constexpr const char* MSG_NO_SERIES_FILE = "Couldn't open vsop.bin\n";
constexpr const char* MSG_BAD_SERIES_FILE = "vsop.bin is damaged or incomplete: not a usable series file\n";
constexpr const char* MSG_APPENDING = "Appending data to %s\n";
constexpr const char* MSG_WINDOW = "JD %lf to %lf\n";
constexpr const char* MSG_NUMBER_RANGE = "Number out of range: %s\n";
constexpr const char* MSG_NOT_WHOLE = "The %s must be a whole number: %s\n";
constexpr const char* MSG_NOT_DECIMAL = "The %s must be a decimal number: %s\n";
constexpr const char* MSG_DAY_NOT_FINITE = "The day must be a finite number\n";
constexpr const char* MSG_YEARS_RANGE = "Dates must lie within the years -2000 to 6000\n";
constexpr const char* MSG_ZONE_FORM = "Give the time zone as -zhours (a decimal number, east positive): %s\n";
constexpr const char* MSG_ZONE_RANGE = "Time zone out of range (-24 to 24 hours): %s\n";
constexpr const char* MSG_SITE_FORM = "Give the site as -llatitude,longitude[,height] (degrees, metres): %s\n";
constexpr const char* MSG_LIMITS_FORM = "Give the limits as -ajupiter,sun (altitudes in degrees): %s\n";
constexpr const char* MSG_FEATURE_FORM =
    "Give the feature as -glongitude[,drift] (System II degrees 0 to 360; drift in degrees per 30 days, "
    "-360 to 360): %s\n";
constexpr const char* MSG_MUTUAL_FORM = "Give the smallest flux drop as -m[drop] (a decimal number 0 to 1): %s\n";
constexpr const char* MSG_PRECISE_MISSING = "Precise mode is not available in this build (it needs the Swiss Ephemeris)\n";
constexpr const char* MSG_PRECISE_FILES = "Precise mode cannot read its ephemeris files: %s\n";
constexpr const char* MSG_PRECISE_SPAN = "Precise mode needs dates within the years 1800 to 2199 (the span of its ephemeris files)\n";
constexpr const char* MSG_NO_MEMORY = "Not enough memory for the event table\n";

// The run.
constexpr const char* MSG_FROM_SUN = "Sat %d from sun\n";
constexpr const char* MSG_FROM_EARTH = "Sat %d from earth\n";
constexpr const char* MSG_HIDDEN = "Finding hidden events\n";
constexpr const char* MSG_SORTING = "Sorting %d events\n";
constexpr const char* MSG_FINAL = "Final results:\n";
constexpr const char* MSG_CLOCK_UT = "Times are UT\n";
constexpr const char* MSG_CLOCK_ZONE = "Times are UT%+.10g h\n";
constexpr const char* MSG_GRAZES = "Precise mode: %d grazing events dropped\n";
constexpr const char* MSG_SITE = "Seen from %.4f %c %.4f %c, %.0f m: Jupiter above %g deg, Sun below %g deg; "
                                 "left out %d in daylight, %d with Jupiter down\n";
constexpr const char* MSG_MUTUAL_UNSEEN = "Mutual events: left out %d with the hidden or eclipsed satellite behind Jupiter or in its shadow\n";
constexpr const char* MSG_TRANSIT_LINE = "GRS transit: %s\n";
constexpr const char* MSG_TABLE_FULL = "The event table is full; the run is stopped\n";

// Output files.
constexpr const char* MSG_REPORT_OPEN = "Couldn't open report file %s\n";
constexpr const char* MSG_REPORT_WRITE = "Couldn't write report file %s\n";
constexpr const char* MSG_RECORD_OPEN = "Couldn't open record file %s\n";
constexpr const char* MSG_RECORD_WRITE = "Couldn't write record file %s; it is left as it was\n";
constexpr const char* MSG_RECORD_PARTIAL =
    "Record file %s ends in part of a record (its length is not a multiple of 5); it is left as it was\n";
constexpr const char* MSG_RECORD_REPAIRED = "Record file %s: removed the unfinished records of a run that was stopped\n";
constexpr const char* MSG_CHART_OPEN = "Couldn't open chart file %s\n";
constexpr const char* MSG_CHART_WRITE = "Couldn't write chart file %s\n";
constexpr const char* MSG_CALENDAR_OPEN = "Couldn't open calendar file %s\n";
constexpr const char* MSG_CALENDAR_WRITE = "Couldn't write calendar file %s\n";
constexpr const char* MSG_CALENDAR_YEARS = "A calendar file needs dates within the years 1 to 9999\n";
constexpr const char* MSG_CALENDAR_CONTACT_YEARS =
    "Calendar file %s: a contact falls outside the years 1 to 9999 in UT, which a calendar cannot hold\n";
constexpr const char* MSG_EXPORT_OPEN = "Couldn't open export file %s\n";
constexpr const char* MSG_EXPORT_WRITE = "Couldn't write export file %s\n";
constexpr const char* MSG_EXPORT_NAME = "An export file must end in .csv or .json: %s\n";
constexpr const char* MSG_RECORD_CLOSE = "Couldn't close record file %s\n";
constexpr const char* MSG_OUTPUT_IS_DATA = "The output file %s is the data file vsop.bin; nothing was written\n";
constexpr const char* MSG_OUTPUTS_SAME = "The output files %s and %s are the same file; nothing was written\n";
constexpr const char* MSG_CHART_SPAN = "A chart covers at most %d days\n";
