// The built program, run end to end in scratch folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <filesystem>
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

int get_word(const std::string& image, int k) {
    return static_cast<int16_t>(static_cast<uint8_t>(image[2 * k]) | (static_cast<uint8_t>(image[2 * k + 1]) << 8));
}

// Number j (0 amplitude, 1 phase, 2 frequency) of term n of an image.
double get_number(const std::string& image, int n, int j) {
    double v;
    std::memcpy(&v, image.data() + 290 + 24 * n + 8 * j, 8);
    return v;
}
void put_number(std::string& image, int n, int j, double v) { std::memcpy(image.data() + 290 + 24 * n + 8 * j, &v, 8); }

// Term k of series (planet, coordinate, power): the first is the largest.
int first_term(const std::string& image, int planet, int coordinate, int power) {
    return get_word(image, (planet - 1) * 18 + coordinate * 6 + power);
}

// What a damaged file must give: a refusal, the very run of the intact file, or either.
enum damage_outcome { refused = 0, usable = 1, refused_or_same = 2 };

struct damaged_case {
    const char* what;
    std::string bytes;
    int usable;
};

std::vector<damaged_case> damaged_files() {
    const std::string real = real_series();
    std::vector<damaged_case> cases;
    cases.push_back({"empty", "", false});
    cases.push_back({"1 byte", real.substr(0, 1), false});
    cases.push_back({"289 bytes", real.substr(0, 289), false});
    cases.push_back({"index only", real.substr(0, 290), false});
    cases.push_back({"cut inside the terms", real.substr(0, 290 + 24 * (get_word(real, 144) / 2)), false});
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
    // Files that pass the index check but cannot be the planetary series.
    cases.push_back({"290 zero bytes", std::string(290, '\0'), false});
    cases.push_back({"the whole image zero", std::string(60874, '\0'), false});
    std::string nan_phase = real;
    put_number(nan_phase, first_term(real, 5, 0, 1), 1, std::nan(""));
    cases.push_back({"a NaN phase in Jupiter's longitude", nan_phase, false});
    std::string huge = real;
    put_number(huge, first_term(real, 3, 2, 3), 0, 1.8e303);
    cases.push_back({"an amplitude of 1.8e303", huge, false});
    std::string infinite = real;
    put_number(infinite, first_term(real, 5, 1, 0) + 3, 2, INFINITY);
    cases.push_back({"an infinite frequency", infinite, false});
    std::string shifted = real;  // Jupiter's L0 keeps its first term; the others go to L1
    put_word(shifted, 4 * 18 + 1, get_word(real, 4 * 18) + 1);
    cases.push_back({"an index shifted but still rising", shifted, false});
    std::string nudged = real;  // the three smallest terms of Jupiter's L0 go to L1
    put_word(nudged, 4 * 18 + 1, get_word(real, 4 * 18 + 1) - 3);
    cases.push_back({"an index nudged by three small terms", nudged, refused_or_same});
    std::string jupiter_gone = real;  // Jupiter's series all empty: the index still rises
    for (int k = 72; k < 90; ++k) put_word(jupiter_gone, k, get_word(real, 72));
    cases.push_back({"no terms for Jupiter", jupiter_gone, false});
    return cases;
}

TEST(Program, DamagedSeriesFiles) {
    const std::string dir = make_scratch("damaged");
    const std::vector<std::string> args = {"18", "4", "1993", "-s3", "-d3"};
    const program_result intact = run_program(dir, args);
    ASSERT_EQ(intact.status, 0);
    for (const damaged_case& c : damaged_files()) {
        write_file(dir + "/vsop.bin", c.bytes);
        const program_result r = run_program(dir, args);
        if (c.usable == refused_or_same && r.status == 0) {
            EXPECT_EQ(r.output, intact.output) << c.what;
        } else if (c.usable == usable) {
            EXPECT_EQ(r.status, 0) << c.what;
            EXPECT_EQ(r.output, intact.output) << c.what;
        } else {
            EXPECT_EQ(r.status, 1) << c.what;
            EXPECT_EQ(r.output, "vsop.bin is damaged or incomplete: not a usable series file\n") << c.what;
        }
    }
}

// With the scale marker set the amplitudes are read in units of 1e-8: the same series
// stored that way (38 empty terms for Mercury put 0x26 in byte 2) gives the same run.
TEST(Program, ScaleMarkerFileIsUsed) {
    const std::string dir = make_scratch("scale_marker");
    const std::string real = real_series();
    std::string marked(60874, '\0');
    for (int k = 0; k < 145; ++k) put_word(marked, k, k == 0 ? 0 : get_word(real, k) + 38);
    const int terms = get_word(real, 144);
    ASSERT_LE(terms + 38, 2524);
    for (int n = 0; n < terms; ++n) {
        put_number(marked, n + 38, 0, get_number(real, n, 0) * 1e8);
        put_number(marked, n + 38, 1, get_number(real, n, 1));
        put_number(marked, n + 38, 2, get_number(real, n, 2));
    }
    ASSERT_EQ(static_cast<uint8_t>(marked[2]), 0x26);
    const program_result intact = run_program(dir, {"18", "4", "1993", "-d5"});
    write_file(dir + "/vsop.bin", marked);
    const program_result r = run_program(dir, {"18", "4", "1993", "-d5"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, intact.output);
}

}  // namespace

