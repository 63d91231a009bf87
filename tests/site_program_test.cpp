// The built program, run end to end in scratch folders: what a site sees (-l, -a).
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

// "left out N in daylight, M with Jupiter down" of the site line.
std::pair<int, int> left_out(const std::string& site_line) {
    int daylight = -1, down = -1;
    const size_t at = site_line.find("left out ");
    if (at != std::string::npos)
        std::sscanf(site_line.c_str() + at, "left out %d in daylight, %d with Jupiter down", &daylight, &down);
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
    EXPECT_EQ(seen[0], "Times are UTC");
    EXPECT_EQ(seen[1].substr(0, 83),
              "Seen from 51.4800 N 0.0000 E, 0 m: Jupiter above 0 deg, Sun below -6 deg; left out ");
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
    std::vector<std::string> north =
        final_listing(run_program(dir, {"18", "6", "2016", "-d4", "-u", "-l69.65,18.96"}).output);
    ASSERT_EQ(north.size(), 2u);
    EXPECT_EQ(left_out(north[1]).second, 0);
    EXPECT_GT(left_out(north[1]).first, 20);
    // Sydney in November 2024, with Jupiter high in the morning sky: some are seen.
    std::vector<std::string> south =
        final_listing(run_program(dir, {"1", "11", "2024", "-d9", "-u", "-l-33.87,151.21,60"}).output);
    EXPECT_EQ(south[1].substr(0, 36), "Seen from 33.8700 S 151.2100 E, 60 m");
    EXPECT_GT(south.size(), 4u);
    // Limits that let everything through give the full listing.
    std::vector<std::string> all = final_listing(run_program(dir, {"1", "11", "2024", "-d9", "-u"}).output);
    std::vector<std::string> open =
        final_listing(run_program(dir, {"1", "11", "2024", "-d9", "-u", "-l-33.87,151.21", "-a-90,90"}).output);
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
