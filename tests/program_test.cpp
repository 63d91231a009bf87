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

namespace {

std::string real_series() { return read_file(SATPHEN_VSOP_BIN); }

void put_word(std::string& image, int k, int value) {
    image[2 * k] = static_cast<char>(value & 0xFF);
    image[2 * k + 1] = static_cast<char>((value >> 8) & 0xFF);
}

struct damaged_case {
    const char* what;
    std::string bytes;
    bool usable;
};

std::vector<damaged_case> damaged_files() {
    const std::string real = real_series();
    std::vector<damaged_case> cases;
    cases.push_back({"empty", "", false});
    cases.push_back({"1 byte", real.substr(0, 1), false});
    cases.push_back({"289 bytes", real.substr(0, 289), false});
    cases.push_back({"index only", real.substr(0, 290), false});
    cases.push_back({"cut inside the terms", real.substr(0, 30000), false});
    cases.push_back({"60873 bytes (the unused tail cut)", real.substr(0, 60873), true});
    cases.push_back({"longer than the image", real + std::string(5000, 'x'), true});
    std::string random(60874, '\0');
    uint32_t state = 12345;
    for (char& c : random) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    cases.push_back({"random bytes", random, false});
    std::string decreasing = real;
    put_word(decreasing, 80, 0);
    cases.push_back({"decreasing index", decreasing, false});
    std::string negative = real;
    put_word(negative, 0, -1);
    cases.push_back({"negative word 0", negative, false});
    std::string too_many = real;
    put_word(too_many, 144, 2525);
    cases.push_back({"word 144 above 2524", too_many, false});
    return cases;
}

TEST(Program, DamagedSeriesFiles) {
    const std::string dir = make_scratch("damaged");
    for (const damaged_case& c : damaged_files()) {
        write_file(dir + "/vsop.bin", c.bytes);
        const program_result r = run_program(dir, {"18", "4", "1993", "-q", "-s1", "-d2"});
        if (c.usable) {
            EXPECT_EQ(r.status, 0) << c.what;
            EXPECT_EQ(first_line(r.output), "JD 2449095.500000 to 2449097.500000\n") << c.what;
        } else {
            EXPECT_EQ(r.status, 1) << c.what;
            EXPECT_EQ(r.output, "vsop.bin is damaged or incomplete: not a usable series file\n") << c.what;
        }
    }
}

// With the scale marker set the amplitudes are read in units of 1e-8: the file is used,
// and the run ends normally (the positions are then meaningless, but nothing breaks).
TEST(Program, ScaleMarkerFileIsUsed) {
    const std::string dir = make_scratch("scale_marker");
    std::string marked(60874, '\0');
    // Mercury's longitude series of 38 zero terms puts 0x26 in byte 2.
    for (int k = 1; k <= 144; ++k) put_word(marked, k, 38);
    write_file(dir + "/vsop.bin", marked);
    const program_result r = run_program(dir, {"18", "4", "1993", "-q", "-d2"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(first_line(r.output), "JD 2449095.500000 to 2449097.500000\n");
}

}  // namespace
