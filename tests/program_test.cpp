// The built program, run end to end in scratch folders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_runner.h"

namespace {

const char* const USAGE =
    "SATPHEN calculates Jovian satellite events (transits, eclipses,\n"
    "shadows,  occultations) as seen from Earth.  It requires, as a\n"
    "minimum,  a day,  month,  and year.  Given,  say,  the command\n"
    "\nSATPHEN 18 4 1993\n\n"
    "SATPHEN will calculate all events from 18 Apr 1993 for the next\n"
    "thirty days.  You can add on the following parameters:\n\n"
    "   -j        Use Julian calendar\n"
    "   -d(#)     Calculate for (#) days instead of 30\n"
    "   -f(name)  Put results in ASCII file (name) as well as on screen\n";

std::string first_line(const std::string& s) { return s.substr(0, s.find('\n') + 1); }

TEST(Program, UsageWhenTheDateIsMissing) {
    const std::string dir = make_scratch("usage");
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"18"}, {"18", "4"}}) {
        const program_result r = run_program(dir, args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output, USAGE);
    }
}

TEST(Program, MissingSeriesFileIsAFailure) {
    const std::string dir = make_scratch("no_series", false);
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"18", "4", "1993"}}) {
        const program_result r = run_program(dir, args);
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(r.output, "Couldn't open vsop.bin\n");
    }
}

struct window_case {
    std::vector<std::string> args;
    const char* window_line;
    const char* what;
};

// Julian Days of 0h on the dates, from the day numbers of the calendar tests.
const window_case WINDOW_CASES[] = {
    {{"18", "4", "1993", "-s0"}, "JD 2449095.500000 to 2449125.500000\n", "the main example"},
    {{"18", "4", "1993", "-S0", "-D10"}, "JD 2449095.500000 to 2449105.500000\n", "upper-case options"},
    {{"18", "4", "1993", "-s0", "-j"}, "JD 2449108.500000 to 2449138.500000\n", "Julian date, 13 days later"},
    {{"18", "4", "1993", "-s0", "-J"}, "JD 2449108.500000 to 2449138.500000\n", "upper-case -J"},
    {{"18.25", "4", "1993", "-s0"}, "JD 2449095.750000 to 2449125.750000\n", "fraction of a day"},
    {{"18", "4", "1993", "-s0", "-d0"}, "JD 2449095.500000 to 2449095.500000\n", "span 0"},
    {{"18", "4", "1993", "-s0", "-d-3"}, "JD 2449095.500000 to 2449092.500000\n", "negative span"},
    {{"32", "3", "1993", "-s0"}, "JD 2449078.500000 to 2449108.500000\n", "day past the month's end"},
    {{"0", "4", "1993", "-s0"}, "JD 2449077.500000 to 2449107.500000\n", "day 0"},
    {{"abc", "4", "1993", "-s0"}, "JD 2449077.500000 to 2449107.500000\n", "a word reads as 0"},
    {{"18", "4", "1993", "-s0", "-x", "-d5", "-d7"}, "JD 2449095.500000 to 2449102.500000\n",
     "other letters ignored, last value wins"},
    {{"1", "1", "6000", "-s0", "-d365"}, "JD 3912514.500000 to 3912879.500000\n", "the last supported year"},
    {{"1", "1", "-2000", "-s0"}, "JD 990574.500000 to 990604.500000\n", "the first supported year"},
};

TEST(Program, WindowLine) {
    const std::string dir = make_scratch("window");
    for (const window_case& c : WINDOW_CASES) {
        const program_result r = run_program(dir, c.args);
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(first_line(r.output), c.window_line) << c.what;
    }
}

struct refusal_case {
    std::vector<std::string> args;
    const char* message;
};

const refusal_case REFUSALS[] = {
    {{"18", "40000", "1993"}, "Number out of range: 40000\n"},
    {{"18", "4", "3000000000"}, "Number out of range: 3000000000\n"},
    {{"18", "4", "1993", "-d40000"}, "Number out of range: 40000\n"},
    {{"18", "4", "1993", "-s99999"}, "Number out of range: 99999\n"},
    {{"nan", "4", "1993"}, "The day must be a finite number\n"},
    {{"-inf", "4", "1993"}, "The day must be a finite number\n"},
    {{"1e999", "4", "1993"}, "The day must be a finite number\n"},
    {{"1e300", "4", "1993"}, "Dates must lie within the years -2000 to 6000\n"},
    {{"1", "1", "6001"}, "Dates must lie within the years -2000 to 6000\n"},
    {{"31", "12", "-2001"}, "Dates must lie within the years -2000 to 6000\n"},
    {{"1", "12", "6000", "-d32"}, "Dates must lie within the years -2000 to 6000\n"},
    {{"18", "4", "2147483647"}, "Dates must lie within the years -2000 to 6000\n"},
};

TEST(Program, RefusesWhatItCannotCompute) {
    const std::string dir = make_scratch("refusals");
    for (const refusal_case& c : REFUSALS) {
        const program_result r = run_program(dir, c.args);
        EXPECT_EQ(r.status, 1) << c.args[0] << " " << c.args[1] << " " << c.args[2];
        EXPECT_EQ(r.output, c.message) << c.args[0] << " " << c.args[1] << " " << c.args[2];
    }
}

}  // namespace