namespace {

std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < s.size()) {
        const size_t end = s.find('\n', start);
        lines.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool is_event_line(const std::string& line) { return line.rfind("sat ", 0) == 0; }

// The screen of a run: the window line; per satellite its Sun search, its Earth search
// and the hidden-event line, with event lines after each search line; the sort line;
// the final listing.
TEST(Run, ScreenLinesInOrder) {
    const std::string dir = make_scratch("screen");
    const program_result r = run_program(dir, {"18", "4", "1993", "-s5", "-d3"});
    ASSERT_EQ(r.status, 0);
    std::vector<std::string> skeleton;
    int events_after_search = 0, final_events = 0;
    bool in_final = false;
    for (const std::string& line : lines_of(r.output)) {
        if (is_event_line(line)) {
            (in_final ? final_events : events_after_search)++;
            if (!in_final) {
                EXPECT_TRUE(skeleton.back().rfind("Sat ", 0) == 0) << line;
            }
            continue;
        }
        if (line == "Final results:") in_final = true;
        skeleton.push_back(line.rfind("Sorting ", 0) == 0 ? "Sorting" : line);
    }
    const std::vector<std::string> expected = {"JD 2449095.500000 to 2449098.500000",
                                               "Sat 1 from sun", "Sat 1 from earth", "Finding hidden events",
                                               "Sat 3 from sun", "Sat 3 from earth", "Finding hidden events",
                                               "Sorting", "Final results:"};
    EXPECT_EQ(skeleton, expected);
    EXPECT_GT(events_after_search, 0);
    EXPECT_GT(final_events, 0);
    EXPECT_EQ(r.output.find("sat 2"), std::string::npos);
    EXPECT_EQ(r.output.find("sat 4"), std::string::npos);

    const program_result q = run_program(dir, {"18", "4", "1993", "-s5", "-d3", "-q"});
    std::vector<std::string> quiet_lines = lines_of(q.output);
    for (std::string& line : quiet_lines)
        if (line.rfind("Sorting ", 0) == 0) line = "Sorting";
    std::vector<std::string> quiet_expected(expected.begin(), expected.end() - 1);
    EXPECT_EQ(quiet_lines, quiet_expected);
}

TEST(Run, NoSatellitesAndEmptyWindow) {
    const std::string dir = make_scratch("empty");
    const program_result none = run_program(dir, {"18", "4", "1993", "-s0"});
    EXPECT_EQ(none.output, "JD 2449095.500000 to 2449125.500000\nSorting 0 events\nFinal results:\n");
    EXPECT_EQ(none.status, 0);

    const program_result high = run_program(dir, {"18", "4", "1993", "-s16", "-q"});
    EXPECT_EQ(high.output, "JD 2449095.500000 to 2449125.500000\nSorting 0 events\n") << "bits above 3 select nothing";

    // Span 0: the margin days are still searched and printed, the listing is empty.
    const program_result zero = run_program(dir, {"18", "4", "1993", "-d0", "-s1"});
    const size_t final_at = zero.output.find("Final results:\n");
    ASSERT_NE(final_at, std::string::npos);
    EXPECT_EQ(zero.output.substr(final_at), "Final results:\n");
    EXPECT_NE(zero.output.find("sat 1: "), std::string::npos);
}

// The final listing: inside the window only, in time order, no hidden contacts, each
// listed line one of the lines printed during the search.
TEST(Run, FinalListingIsTheWindowInOrder) {
    const std::string dir = make_scratch("listing");
    const program_result r = run_program(dir, {"18", "4", "1993"});
    ASSERT_EQ(r.status, 0);
    const std::string final_part = r.output.substr(r.output.find("Final results:\n") + 15);
    const std::string search_part = r.output.substr(0, r.output.find("Final results:\n"));
    const std::vector<std::string> listed = lines_of(final_part);
    ASSERT_GT(listed.size(), 150u);
    for (const std::string& line : listed) {
        EXPECT_NE(search_part.find(line + "\n"), std::string::npos) << line;
        const std::string date = line.substr(18);
        EXPECT_TRUE(date.find("Apr 1993") != std::string::npos || date.find("May 1993") != std::string::npos) << line;
    }
    EXPECT_EQ(listed.front().substr(18, 11), "18 Apr 1993");
    EXPECT_EQ(listed.back().substr(18, 11), "17 May 1993");
    // Eclipse starts of Io are hidden behind the disk in April 1993 (Jupiter just past
    // opposition, the shadow behind the planet on the side of the occultation ends)...
    EXPECT_EQ(final_part.find("sat 1: Ecl start"), std::string::npos);
    EXPECT_NE(search_part.find("sat 1: Ecl start"), std::string::npos);
    const size_t count_at = r.output.find("Sorting ");
    int printed = 0;
    for (const std::string& line : lines_of(search_part)) printed += is_event_line(line);
    EXPECT_EQ(std::stoi(r.output.substr(count_at + 8)), printed)
        << "every contact found is counted, hidden and margin ones too";
}

TEST(Run, ReportFileHoldsTheListing) {
    const std::string dir = make_scratch("report");
    const program_result loud = run_program(dir, {"18", "4", "1993", "-d5"});
    const std::string listing = loud.output.substr(loud.output.find("Final results:\n") + 15);
    const program_result quiet = run_program(dir, {"18", "4", "1993", "-d5", "-q", "-fout.txt"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.output.find("Final results:"), std::string::npos);
    EXPECT_EQ(quiet.output.find("sat "), std::string::npos);
    EXPECT_EQ(read_file(dir + "/out.txt"), listing);
    // Replaced, not appended, by the next run; an empty window leaves it empty.
    run_program(dir, {"18", "4", "1993", "-d0", "-q", "-Fout.txt"});
    EXPECT_EQ(read_file(dir + "/out.txt"), "");
}

TEST(Run, RecordFileGrowsRunByRun) {
    const std::string dir = make_scratch("records");
    const program_result first = run_program(dir, {"18", "4", "1993", "-d2", "-q", "-rlog.bin"});
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.output.substr(0, 27), "Appending data to log.bin\nJ");
    const std::string after_first = read_file(dir + "/log.bin");
    ASSERT_GT(after_first.size(), 0u);
    ASSERT_EQ(after_first.size() % 5, 0u);
    const program_result second = run_program(dir, {"20", "4", "1993", "-d2", "-q", "-Rlog.bin"});
    EXPECT_EQ(second.status, 0);
    const std::string both = read_file(dir + "/log.bin");
    EXPECT_EQ(both.substr(0, after_first.size()), after_first);
    // Records of the two runs, in time order throughout, all within the two windows.
    int32_t previous = INT32_MIN;
    for (size_t k = 0; k < both.size(); k += 5) {
        const int32_t minutes = static_cast<int32_t>(static_cast<uint8_t>(both[k]) | static_cast<uint8_t>(both[k + 1]) << 8 |
                                                     static_cast<uint8_t>(both[k + 2]) << 16 |
                                                     static_cast<uint32_t>(static_cast<uint8_t>(both[k + 3])) << 24);
        EXPECT_GE(minutes, previous);
        previous = minutes;
        const double jd = 2451545.0 + minutes / 1440.0;
        EXPECT_GT(jd, 2449095.5 - 1.0 / 1440);
        EXPECT_LT(jd, 2449099.5);
        const int satellite = static_cast<uint8_t>(both[k + 4]) >> 3;
        EXPECT_GE(satellite, 1);
        EXPECT_LE(satellite, 4);
    }
}

struct output_failure {
    std::vector<std::string> args;
    const char* message;
};

TEST(Run, OutputFilesThatCannotBeWritten) {
    const std::string dir = make_scratch("unwritable");
    std::filesystem::create_directories(dir + "/folder");
    std::filesystem::create_symlink("/dev/full", dir + "/full.csv");
    const output_failure cases[] = {
        {{"18", "4", "1993", "-d1", "-q", "-ffolder"}, "Couldn't open report file folder\n"},
        {{"18", "4", "1993", "-d1", "-q", "-f"}, "Couldn't open report file \n"},
        {{"18", "4", "1993", "-d1", "-q", "-fmissing/out.txt"}, "Couldn't open report file missing/out.txt\n"},
        {{"18", "4", "1993", "-d1", "-q", "-rfolder"}, "Couldn't open record file folder\n"},
        {{"18", "4", "1993", "-d1", "-q", "-r"}, "Couldn't open record file \n"},
        {{"18", "4", "1993", "-d1", "-q", "-f/dev/full"}, "Couldn't write report file /dev/full\n"},
        {{"18", "4", "1993", "-d1", "-q", "-r/dev/full"}, "Couldn't write record file /dev/full; it is left as it was\n"},
        {{"18", "4", "1993", "-d1", "-q", "-emissing/x.csv"}, "Couldn't open export file missing/x.csv\n"},
        {{"18", "4", "1993", "-d1", "-q", "-efull.csv"}, "Couldn't write export file full.csv\n"},  // to /dev/full
    };
    for (const output_failure& c : cases) {
        const program_result r = run_program(dir, c.args);
        EXPECT_EQ(r.status, 1) << c.args.back();
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("Sorting "), std::string::npos) << "the run goes on: " << c.args.back();
    }
}

}  // namespace

