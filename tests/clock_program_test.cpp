// The built program, run end to end in scratch folders: the listing's clock (-u, -z).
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

// Minutes since 0h of 1 January 2000 of a listed line's date and time ("18 Apr 1993 14:05").
long line_minutes(const std::string& line) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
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
        EXPECT_EQ(line_minutes(ut_lines[k]) - line_minutes(local_lines[k]), 300)
            << ut_lines[k] << " / " << local_lines[k];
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
        const std::string key = "sat " + std::to_string(satellite) + ": " + kind + " " +
            (std::string(contact) == "start" ? "start" : "end  ");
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
