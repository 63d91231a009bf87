// The transits of a feature of Jupiter's disk (-g), end to end: against the times a
// magazine printed, with a drift, at a site, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

const char* const PREFIX = "GRS transit: ";

// Seconds since 1970 of "17 Jan 2019  6:27" or "17 Jan 2019  6:27:07", read as UTC.
double listed_seconds(const std::string& text) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm t = {};
    char month[4] = {};
    t.tm_sec = 0;
    std::sscanf(text.c_str(), "%d %3s %d %d:%d:%d", &t.tm_mday, month, &t.tm_year, &t.tm_hour, &t.tm_min, &t.tm_sec);
    t.tm_year -= 1900;
    while (t.tm_mon < 12 && std::string(months[t.tm_mon]) != month) ++t.tm_mon;
    return static_cast<double>(timegm(&t));
}

// The instants of the transit lines of the final listing, and how many other lines it has.
struct transit_lines {
    std::vector<double> seconds;
    int others = 0;
};

transit_lines transits_of(const std::string& output) {
    transit_lines found;
    const size_t at = output.find("Final results:\n");
    std::istringstream in(at == std::string::npos ? "" : output.substr(at + 15));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(PREFIX, 0) == 0)
            found.seconds.push_back(listed_seconds(line.substr(std::string(PREFIX).size())));
        else ++found.others;
    }
    return found;
}

// The published list: "2019-01-17 06:27" lines, UTC.
std::vector<double> published_transits() {
    std::ifstream in(SATPHEN_FIXTURES "/grs-transits-2019-01.txt");
    std::vector<double> times;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::tm t = {};
        std::sscanf(line.c_str(), "%d-%d-%d %d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min);
        t.tm_year -= 1900;
        t.tm_mon -= 1;
        times.push_back(static_cast<double>(timegm(&t)));
    }
    return times;
}

TEST(FeatureTransits, MatchThePublishedTimesOfJanuary2019) {
    const std::vector<double> published = published_transits();
    ASSERT_EQ(published.size(), 36u);
    const std::string dir = make_scratch("grs_published");
    const program_result minutes = run_program(dir, {"17", "1", "2019", "-d15", "-u", "-g294"});
    ASSERT_EQ(minutes.status, 0) << minutes.output;
    const transit_lines listed = transits_of(minutes.output);
    // One for one, in order, each within the minute of the printed rounding.
    ASSERT_EQ(listed.seconds.size(), published.size());
    for (size_t k = 0; k < published.size(); ++k) EXPECT_LE(std::fabs(listed.seconds[k] - published[k]), 60.0) << k;
    // To the second, the difference is the printed rounding about a small systematic offset
    // (their zero point and Delta T): a mean within 20 s, no single one beyond 30 s of it.
    const transit_lines exact = transits_of(run_program(dir, {"17", "1", "2019", "-d15", "-u", "-t", "-g294"}).output);
    ASSERT_EQ(exact.seconds.size(), published.size());
    double mean = 0.0;
    for (size_t k = 0; k < published.size(); ++k) mean += (exact.seconds[k] - published[k]) / published.size();
    EXPECT_LT(std::fabs(mean), 20.0);
    for (size_t k = 0; k < published.size(); ++k)
        EXPECT_LE(std::fabs(exact.seconds[k] - published[k] - mean), 31.0) << k;
    RecordProperty("mean_offset_seconds", std::to_string(mean));
}

TEST(FeatureTransits, PreciseModeGivesTheSameTransits) {
    const std::string dir = make_scratch("grs_precise");
    const program_result precise = run_program(dir, {"17", "1", "2019", "-d5", "-u", "-t", "-p", "-g294"});
    if (precise.status != 0) GTEST_SKIP() << "no precise mode in this build";
    const transit_lines a = transits_of(precise.output);
    const transit_lines b = transits_of(run_program(dir, {"17", "1", "2019", "-d5", "-u", "-t", "-g294"}).output);
    ASSERT_EQ(a.seconds.size(), b.seconds.size());
    ASSERT_GT(a.seconds.size(), 10u);
    for (size_t k = 0; k < a.seconds.size(); ++k) EXPECT_LE(std::fabs(a.seconds[k] - b.seconds[k]), 1.0) << k;
}