namespace {

struct command_case {
    std::vector<std::string> args;
    int status;
    std::string first_line;  // the first line printed
};

const std::string LONG_NAME(5000, 'n');

// Command lines as people type them by hand or scripts build them; each ends quickly with
// a correct run or a one-line refusal.
const command_case COMMAND_CASES[] = {
    {{"eighteen", "April", "1993", "-q", "-s0"}, 0, "JD 2448987.500000 to 2449017.500000"},  // words read as 0: day 0 of month 1
    {{"", "", "", "-q", "-s0"}, 0, "JD 1721058.500000 to 1721088.500000"},  // day 0 of January, year 0
    {{"-", "+", "-", "-q", "-s0"}, 0, "JD 1721058.500000 to 1721088.500000"},
    {{"1.8e1", "4", "1993", "-q", "-s0"}, 0, "JD 2449095.500000 to 2449125.500000"},
    {{"18.", "4", "1993", "-q", "-s0"}, 0, "JD 2449095.500000 to 2449125.500000"},
    {{" 18 ", "4", "1993", "-q", "-s0"}, 0, "JD 2449095.500000 to 2449125.500000"},
    // A number followed by other characters is refused, naming the field.
    {{"18e", "4", "1993"}, 1, "The day must be a decimal number: 18e"},
    {{"0x12", "4", "1993"}, 1, "The day must be a decimal number: 0x12"},  // decimal only
    {{"18", "4.5", "1993"}, 1, "The month must be a whole number: 4.5"},
    {{"18", "4", "1.993e3"}, 1, "The year must be a whole number: 1.993e3"},
    {{"18", "4", "1993", "-d1e3"}, 1, "The days (-d) must be a whole number: 1e3"},
    {{"18", "4", "1993", "-d1.5"}, 1, "The days (-d) must be a whole number: 1.5"},
    {{"18", "4", "1993", "-s3x"}, 1, "The satellites (-s) must be a whole number: 3x"},
    {{"18", "4", "1993", "-zabc"}, 1, "Give the time zone as -zhours (a decimal number, east positive): abc"},
    {{"18", "4", "1993", "-z5h"}, 1, "Give the time zone as -zhours (a decimal number, east positive): 5h"},
    {{"18", "4", "1993", "-z0x5"}, 1, "Give the time zone as -zhours (a decimal number, east positive): 0x5"},
    {{"18", "4", "1993", "-znan"}, 1, "Give the time zone as -zhours (a decimal number, east positive): nan"},
    {{"18", "4", "1993", "-l0x33,0"}, 1, "Give the site as -llatitude,longitude[,height] (degrees, metres): 0x33,0"},
    {{"18", "4", "1993", "-l51.5,0,"}, 1, "Give the site as -llatitude,longitude[,height] (degrees, metres): 51.5,0,"},
    {{"18", "4", "1993", "-l 51.5,0"}, 1, "Give the site as -llatitude,longitude[,height] (degrees, metres):  51.5,0"},
    {{"18", "4", "1993", "-l51,0", "-a1e1,-6x"}, 1, "Give the limits as -ajupiter,sun (altitudes in degrees): 1e1,-6x"},
    {{"18", "4", "1993", "-q", "-s0", "-fmissing/\nreport"}, 1, "Couldn't open report file missing/?report"},  // one line
    {{"1e-300", "4", "1993", "-q", "-s0"}, 0, "JD 2449077.500000 to 2449107.500000"},
    {{"1e300", "4", "1993"}, 1, "Dates must lie within the years -2000 to 6000"},
    {{"nan", "4", "1993"}, 1, "The day must be a finite number"},
    {{"INF", "4", "1993"}, 1, "The day must be a finite number"},
    {{"1", "0", "1993", "-q", "-s0"}, 0, "JD 2448988.500000 to 2449018.500000"},
    {{"1", "13", "1993", "-q", "-s0"}, 0, "JD 2449353.500000 to 2449383.500000"},
    {{"1", "14", "1993", "-q", "-s0"}, 0, "JD 2449353.500000 to 2449383.500000"},
    {{"1", "-5", "1993", "-q", "-s0"}, 0, "JD 2448988.500000 to 2449018.500000"},
    {{"1", "99999", "1993"}, 1, "Number out of range: 99999"},
    {{"1", "1", "6000", "-q", "-s0"}, 0, "JD 3912514.500000 to 3912544.500000"},
    {{"1", "1", "6001"}, 1, "Dates must lie within the years -2000 to 6000"},
    {{"1", "1", "-2001"}, 1, "Dates must lie within the years -2000 to 6000"},
    {{"1", "1", "99999999999"}, 1, "Number out of range: 99999999999"},
    {{"18", "4", "1993", "-d", "-q"}, 0, "JD 2449095.500000 to 2449095.500000"},  // no value: 0
    {{"18", "4", "1993", "-s", "-q"}, 0, "JD 2449095.500000 to 2449125.500000"},
    {{"18", "4", "1993", "-d-400", "-q"}, 0, "JD 2449095.500000 to 2448695.500000"},  // negative span
    {{"18", "4", "1993", "-d1", "-d2", "-d3", "-q", "-s0"}, 0, "JD 2449095.500000 to 2449098.500000"},
    {{"-d5", "4", "1993", "-q", "-s0"}, 0, "JD 2449077.500000 to 2449082.500000"},  // an option as the day
    {{"18", "4", "1993", "-s-1", "-d1", "-q"}, 0, "JD 2449095.500000 to 2449096.500000"},  // all bits set
    {{"18", "4", "1993", "-s65535", "-q"}, 1, "Number out of range: 65535"},
    {{"18", "4", "1993", "-f" + LONG_NAME, "-q", "-s0"}, 1, "Couldn't open report file " + LONG_NAME},
    {{"18", "4", "1993", "-r" + LONG_NAME, "-q", "-s0"}, 1, "Appending data to " + LONG_NAME},
};

TEST(Program, CommandLinesTypedByHand) {
    const std::string dir = make_scratch("command_lines");
    for (const command_case& c : COMMAND_CASES) {
        std::string shown;
        for (const std::string& a : c.args) shown += (a.size() > 40 ? a.substr(0, 40) + "..." : a) + " ";
        const program_result r = run_program(dir, c.args);
        EXPECT_EQ(r.status, c.status) << shown;
        EXPECT_TRUE(first_line(r.output) == c.first_line + "\n") << shown << "gives " << first_line(r.output).substr(0, 80);
        // A refused command line stops before the search; a file that cannot be opened does not.
        const bool file_failure = c.first_line.find("file") != std::string::npos || c.first_line.find("Appending") == 0;
        EXPECT_EQ(r.output.find("Sorting") == std::string::npos, c.status != 0 && !file_failure) << shown;
    }
}

// A record write that runs into the file size limit (a full disk, in effect) leaves the
// file exactly as it was, says so, and ends with status 1.
TEST(Run, RecordFileUntouchedWhenTheWriteFails) {
    const std::string dir = make_scratch("record_limit");
    const std::string earlier(1000, '\x2a');
    write_file(dir + "/log.bin", earlier);
    const program_result r = run_program(dir, {"18", "4", "1993", "-d60", "-q", "-rlog.bin"}, "ulimit -f 1; ");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("Couldn't write record file log.bin; it is left as it was\n"), std::string::npos) << r.output;
    EXPECT_EQ(read_file(dir + "/log.bin"), earlier);
}

}  // namespace

