// The program as an observer meets it: the answer alone, whole nights, spans backwards,
// the satellites by name, and the mistakes a first command line holds.
#include <gtest/gtest.h>

#include <algorithm>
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
    // Only the specification's options: the search's lines stay (the golden runs hold all of it).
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
    };
    const span_case cases[] = {
        {{"10", "1", "2027", "-d-3", "-u"}, {"7", "1", "2027", "-d3", "-u"}, "three days in UTC"},
        {{"18", "4", "1993", "-d-1"}, {"17", "4", "1993", "-d1"}, "one day in TT"},
        {{"1", "3", "2027", "-d-10", "-zAmerica/Denver", "-l39.74,-104.99", "-m", "-g100"},
         {"19", "2", "2027", "-d10", "-zAmerica/Denver", "-l39.74,-104.99", "-m", "-g100"},
         "ten days at a site with the mutual events and the feature"},
        {with({"10", "1", "2027", "-d-3", "-n"}, DENVER), with({"7", "1", "2027", "-d3", "-n"}, DENVER), "three nights"},
    };
    for (const span_case& c : cases) {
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
