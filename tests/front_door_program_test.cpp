// The program as an observer meets it: the answer alone, whole nights, spans backwards,
// the satellites by name, and the mistakes a first command line holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

using args = std::vector<std::string>;

bool has_line_starting(const std::string& output, const std::string& start) {
    for (const std::string& line : lines_of(output))
        if (line.rfind(start, 0) == 0) return true;
    return false;
}

// The search's lines, which an answer alone leaves out.
void expect_no_search_lines(const program_result& r, const std::string& what) {
    for (const char* start : {"JD ", "Sat 1 from", "Sat 4 from", "sat ", "Finding hidden", "Sorting ", "Final results:"})
        EXPECT_FALSE(has_line_starting(r.output, start)) << what << ": " << start;
}

const args DENVER = {"-zAmerica/Denver", "-l39.74,-104.99"};

args with(args a, const args& more) {
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

// -n prints the nights, and -o the final listing, with nothing of the search before them;
// -q does not silence a view asked for.
TEST(FrontDoor, TheAnswerAlone) {
    const std::string dir = make_scratch("answer_alone");
    const program_result full = run_program(dir, {"18", "4", "1993", "-d3", "-frep.txt"});
    ASSERT_EQ(full.status, 0);
    const std::string listing = read_file(dir + "/rep.txt");
    ASSERT_FALSE(listing.empty());
    struct answer_case {
        args line;
        std::string expected;  // the whole output; "" when checked below
        const char* what;
    };
    const answer_case cases[] = {
        {{"18", "4", "1993", "-d3", "-o"}, listing, "-o: the lines of the final listing"},
        {{"18", "4", "1993", "-d3", "-O", "-q"}, listing, "-q -O"},
        {with({"26", "12", "2026", "-d1", "-n"}, DENVER), "", "-n"},
        {with({"26", "12", "2026", "-d1", "-n", "-q"}, DENVER), "", "-q -n"},
    };
    for (const answer_case& c : cases) {
        const program_result r = run_program(dir, c.line);
        EXPECT_EQ(r.status, 0) << c.what;
        if (!c.expected.empty()) EXPECT_EQ(r.output, c.expected) << c.what;
        else {
            expect_no_search_lines(r, c.what);
            EXPECT_EQ(first_line(r.output), "Times are America/Denver (UTC-7 h)\n") << c.what;
            EXPECT_TRUE(has_line_starting(r.output, "Sat 26/27 Dec 2026  dark 17:12-6:50")) << c.what << r.output;
        }
    }
    // Only the listing's first options (no -o, -n or --at): the search's lines stay (the golden runs hold all of it).
    EXPECT_EQ(first_line(full.output), "JD 2449095.500000 to 2449098.500000\n");
    EXPECT_EQ(final_listing(full.output), lines_of(listing));
}

// -n covers whole nights, local noon to noon: -d1 is tonight, and the last night of a
// fortnight keeps the ends of its events after midnight.
TEST(FrontDoor, WholeNights) {
    const std::string dir = make_scratch("whole_nights");
    const program_result tonight = run_program(dir, with({"26", "12", "2026", "-d1", "-n"}, DENVER));
    ASSERT_EQ(tonight.status, 0);
    std::vector<std::string> headings;
    for (const std::string& line : lines_of(tonight.output))
        if (line.rfind("Sat ", 0) == 0 || line.rfind("Fri ", 0) == 0) headings.push_back(line);
    EXPECT_EQ(headings.size(), 1u) << tonight.output;

    const program_result fortnight = run_program(dir, with({"26", "12", "2026", "-d14", "-n"}, DENVER));
    ASSERT_EQ(fortnight.status, 0);
    const std::vector<std::string> lines = lines_of(fortnight.output);
    int nights = 0;
    for (const std::string& line : lines)
        if (line.find("  observe ") != std::string::npos || line.find("  Jupiter ") != std::string::npos) ++nights;
    EXPECT_EQ(nights, 14);
    const auto last = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l.rfind("Fri 8/9 Jan 2027", 0) == 0; });
    ASSERT_NE(last, lines.end()) << fortnight.output;
    EXPECT_EQ(*last, "Fri 8/9 Jan 2027  dark 17:23-6:51  Jupiter up 19:53-9:25  observe 19:53-6:51");
    const std::vector<std::string> last_night(last + 1, lines.end());
    for (const char* item : {"  21:57  Io's shadow starts to cross the disk", "  22:56  Europa's shadow starts to cross the disk",
                             "   0:14  Io's shadow leaves the disk", "   1:51  Europa's shadow leaves the disk"})
        EXPECT_TRUE(std::any_of(last_night.begin(), last_night.end(),
                                [&](const std::string& l) { return l.rfind(item, 0) == 0; }))
            << item;
}