namespace {

std::vector<std::string> final_listing(const std::string& output) {
    const size_t at = output.find("Final results:\n");
    return at == std::string::npos ? std::vector<std::string>{} : lines_of(output.substr(at + 15));
}

// Minutes since 0h of 1 January 2000 of a listed line's date and time ("18 Apr 1993 14:05").
long line_minutes(const std::string& line) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int day = 0, year = 0, hour = 0, minute = 0;
    char month[4] = {};
    std::sscanf(line.c_str() + 18, "%d %3s %d %d:%d", &day, month, &year, &hour, &minute);
    int m = 0;
    while (m < 12 && std::string(months[m]) != month) ++m;
    // Day count from the civil calendar (Gregorian, proleptic), days from 1 Jan 2000.
    const int a = (14 - (m + 1)) / 12, y = year + 4800 - a, mm = (m + 1) + 12 * a - 3;
    const long jdn = day + (153 * mm + 2) / 5 + 365L * y + y / 4 - y / 100 + y / 400 - 32045;
    return (jdn - 2451545) * 1440L + hour * 60 + minute;
}

TEST(Clock, WithoutTheOptionsTheOutputIsUnchanged) {
    const std::string dir = make_scratch("clock_default");
    const program_result r = run_program(dir, {"18", "4", "1993"});
    EXPECT_EQ(r.output, read_file(std::string(SATPHEN_FIXTURES) + "/run_18_4_1993.txt"));
}