TEST(FeatureTransits, DriftMovesEachTransitByItsShare) {
    const std::string dir = make_scratch("grs_drift");
    const std::vector<std::string> base = {"17", "1", "2019", "-d15", "-u", "-t"};
    std::vector<std::string> still = base, moving = base;
    still.push_back("-g294");
    moving.push_back("-g294,30");  // one degree a day
    const transit_lines a = transits_of(run_program(dir, still).output);
    const transit_lines b = transits_of(run_program(dir, moving).output);
    ASSERT_GT(a.seconds.size(), 30u);
    ASSERT_GE(b.seconds.size() + 1, a.seconds.size());
    // The meridian gains on the feature 360 degrees a period; a feature a degrees further on
    // is met a/360 periods later, a growing by one degree a day from the window's start.
    const double period = (a.seconds.back() - a.seconds.front()) / (a.seconds.size() - 1);
    const double start = listed_seconds("17 Jan 2019  0:00:00");
    for (size_t k = 0; k < b.seconds.size() && k < a.seconds.size(); ++k) {
        const double degrees = (b.seconds[k] - start) / 86400.0;
        EXPECT_NEAR(b.seconds[k] - a.seconds[k], degrees / 360.0 * period, 2.0) << k;
    }
    EXPECT_GT(b.seconds.back() - a.seconds.back(), 20 * 60.0);  // about 25 minutes by the end
}

TEST(FeatureTransits, SiteKeepsTheNightTransitsOnly) {
    const std::string dir = make_scratch("grs_site");
    // Jupiter rises before the Sun in January 2019: from London only a few morning hours.
    const transit_lines all = transits_of(run_program(dir, {"17", "1", "2019", "-d15", "-u", "-g294"}).output);
    const program_result seen = run_program(dir, {"17", "1", "2019", "-d15", "-u", "-g294", "-l51.48,0"});
    ASSERT_EQ(seen.status, 0);
    const transit_lines kept = transits_of(seen.output);
    EXPECT_GT(kept.seconds.size(), 0u);
    EXPECT_LT(kept.seconds.size(), all.seconds.size() / 2);
    for (double t : kept.seconds) {
        bool listed = false;
        for (double u : all.seconds) listed = listed || t == u;
        EXPECT_TRUE(listed) << t;
        // Before dawn: between 3h and 8h UT in January at London.
        const double hour = std::fmod(t, 86400.0) / 3600.0;
        EXPECT_TRUE(hour > 3.0 && hour < 8.0) << hour;
    }
}

TEST(FeatureTransits, BadValuesAreRefusedInOneLine) {
    const std::string dir = make_scratch("grs_bad");
    for (const char* bad : {"-g", "-g400", "-gabc", "-g10,abc", "-g-1", "-g10,", "-g10,1,2", "-g10,1000", "-gnan"}) {
        const program_result r = run_program(dir, {"17", "1", "2019", bad});
        EXPECT_EQ(r.status, 1) << bad;
        const std::string expected =
            "Give the feature as -glongitude[,drift] (System II degrees 0 to 360; drift in "
            "degrees per 30 days, -360 to 360): " +
            std::string(bad + 2) + "\n";
        EXPECT_EQ(r.output, expected) << bad;
    }
    // The ends of the ranges are taken.
    for (const char* good : {"-g0", "-g360", "-g294.5,-360", "-g1e2,360"}) {
        const program_result r = run_program(dir, {"17", "1", "2019", "-d1", "-q", good});
        EXPECT_EQ(r.status, 0) << good << r.output;
    }
}

TEST(FeatureTransits, JoinTheListingInTimeOrderAndLeaveTheRestAlone) {
    const std::string dir = make_scratch("grs_order");
    const program_result plain = run_program(dir, {"1", "1", "2016", "-d3", "-u"});
    const program_result with = run_program(dir, {"1", "1", "2016", "-d3", "-u", "-g200"});
    ASSERT_EQ(with.status, 0);
    // The same contact lines, with the transits among them, all in time order.
    std::vector<std::string> contacts;
    double last = 0.0;
    const size_t at = with.output.find("Final results:\n");
    std::istringstream in(with.output.substr(at + 15));
    int transits = 0;
    for (std::string line; std::getline(in, line);) {
        const bool transit = line.rfind(PREFIX, 0) == 0;
        if (line.rfind("Times are", 0) == 0) continue;
        const double t = listed_seconds(line.substr(transit ? std::string(PREFIX).size() : 18));
        EXPECT_GE(t, last) << line;
        last = t;
        if (transit) ++transits;
        else contacts.push_back(line);
    }
    EXPECT_EQ(transits, 7);  // three days of a 9 h 55.5 min return
    EXPECT_EQ(with.output.substr(0, with.output.find("Final results:\n")),
              plain.output.substr(0, plain.output.find("Final results:\n")));
    std::string joined = "Final results:\nTimes are UTC\n";
    for (const std::string& c : contacts) joined += c + "\n";
    EXPECT_EQ(joined, plain.output.substr(plain.output.find("Final results:\n")));
}

}  // namespace