// A negative -d searches the days before the date: the same listing, in time order, as
// the forward run over those days.
TEST(FrontDoor, BackwardSpansAreTheForwardRunsOverTheSameDays) {
    const std::string dir = make_scratch("backwards");
    struct span_case {
        args backward, forward;
        const char* what;
        bool needs_precise;  // the mutual events are computed on precise mode's files
    };
    const span_case cases[] = {
        {{"10", "1", "2027", "-d-3", "-u"}, {"7", "1", "2027", "-d3", "-u"}, "three days in UTC", false},
        {{"18", "4", "1993", "-d-1"}, {"17", "4", "1993", "-d1"}, "one day in TT", false},
        {{"1", "3", "2027", "-d-10", "-zAmerica/Denver", "-l39.74,-104.99", "-m", "-g100"},
         {"19", "2", "2027", "-d10", "-zAmerica/Denver", "-l39.74,-104.99", "-m", "-g100"},
         "ten days at a site with the mutual events and the feature", true},
        {with({"10", "1", "2027", "-d-3", "-n"}, DENVER), with({"7", "1", "2027", "-d3", "-n"}, DENVER), "three nights",
         false},
    };
    for (const span_case& c : cases) {
        if (c.needs_precise && !SATPHEN_EXPECT_PRECISE) continue;
        const program_result back = run_program(dir, with(c.backward, {"-o"}));
        const program_result ahead = run_program(dir, with(c.forward, {"-o"}));
        EXPECT_EQ(back.status, 0) << c.what << back.output;
        EXPECT_EQ(ahead.status, 0) << c.what;
        EXPECT_GT(lines_of(ahead.output).size(), 4u) << c.what;
        EXPECT_EQ(back.output, ahead.output) << c.what;
        EXPECT_EQ(back.errors, "") << c.what;
    }
    // The window's line says the span as given.
    const program_result r = run_program(dir, {"10", "1", "2027", "-d-3", "-u"});
    EXPECT_EQ(first_line(r.output), "JD 2461415.500000 to 2461412.500000\n");
    EXPECT_FALSE(final_listing(r.output).empty());
}

}  // namespace