// -u shows each contact at TT - Delta T (68.1 s in January 2016): one or two minutes
// earlier once rounded; the listing says its clock.
TEST(Clock, UniversalTimeShiftsEveryContact) {
    const std::string dir = make_scratch("clock_ut");
    const program_result tt = run_program(dir, {"1", "1", "2016", "-d9", "-q", "-fboth.txt"});
    const std::vector<std::string> tt_lines = lines_of(read_file(dir + "/both.txt"));
    const program_result ut = run_program(dir, {"1", "1", "2016", "-d9", "-u"});
    ASSERT_EQ(ut.status, 0);
    EXPECT_EQ(first_line(ut.output), "JD 2457388.500000 to 2457397.500000\n");
    std::vector<std::string> ut_lines = final_listing(ut.output);
    ASSERT_FALSE(ut_lines.empty());
    EXPECT_EQ(ut_lines.front(), "Times are UT");
    ut_lines.erase(ut_lines.begin());
    EXPECT_EQ(read_file(dir + "/both.txt").find("Times are"), std::string::npos);
    // The UT window starts 68 s later in TT: contacts in both lists are matched by kind.
    size_t matched = 0;
    for (const std::string& u : ut_lines) {
        for (const std::string& t : tt_lines) {
            if (t.substr(0, 17) != u.substr(0, 17)) continue;
            const long shift = line_minutes(t) - line_minutes(u);
            if (shift < 0 || shift > 3) continue;
            EXPECT_TRUE(shift == 1 || shift == 2) << t << " / " << u;
            ++matched;
            break;
        }
    }
    EXPECT_GE(matched + 2, ut_lines.size());
}

