// The built program, run end to end in scratch folders: the screen of a run, the final
// listing, the report and the record file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

// Case matters here: event lines begin with a small "sat ", while the search headings begin with
// "Sat ". Searching backwards from position 0 can match only at the start of the line.
bool is_event_line(const std::string& line) { return line.rfind("sat ", 0) == 0; }

// The screen of a run: the window line; per satellite its Sun search, its Earth search
// and the hidden-event line, with event lines after each search line; the sort line;
// the final listing.
TEST(Run, ScreenLinesInOrder) {
    const std::string dir = make_scratch("screen");
    // The -s value is a bit mask with bit 0 for satellite 1, so 5 = 1 + 4 selects satellites 1 and
    // 3.
    const program_result r = run_program(dir, {"18", "4", "1993", "-s5", "-d3"});
    ASSERT_EQ(r.status, 0);
    std::vector<std::string> skeleton;
    int events_after_search = 0, final_events = 0;
    bool in_final = false;
    for (const std::string& line : lines_of(r.output)) {
        if (is_event_line(line)) {
            (in_final ? final_events : events_after_search)++;
            if (!in_final) {
                // The last skeleton entry is the latest line that was not an event, so this also
                // fails for an event printed after the hidden-event line rather than after a
                // search heading.
                EXPECT_TRUE(skeleton.back().rfind("Sat ", 0) == 0) << line;
            }
            continue;
        }
        if (line == "Final results:") in_final = true;
        // The count in the sort line depends on the contacts found, so the line is cut to its
        // first word before the comparison.
        skeleton.push_back(line.rfind("Sorting ", 0) == 0 ? "Sorting" : line);
    }
    const std::vector<std::string> expected = {"JD 2449095.500000 to 2449098.500000",
                                               "Sat 1 from sun",
                                               "Sat 1 from earth",
                                               "Finding hidden events",
                                               "Sat 3 from sun",
                                               "Sat 3 from earth",
                                               "Finding hidden events",
                                               "Sorting",
                                               "Final results:"};
    EXPECT_EQ(skeleton, expected);
    EXPECT_GT(events_after_search, 0);
    EXPECT_GT(final_events, 0);
    EXPECT_EQ(r.output.find("sat 2"), std::string::npos);
    EXPECT_EQ(r.output.find("sat 4"), std::string::npos);

    const program_result q = run_program(dir, {"18", "4", "1993", "-s5", "-d3", "-q"});
    std::vector<std::string> quiet_lines = lines_of(q.output);
    for (std::string& line : quiet_lines)
        if (line.rfind("Sorting ", 0) == 0) line = "Sorting";
    // Quiet mode drops the last heading. The quiet lines are compared without filtering out
    // events, so a single event line on the screen would fail the test as well.
    std::vector<std::string> quiet_expected(expected.begin(), expected.end() - 1);
    EXPECT_EQ(quiet_lines, quiet_expected);
}

// The window is 30 days when -d is not given: 2449095.5 + 30 = 2449125.5.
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
    // Taking everything from the heading to the end of the output proves that no event line
    // follows it.
    EXPECT_EQ(zero.output.substr(final_at), "Final results:\n");
    EXPECT_NE(zero.output.find("sat 1: "), std::string::npos);
}

// The final listing: inside the window only, in time order, no hidden contacts, each
// listed line one of the lines printed during the search.
TEST(Run, FinalListingIsTheWindowInOrder) {
    const std::string dir = make_scratch("listing");
    const program_result r = run_program(dir, {"18", "4", "1993"});
    ASSERT_EQ(r.status, 0);
    // 15 is the length of the heading with its newline, so the listing starts at its first event
    // line.
    const std::string final_part = r.output.substr(r.output.find("Final results:\n") + 15);
    const std::string search_part = r.output.substr(0, r.output.find("Final results:\n"));
    const std::vector<std::string> listed = lines_of(final_part);
    ASSERT_GT(listed.size(), 150u);
    for (const std::string& line : listed) {
        EXPECT_NE(search_part.find(line + "\n"), std::string::npos) << line;
        // The prefix has a fixed width: "sat 1: " takes 7 characters, "Occ " 4 and "start: " or
        // "end  : " 7, which puts the date at column 18.
        const std::string date = line.substr(18);
        EXPECT_TRUE(date.find("Apr 1993") != std::string::npos || date.find("May 1993") != std::string::npos) << line;
    }
    EXPECT_EQ(listed.front().substr(18, 11), "18 Apr 1993");
    // Thirty days from 18 April 0h end at 18 May 0h, so the last full day listed is 17 May.
    EXPECT_EQ(listed.back().substr(18, 11), "17 May 1993");
    // Eclipse starts of Io are hidden behind the disk in April 1993 (Jupiter just past
    // opposition, the shadow behind the planet on the side of the occultation ends)...
    EXPECT_EQ(final_part.find("sat 1: Ecl start"), std::string::npos);
    // Together with the check before it, this shows that the contacts were found and then left out
    // of the listing, not missed by the search.
    EXPECT_NE(search_part.find("sat 1: Ecl start"), std::string::npos);
    const size_t count_at = r.output.find("Sorting ");
    int printed = 0;
    for (const std::string& line : lines_of(search_part)) printed += is_event_line(line);
    // stoi starts after the 8 characters of "Sorting " and stops at the space behind the number.
    // Only the part before the listing is counted, since listed events appear twice in the output.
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
    // The file must equal the listing of the run without -q byte for byte: quiet mode silences the
    // screen, not the report.
    EXPECT_EQ(read_file(dir + "/out.txt"), listing);
    // Replaced, not appended, by the next run; an empty window leaves it empty.
    run_program(dir, {"18", "4", "1993", "-d0", "-q", "-Fout.txt"});
    EXPECT_EQ(read_file(dir + "/out.txt"), "");
}