namespace {

// The satellites by number and name: one number is the sum it always was, a list or a name
// the satellites it names; anything else is refused with the forms.
TEST(FrontDoor, SatellitesByNumberAndName) {
    const std::string dir = make_scratch("satellites");
    struct selection_case {
        std::string option;
        std::vector<int> searched;
    };
    const selection_case cases[] = {
        {"-s3", {1, 2}},          {"-s5", {1, 3}},       {"-s3,4", {3, 4}}, {"-sGanymede,Callisto", {3, 4}},
        {"-sio", {1}},            {"-sIO,eu", {1, 2}},   {"-s4,1", {1, 4}}, {"-s1,2,3,4", {1, 2, 3, 4}},
        {"-scallisto,4", {4}},    {"-S2,Europa", {2}},
    };
    for (const selection_case& c : cases) {
        const program_result r = run_program(dir, {"18", "4", "1993", "-d1", "-q", c.option});
        EXPECT_EQ(r.status, 0) << c.option;
        EXPECT_EQ(r.errors, "") << c.option;
        std::vector<int> searched;
        for (const std::string& line : lines_of(r.output))
            if (line.size() > 4 && line.rfind("Sat ", 0) == 0 && line.find(" from sun") != std::string::npos)
                searched.push_back(line[4] - '0');
        EXPECT_EQ(searched, c.searched) << c.option;
    }
    const std::string form =
        "Give the satellites as -s with numbers 1 to 4 or names, as in -s3,4 or -sIo,Europa (one number alone is a sum: "
        "1 Io, 2 Europa, 4 Ganymede, 8 Callisto): ";
    for (const char* bad : {"5,7", "3,", ",", "Io,Pluto", "0,1", "i,o"}) {
        const program_result r = run_program(dir, {"18", "4", "1993", "-d1", std::string("-s") + bad});
        EXPECT_EQ(r.status, 1) << bad;
        EXPECT_EQ(r.output, form + bad + "\n");
    }
}

// Refusals of a mistyped value say what was meant: the value apart from its letter, the
// hemispheres as letters, a value out of range, a zone's name misspelt or in other case.
TEST(FrontDoor, MistakesAreNamed) {
    const std::string dir = make_scratch("mistakes_named");
    struct refusal_case {
        args line;
        std::string output;  // standard output, whole
        std::string advice;  // the first line of standard error
    };
    const std::string site = "Give the site as -llatitude,longitude[,height] (degrees, metres): ";
    const std::string zone = "Give the time zone as -zhours (a decimal number, east positive): ";
    const refusal_case cases[] = {
        {{"-z", "America/Denver"}, zone + "\n",
         "satphen: -z America/Denver: the value goes right after the letter, with no space: -zAmerica/Denver"},
        {{"-l", "39.74,-104.99"}, site + "\n",
         "satphen: -l 39.74,-104.99: the value goes right after the letter, with no space: -l39.74,-104.99"},
        {{"-l51.48,0", "-a", "10,-12"}, "Give the limits as -ajupiter,sun (altitudes in degrees): \n",
         "satphen: -a 10,-12: the value goes right after the letter, with no space: -a10,-12"},
        {{"-l39.74N,104.99W"}, site + "39.74N,104.99W\n",
         "satphen: north and east are positive, south and west negative: write -l39.74,-104.99"},
        {{"-l33.87s,151.21e"}, site + "33.87s,151.21e\n",
         "satphen: north and east are positive, south and west negative: write -l-33.87,151.21"},
        {{"-l95,0"}, site + "95,0\n",
         "satphen: the latitude 95 is out of range: -90 (south) to 90 (north); the latitude comes first, then the "
         "longitude"},
        {{"-l-104.99,39.74"}, site + "-104.99,39.74\n",
         "satphen: the latitude -104.99 is out of range: -90 (south) to 90 (north); the latitude comes first, then the "
         "longitude"},
        {{"-l10,181"}, site + "10,181\n", "satphen: the longitude 181 is out of range: -180 (west) to 180 (east)"},
        {{"-l10,20,-600"}, site + "10,20,-600\n", "satphen: the height -600 m is out of range: -500 to 10000 metres"},
        {{"-l10,20", "-a0,-95"}, "Give the limits as -ajupiter,sun (altitudes in degrees): 0,-95\n",
         "satphen: an altitude is -90 to 90 degrees: -95 is out of range"},
        {{"-zDenver"}, "Denver is no zone of the time-zone database; the nearest: -zAmerica/Denver\n", ""},
        {{"-zEurope/Londn"}, "Europe/Londn is no zone of the time-zone database; the nearest: -zEurope/London\n", ""},
        {{"-zBST"},
         "BST is an abbreviation, which names no zone: give the zone's name, as -zEurope/London or -zAmerica/Denver "
         "(its daylight saving time follows), or hours east of Greenwich, as -z1\n",
         ""},
        // Degrees and minutes: the decimal degrees worked out; minutes written as decimals
        // both ways, never the one alone.
        {{"-l51\xC2\xB0" "30'N,0\xC2\xB0" "08'W"}, site + "51\xC2\xB0" "30'N,0\xC2\xB0" "08'W\n",
         "satphen: a site is written in decimal degrees, north and east positive: write -l51.5,-0.1333"},
        {{"-l51:30,-0:08"}, site + "51:30,-0:08\n",
         "satphen: a site is written in decimal degrees, north and east positive: write -l51.5,-0.1333"},
        {{"-l51.30N,0.08W"}, site + "51.30N,0.08W\n",
         "satphen: a site is written in decimal degrees, north and east positive, south and west negative: write "
         "-l51.5,-0.1333 if those are degrees and minutes, -l51.3,-0.08 if decimal degrees"},
        {{"Dec", "24", "2026"}, "The date goes day month year: Dec 24 2026 is satphen 24 12 2026\n", ""},
    };
    for (const refusal_case& c : cases) {
        const args line = c.line.size() == 3 && c.line[0] == "Dec" ? c.line : with({"18", "4", "1993", "-d1"}, c.line);
        const program_result r = run_program(dir, line);
        EXPECT_EQ(r.status, 1) << c.line[0];
        EXPECT_EQ(r.output, c.output) << c.line[0];
        EXPECT_EQ(first_line(r.errors), c.advice.empty() ? "" : c.advice + "\n") << c.line[0];
    }
    // A zone's name in any case is the database's name.
    const program_result lower = run_program(dir, {"18", "4", "1993", "-d1", "-zamerica/denver", "-o"});
    const program_result right = run_program(dir, {"18", "4", "1993", "-d1", "-zAmerica/Denver", "-o"});
    EXPECT_EQ(lower.status, 0);
    EXPECT_EQ(first_line(lower.output), "Times are America/Denver (UTC-6 h)\n");
    EXPECT_EQ(lower.output, right.output);
    EXPECT_EQ(lower.errors, "");
}

}  // namespace