// -z-5 shows UT - 5 h, with the date rolling back across midnight; a window read in that
// zone and one read in UT five hours later are the same window.
TEST(Clock, ZoneShiftsByItsHours) {
    const std::string dir = make_scratch("clock_zone");
    const program_result ut = run_program(dir, {"1", "1", "2016", "-d3", "-u"});
    const program_result local = run_program(dir, {"31.791666666666667", "12", "2015", "-d3", "-z-5", "-fzone.txt"});
    ASSERT_EQ(local.status, 0);
    std::vector<std::string> ut_lines = final_listing(ut.output), local_lines = final_listing(local.output);
    ASSERT_EQ(local_lines.front(), "Times are UT-5 h");
    EXPECT_EQ(lines_of(read_file(dir + "/zone.txt")).front(), "Times are UT-5 h");
    ASSERT_EQ(ut_lines.size(), local_lines.size());
    bool crossed_midnight = false;
    for (size_t k = 1; k < ut_lines.size(); ++k) {
        EXPECT_EQ(line_minutes(ut_lines[k]) - line_minutes(local_lines[k]), 300) << ut_lines[k] << " / " << local_lines[k];
        EXPECT_EQ(ut_lines[k].substr(0, 17), local_lines[k].substr(0, 17));
        if (ut_lines[k].substr(18, 2) != local_lines[k].substr(18, 2)) crossed_midnight = true;
    }
    EXPECT_TRUE(crossed_midnight);
    const program_result bad = run_program(dir, {"1", "1", "2016", "-z25"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.output, "Time zone out of range (-24 to 24 hours): 25\n");
    EXPECT_EQ(run_program(dir, {"1", "1", "2016", "-znan"}).status, 1);
}

// The UT listing against UT reference contacts (astronomy-engine's own Delta T): no
// systematic minute offset left.
TEST(Clock, UniversalTimeAgainstAnIndependentReference) {
    const std::string dir = make_scratch("clock_reference");
    const program_result ut = run_program(dir, {"1", "1", "2016", "-d9", "-u"});
    std::vector<std::string> listing = final_listing(ut.output);
    listing.erase(listing.begin());
    std::ifstream in(std::string(SATPHEN_FIXTURES) + "/ut_reference_2016.txt");
    struct ref {
        std::string key;
        long double minutes;
    };
    std::vector<ref> refs;
    std::string line;
    static const char* const names[] = {"Occ", "Tra", "Ecl", "Sha"};
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        char kind[4], contact[6], model[4] = "";
        int satellite = 0;
        double jd = 0;
        std::sscanf(line.c_str(), "%d %3s %5s %lf %3s", &satellite, kind, contact, &jd, model);
        if (std::string(kind) == "Ecl" && std::string(model) != "cyl") continue;
        (void)names;
        const std::string key = "sat " + std::to_string(satellite) + ": " + kind + " " + (std::string(contact) == "start" ? "start" : "end  ");
        refs.push_back({key, static_cast<long double>((jd - 2451544.5) * 1440.0)});
    }
    std::vector<double> differences;
    for (const std::string& l : listing) {
        const long shown = line_minutes(l);
        for (const ref& r : refs)
            if (r.key == l.substr(0, 16) && std::fabs(static_cast<double>(shown - r.minutes)) < 5.0)
                differences.push_back(static_cast<double>(shown - r.minutes));
    }
    ASSERT_GT(differences.size(), 50u);
    std::sort(differences.begin(), differences.end());
    const double median = differences[differences.size() / 2];
    EXPECT_LT(std::fabs(median), 0.2) << "median signed difference, minutes";
    std::printf("%zu contacts, median signed difference %+.3f min\n", differences.size(), median);
}

}  // namespace