TEST(Run, RecordFileGrowsRunByRun) {
    const std::string dir = make_scratch("records");
    const program_result first = run_program(dir, {"18", "4", "1993", "-d2", "-q", "-rlog.bin"});
    EXPECT_EQ(first.status, 0);
    // The 27 characters are the 26 of the message with its newline and the J of the window line,
    // so nothing may come between the two.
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
        // The minutes are stored low byte first and count from J2000.0, so they are negative here:
        // 18 April 1993 0h is -2449.5 * 1440 = -3527280. Each char goes through uint8_t so that a
        // set top bit does not spread into the higher bytes, and the fourth byte is widened to
        // unsigned before its shift, which would overflow an int.
        const int32_t minutes = static_cast<int32_t>(
            static_cast<uint8_t>(both[k]) | static_cast<uint8_t>(both[k + 1]) << 8 |
            static_cast<uint8_t>(both[k + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(both[k + 3])) << 24);
        // Equal minutes are allowed, as two contacts can fall in the same one. The order holds
        // across both runs because the second window starts on 20 April, where the first ends.
        EXPECT_GE(minutes, previous);
        previous = minutes;
        const double jd = 2451545.0 + minutes / 1440.0;
        EXPECT_GT(jd, 2449095.5 - 1.0 / 1440);
        EXPECT_LT(jd, 2449099.5);
        // The shift drops the three bits of kind and start flag: 12 >> 3 is satellite 1.
        const int satellite = static_cast<uint8_t>(both[k + 4]) >> 3;
        EXPECT_GE(satellite, 1);
        EXPECT_LE(satellite, 4);
    }
}

struct output_failure {
    std::vector<std::string> args;
    // Looked for anywhere in the output, since the run prints its other lines too.
    const char* message;
};

TEST(Run, OutputFilesThatCannotBeWritten) {
    const std::string dir = make_scratch("unwritable");
    std::filesystem::create_directories(dir + "/folder");
    // Opening /dev/full succeeds and writing to it fails for lack of space, so cases that use it
    // reach the write message, while a folder, an empty name or a missing directory stops at the
    // open message.
    std::filesystem::create_symlink("/dev/full", dir + "/full.csv");
    const output_failure cases[] = {
        {{"18", "4", "1993", "-d1", "-q", "-ffolder"}, "Couldn't open report file folder\n"},
        {{"18", "4", "1993", "-d1", "-q", "-f"}, "Couldn't open report file \n"},
        {{"18", "4", "1993", "-d1", "-q", "-fmissing/out.txt"}, "Couldn't open report file missing/out.txt\n"},
        {{"18", "4", "1993", "-d1", "-q", "-rfolder"}, "Couldn't open record file folder\n"},
        {{"18", "4", "1993", "-d1", "-q", "-r"}, "Couldn't open record file \n"},
        {{"18", "4", "1993", "-d1", "-q", "-f/dev/full"}, "Couldn't write report file /dev/full\n"},
        {{"18", "4", "1993", "-d1", "-q", "-r/dev/full"},
         "Couldn't write record file /dev/full; it is left as it was\n"},
        {{"18", "4", "1993", "-d1", "-q", "-emissing/x.csv"}, "Couldn't open export file missing/x.csv\n"},
        {{"18", "4", "1993", "-d1", "-q", "-efull.csv"}, "Couldn't write export file full.csv\n"},  // to /dev/full
    };
    for (const output_failure& c : cases) {
        const program_result r = run_program(dir, c.args);
        EXPECT_EQ(r.status, 1) << c.args.back();
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        // The sort line comes after the searches, so its presence shows that a failed output
        // changes the exit status without cutting the run short.
        EXPECT_NE(r.output.find("Sorting "), std::string::npos) << "the run goes on: " << c.args.back();
    }
}

}  // namespace
