// The texts the program prints itself at start-up and during the run (the usage, the
// refusals of the command line and of the files, the progress of the search), spelled
// exactly as they are printed.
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
constexpr const char* MSG_PRECISE_MISSING =
    "Precise mode is not available in this build (it needs the Swiss Ephemeris)\n";
constexpr const char* MSG_PRECISE_FILES = "Precise mode cannot read its ephemeris files: %s\n";
constexpr const char* MSG_PRECISE_SPAN =
    "Precise mode needs dates within the years 1800 to 2199 (the span of its ephemeris files)\n";
constexpr const char* MSG_NO_MEMORY = "Not enough memory for the event table\n";

// The run.
constexpr const char* MSG_FROM_SUN = "Sat %d from sun\n";
constexpr const char* MSG_FROM_EARTH = "Sat %d from earth\n";
constexpr const char* MSG_HIDDEN = "Finding hidden events\n";
constexpr const char* MSG_SORTING = "Sorting %d events\n";
constexpr const char* MSG_TABLE_FULL = "The event table is full; the run is stopped\n";

// The output files, before any is opened.
constexpr const char* MSG_CALENDAR_YEARS = "A calendar file needs dates within the years 1 to 9999\n";
constexpr const char* MSG_OUTPUT_IS_DATA = "The output file %s is the data file vsop.bin; nothing was written\n";
constexpr const char* MSG_OUTPUTS_SAME = "The output files %s and %s are the same file; nothing was written\n";
constexpr const char* MSG_CHART_SPAN = "A chart covers at most %d days\n";