namespace {

// "left out N in daylight, M with Jupiter down" of the site line.
std::pair<int, int> left_out(const std::string& site_line) {
    int daylight = -1, down = -1;
    const size_t at = site_line.find("left out ");
    if (at != std::string::npos) std::sscanf(site_line.c_str() + at, "left out %d in daylight, %d with Jupiter down", &daylight, &down);
    return {daylight, down};
}

TEST(Site, ListsWhatTheSiteCanSeeOfTheFullListing) {
    const std::string dir = make_scratch("site_london");
    std::vector<std::string> all = final_listing(run_program(dir, {"1", "1", "2016", "-d9", "-u"}).output);
    all.erase(all.begin());
    const program_result r = run_program(dir, {"1", "1", "2016", "-d9", "-u", "-l51.48,0", "-fseen.txt", "-rseen.bin"});
    ASSERT_EQ(r.status, 0);
    std::vector<std::string> seen = final_listing(r.output);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], "Times are UT");
    EXPECT_EQ(seen[1].substr(0, 83), "Seen from 51.4800 N 0.0000 E, 0 m: Jupiter above 0 deg, Sun below -6 deg; left out ");
    const auto [daylight, down] = left_out(seen[1]);
    const std::vector<std::string> listed(seen.begin() + 2, seen.end());
    EXPECT_EQ(static_cast<int>(all.size() - listed.size()), daylight + down);
    EXPECT_GT(daylight, 0);
    EXPECT_GT(down, 0);
    // A subsequence of the full listing, in its order.
    size_t k = 0;
    for (const std::string& line : listed) {
        while (k < all.size() && all[k] != line) ++k;
        EXPECT_LT(k, all.size()) << line;
    }
    // London in January: Jupiter rises late in the evening and the Sun after 7 UT.
    for (const std::string& line : listed) {
        const int hour = std::stoi(line.substr(30, 2));
        EXPECT_TRUE(hour >= 21 || hour <= 6) << line;
    }
    EXPECT_EQ(lines_of(read_file(dir + "/seen.txt")), seen);
    EXPECT_EQ(read_file(dir + "/seen.bin").size(), 5 * listed.size());
}

TEST(Site, LimitsAndFarSites) {
    const std::string dir = make_scratch("site_far");
    // Tromso at midsummer: the Sun never sinks below -6 degrees, nothing is listed.
    std::vector<std::string> north = final_listing(run_program(dir, {"18", "6", "2016", "-d4", "-u", "-l69.65,18.96"}).output);
    ASSERT_EQ(north.size(), 2u);
    EXPECT_EQ(left_out(north[1]).second, 0);
    EXPECT_GT(left_out(north[1]).first, 20);
    // Sydney in November 2024, with Jupiter high in the morning sky: some are seen.
    std::vector<std::string> south = final_listing(run_program(dir, {"1", "11", "2024", "-d9", "-u", "-l-33.87,151.21,60"}).output);
    EXPECT_EQ(south[1].substr(0, 36), "Seen from 33.8700 S 151.2100 E, 60 m");
    EXPECT_GT(south.size(), 4u);
    // Limits that let everything through give the full listing.
    std::vector<std::string> all = final_listing(run_program(dir, {"1", "11", "2024", "-d9", "-u"}).output);
    std::vector<std::string> open = final_listing(run_program(dir, {"1", "11", "2024", "-d9", "-u", "-l-33.87,151.21", "-a-90,90"}).output);
    ASSERT_EQ(open.size(), all.size() + 1);
    EXPECT_EQ(left_out(open[1]), std::make_pair(0, 0));
    EXPECT_TRUE(std::equal(all.begin() + 1, all.end(), open.begin() + 2));
    // Malformed sites and limits are refused.
    for (const char* bad : {"-l51.48", "-l91,0", "-l51,200", "-lxx,yy", "-l51,0,1,2", "-l51,,0", "-lnan,0"}) {
        const program_result r = run_program(dir, {"1", "1", "2016", bad});
        EXPECT_EQ(r.status, 1) << bad;
        EXPECT_EQ(r.output.rfind("Give the site as -llatitude,longitude[,height] (degrees, metres): ", 0), 0u) << bad;
    }
    for (const char* bad : {"-a5", "-a0,-6,1", "-a100,0"}) {
        const program_result r = run_program(dir, {"1", "1", "2016", "-l51,0", bad});
        EXPECT_EQ(r.status, 1) << bad;
        EXPECT_EQ(r.output.rfind("Give the limits as -ajupiter,sun (altitudes in degrees): ", 0), 0u) << bad;
    }
}

}  // namespace