namespace {

// The hours to observe are the overlap of the dark and Jupiter-up hours, however short:
// at Tromso on 23 December 2026 the sky (Sun below -3.2 deg) is dark from 12:10 and Jupiter
// up until 12:14, four minutes to observe.
TEST(FrontDoor, ShortOverlapsAreObservingHours) {
    const std::string dir = make_scratch("short_overlap");
    const program_result r =
        run_program(dir, {"23", "12", "2026", "-d1", "-zEurope/Oslo", "-l69.65,18.96", "-a0,-3.2", "-n"});
    ASSERT_EQ(r.status, 0);
    const std::vector<std::string> lines = lines_of(r.output);
    ASSERT_GE(lines.size(), 4u) << r.output;
    EXPECT_EQ(lines[3], "Wed 23/24 Dec 2026  dark 12:10-11:15  Jupiter up 12:00-12:14, 18:52-12:00  "
                        "observe 12:10-12:14, 18:52-11:15");
}

}  // namespace

namespace {

// A chart is SVG: a name that says otherwise is refused before anything is written.
TEST(FrontDoor, AChartNameSaysSvg) {
    const std::string dir = make_scratch("chart_name");
    for (const char* name : {"x.png", "chart", "chart.svg.txt"}) {
        const program_result r = run_program(dir, {"18", "4", "1993", "-d1", std::string("-c") + name});
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.output, std::string("A chart is an SVG drawing: its file name must end in .svg, as in -cchart.svg: ") +
                                name + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir + "/" + name)) << name;
    }
    for (const char* name : {"sky.svg", "SKY.SVG"}) {
        const program_result r = run_program(dir, {"18", "4", "1993", "-d1", "-q", std::string("-c") + name});
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_TRUE(std::filesystem::exists(dir + "/" + name)) << name;
    }
}

}  // namespace