namespace {

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(Chart, WritesTheSvgOfTheWindow) {
    const std::string dir = make_scratch("chart");
    const program_result r = run_program(dir, {"18", "4", "1993", "-d7", "-s5", "-q", "-cweek.svg"});
    ASSERT_EQ(r.status, 0);
    const std::string svg = read_file(dir + "/week.svg");
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    EXPECT_EQ(count_of(svg, "<svg"), 1u);
    EXPECT_NE(svg.find(">East</text>"), std::string::npos);
    EXPECT_NE(svg.find(">West</text>"), std::string::npos);
    EXPECT_NE(svg.find(">Io</text>"), std::string::npos);
    EXPECT_NE(svg.find(">Ganymede</text>"), std::string::npos);
    EXPECT_EQ(svg.find(">Europa</text>"), std::string::npos) << "-s5 draws Io and Ganymede only";
    for (const char* day : {">18 Apr<", ">19 Apr<", ">24 Apr<"}) EXPECT_NE(svg.find(day), std::string::npos) << day;
    EXPECT_EQ(svg.find(">25 Apr<"), std::string::npos);
    EXPECT_GT(count_of(svg, "class=\"hidden\""), 4u) << "dashed pieces behind the disk and in the shadow";
    // Without -c nothing of the run changes.
    const program_result plain = run_program(dir, {"18", "4", "1993", "-d7", "-s5"});
    const program_result charted = run_program(dir, {"18", "4", "1993", "-d7", "-s5", "-ctwo.svg"});
    EXPECT_EQ(plain.output, charted.output);
    const program_result bad = run_program(dir, {"18", "4", "1993", "-d1", "-q", "-cmissing/c.svg"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("Couldn't open chart file missing/c.svg\n"), std::string::npos);
}

// The export's form follows the name: .csv or .json, anything else refused before the run.
TEST(Export, FormFollowsTheName) {
    const std::string dir = make_scratch("export");
    for (const std::string name : {"x.txt", "x", "x.CSV", "x.json.bak"}) {
        const program_result r = run_program(dir, {"18", "4", "1993", "-d1", "-e" + name});
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.output, "An export file must end in .csv or .json: " + name + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir + "/" + name));
    }
    const program_result quiet = run_program(dir, {"18", "4", "1993", "-d2", "-q", "-ex.csv"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.output.find("Final results:"), std::string::npos);
    EXPECT_EQ(read_file(dir + "/x.csv").rfind("type,satellite,name,kind,contact,tt,utc,jd_tt,listed,precise,", 0), 0u);
    EXPECT_EQ(run_program(dir, {"18", "4", "1993", "-d2", "-q", "-ex.json"}).status, 0);
    EXPECT_EQ(read_file(dir + "/x.json").rfind("{\n  \"meta\": {", 0), 0u);
}

TEST(Calendar, RefusesYearsItCannotWrite) {
    const std::string dir = make_scratch("calendar_years");
    const program_result r = run_program(dir, {"1", "1", "-500", "-iold.ics"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, "A calendar file needs dates within the years 1 to 9999\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "/old.ics"));
}

}  // namespace

namespace {

TEST(Precise, OptionAsTheBuildAllows) {
    const std::string dir = make_scratch("precise");
#if SATPHEN_EXPECT_PRECISE
    const program_result r = run_program(dir, {"1", "1", "2016", "-d9", "-p", "-u"});
    ASSERT_EQ(r.status, 0) << r.output.substr(0, 200);
    const std::vector<std::string> listing = final_listing(r.output);
    ASSERT_GT(listing.size(), 40u);
    EXPECT_EQ(listing[0], "Times are UT");
    EXPECT_EQ(listing[1].rfind("Precise mode: ", 0), 0u);
    // The span of the ephemeris files: 1800 to 2199, margins included.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"1", "1", "1799", "-p"}, {"20", "12", "1799", "-p"},
                                                  {"20", "12", "2199", "-p"}, {"1", "1", "2500", "-p"}}) {
        const program_result out = run_program(dir, args);
        EXPECT_EQ(out.status, 1) << args[2];
        EXPECT_EQ(out.output, "Precise mode needs dates within the years 1800 to 2199 (the span of its ephemeris files)\n");
    }
    // A folder without the files: one line, status 1.
    const program_result no_files = run_program(dir, {"1", "1", "2016", "-p"}, "SE_EPHE_PATH=/nonexistent ");
    EXPECT_EQ(no_files.status, 1);
    EXPECT_EQ(no_files.output.rfind("Precise mode cannot read its ephemeris files: ", 0), 0u) << no_files.output;
#else
    const program_result r = run_program(dir, {"1", "1", "2016", "-d9", "-p"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, "Precise mode is not available in this build (it needs the Swiss Ephemeris)\n");
#endif
}

}  // namespace