namespace {

bool precise_missing(const program_result& r) {
    return r.status == 1 && r.output.find("Precise mode is not available") != std::string::npos;
}

// The smaller faults: the window's Julian Days with a zone, the zone's offset in the export,
// the calendar's contacts as the listing gives them, an output given twice; with precise
// mode's files, the plan's mutual events to the second and the light curves' local date.
TEST(FrontDoor, SmallerFaults) {
    const std::string dir = make_scratch("smaller_faults");
    // With -z the window's line gives the instants' Julian Days (UT): 0h at UT-5 h is 5h UT.
    struct line_case {
        args line;
        const char* first_line;
    };
    const line_case lines[] = {
        {{"1", "1", "2016", "-d2", "-z-5", "-s0"}, "JD 2457388.708333 to 2457390.708333\n"},
        {{"1", "1", "2016", "-d2", "-zAmerica/Denver", "-s0"}, "JD 2457388.791667 to 2457390.791667\n"},
        {{"3", "1", "2016", "-d-2", "-z5.5", "-s0"}, "JD 2457390.270833 to 2457388.270833\n"},
        {{"1", "1", "2016", "-d2", "-u", "-s0"}, "JD 2457388.500000 to 2457390.500000\n"},
    };
    for (const line_case& c : lines) EXPECT_EQ(first_line(run_program(dir, c.line).output), c.first_line);

    // The export's zone_hours for a named zone: its offset at the window's start.
    ASSERT_EQ(run_program(dir, {"1", "1", "2027", "-d2", "-zAmerica/Denver", "-q", "-ee.json"}).status, 0);
    EXPECT_NE(read_file(dir + "/e.json").find("\"zone_hours\": -7, \"zone\": \"America/Denver\""), std::string::npos);

    // The calendar: each contact at the listing's minute, described with the site and altitudes.
    const args greenwich = {"1", "1", "2016", "-d3", "-u", "-l51.48,0"};
    const program_result listed = run_program(dir, with(greenwich, {"-o", "-ic.ics"}));
    ASSERT_EQ(listed.status, 0);
    const std::string calendar = read_file(dir + "/c.ics");
    EXPECT_NE(listed.output.find("sat 4: Occ start:  2 Jan 2016 23:24\nsat 4: Occ end  :  3 Jan 2016  1:39\n"),
              std::string::npos);
    EXPECT_NE(calendar.find("DTSTART:20160102T232400Z\r\nDTEND:20160103T013900Z\r\nSUMMARY:Callisto occultation\r\n"
                            "DESCRIPTION:seen from 51.4800 N 0.0000 E\\, 0 m: starts 23:24 UTC (Jupiter 9\r\n"
                            " \u00b0 high\\, the Sun -60\u00b0)\\; ends 1:39 UTC (Jupiter 28\u00b0 high\\, the Sun -56\r\n \u00b0)\r\n"),
              std::string::npos)
        << calendar;
    ASSERT_EQ(run_program(dir, with(greenwich, {"-q", "-t", "-ic.ics"})).status, 0);
    EXPECT_NE(read_file(dir + "/c.ics").find("DTSTART:20160102T232421Z\r\nDTEND:20160103T013917Z\r\n"), std::string::npos);

    // An output given twice: the last is written, and that is said.
    const program_result twice = run_program(dir, {"18", "4", "1993", "-d1", "-q", "-ca.svg", "-cb.svg"});
    EXPECT_EQ(twice.errors, "satphen: -c is given 2 times: only the last, -cb.svg, is written\n");
    EXPECT_TRUE(std::filesystem::exists(dir + "/b.svg") && !std::filesystem::exists(dir + "/a.svg"));

    // With precise mode's files: the plan's mutual event to the second with -t, and the
    // light curves' date as the listing's (23:45 on 1 December at UT-11 h, 2 December in UTC).
    const program_result plan = run_program(dir, {"1", "12", "2026", "-d3", "-zAmerica/Denver", "-l39.74,-104.99", "-m",
                                                  "-n", "-t"});
    if (precise_missing(plan)) GTEST_SKIP() << "no precise mode in this build";
    EXPECT_NE(plan.output.find("   3:44:53  Ganymede eclipses Io (3E1B, penumbral), maximum 3:48:05, ends 3:51:18: "),
              std::string::npos)
        << plan.output;
    const program_result curves = run_program(dir, {"1", "12", "2026", "-d3", "-z-11", "-m", "-o", "-bc.csv", "-bd.csv"});
    ASSERT_EQ(curves.status, 0);
    EXPECT_NE(curves.output.find("3E1B Ganymede eclipses Io, penumbral: start  1 Dec 2026 23:45"), std::string::npos);
    EXPECT_NE(read_file(dir + "/d.csv").find("\r\n3E1B,2026-12-01,2026-12-02T10:48:0"), std::string::npos);
    EXPECT_NE(curves.errors.find("satphen: -b is given 2 times: only the last, -bd.csv, is written\n"), std::string::npos);
}

// A long option mistaken stops the run with status 2 and says how to write it, instead of a
// month of the search's lines without what was asked.
TEST(FrontDoor, LongOptionsMistaken) {
    const std::string dir = make_scratch("long_options");
    struct mistake {
        args line;
        const char* output;
    };
    const mistake cases[] = {
        {{"3", "1", "2027", "--at", "22:00"}, "--at takes its value after an equals sign, with no space: --at=22:00\n"},
        {{"3", "1", "2027", "-at=22:00"}, "-at=22:00 is written with two dashes: --at=22:00\n"},
        {{"3", "1", "2027", "--radoi"}, "--radoi is not an option; did you mean --radio? (satphen --help lists the options)\n"},
        {{"3", "1", "2027", "--lwa=lambert"},
         "--lwa=lambert is not an option; did you mean --law=lambert? (satphen --help lists the options)\n"},
        {{"3", "1", "2027", "--fit", "-m"}, "--fit takes its value after an equals sign, with no space: --fit=FILE\n"},
        {{"3", "1", "2027", "--xyzzy"}, "--xyzzy is not an option (satphen --help lists the options)\n"},
    };
    for (const mistake& c : cases) {
        const program_result r = run_program(dir, c.line);
        EXPECT_EQ(r.status, 2) << c.line[3];
        EXPECT_EQ(r.output, c.output);
    }
    // The long options written right run.
    for (const args& fine : {args{"3", "1", "2027", "-d1", "-o", "-s0", "--radio"},
                             args{"3", "1", "2027", "-d1", "--at=22:00", "--orient=inverted"}})
        EXPECT_EQ(run_program(dir, fine).status, 0) << fine.back();
}

}  // namespace
