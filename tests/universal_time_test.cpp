// Universal Time from TT: UTC by the leap-second table from 1972, UT1 before; the table's
// reading; Delta T joined to the table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "constants.h"
#include "delta_t.h"
#include "universal_time.h"

namespace {

constexpr double SECOND = 1.0 / SECONDS_PER_DAY;
constexpr double NTP_ORIGIN_JD = 2415020.5;  // 1 January 1900, 0h UTC
const char* const SYSTEM_TABLE = "/usr/share/zoneinfo/leap-seconds.list";

// The data lines of a leap-seconds.list read here, apart from the program's reader: the
// UTC day (a Julian Day) and TAI - UTC from then on.
struct published_step {
    double jd_utc;
    int tai_minus_utc;
};
std::vector<published_step> published_steps(const std::string& path) {
    std::ifstream in(path);
    std::vector<published_step> steps;
    for (std::string line; std::getline(in, line);) {
        long long ntp = 0;
        int value = 0;
        if (line.empty() || line[0] == '#' || std::sscanf(line.c_str(), "%lld %d", &ntp, &value) != 2) continue;
        steps.push_back({NTP_ORIGIN_JD + static_cast<double>(ntp) / SECONDS_PER_DAY, value});
    }
    return steps;
}

leap_second_table table_of(const std::string& path) {
    const leap_second_read read = read_leap_seconds(path);
    EXPECT_TRUE(read.state.ok()) << path << ": " << read.state.reason;
    return read.table;
}

// On both sides of every leap second of the system's table, a second away: the program's
// TT - UTC is 32.184 s + TAI - UTC, and UTC is the instant's.
TEST(UniversalTime, AroundEveryLeapSecondOfTheSystemTable) {
    const std::vector<published_step> steps = published_steps(SYSTEM_TABLE);
    if (steps.empty()) GTEST_SKIP() << SYSTEM_TABLE << " is not installed (Debian: tzdata)";
    ASSERT_GE(steps.size(), 28u);  // 1972 to 2017
    const leap_second_table leaps = table_of(SYSTEM_TABLE);
    ASSERT_EQ(leaps.steps.size(), steps.size());
    for (size_t k = 0; k < steps.size(); ++k) {
        const double utc_day = steps[k].jd_utc;
        for (const int side : {-1, 1}) {
            if (k == 0 && side < 0) continue;  // before 1972: UT1
            const int tai_minus_utc = side < 0 ? steps[k - 1].tai_minus_utc : steps[k].tai_minus_utc;
            const double utc = utc_day + side * SECOND;
            const double tt = utc + (TT_MINUS_TAI_SECONDS + tai_minus_utc) * SECOND;
            EXPECT_NEAR(tt_minus_utc_seconds(leaps, tt), TT_MINUS_TAI_SECONDS + tai_minus_utc, 1e-9) << k << side;
            EXPECT_NEAR((universal_time_of(&leaps, tt) - utc) * SECONDS_PER_DAY, 0.0, 1e-4) << k << side;
            EXPECT_NEAR((instant_of_universal_time(&leaps, utc) - tt) * SECONDS_PER_DAY, 0.0, 1e-4) << k << side;
            EXPECT_STREQ(universal_scale_name(&leaps, tt), "UTC");
        }
    }
    // Since the last one (1 January 2017): 69.184 s, twice a year up to the table's expiry.
    const double last = steps.back().jd_utc;
    for (double utc = last + 0.5; utc < leaps.expires_jd_utc; utc += 182.6)
        EXPECT_NEAR(tt_minus_utc_seconds(leaps, utc + 69.184 * SECOND), 69.184, 1e-9) << utc;
}

// The inserted second itself (31 December 2016, 23:59:60 UTC) is shown as the next day's
// 0h, so that shown times never run backwards.
TEST(UniversalTime, TheInsertedSecondHoldsAtMidnight) {
    const leap_second_table leaps = table_of(std::string(SATPHEN_FIXTURES) + "/leap-seconds.list");
    const double midnight = 2457754.5;                         // 1 January 2017, 0h UTC
    const double leap_start = midnight + 68.184 * SECOND;      // 23:59:60.0 in TT
    double previous = universal_time_of(&leaps, leap_start - 0.5 * SECOND);
    EXPECT_NEAR((previous - midnight) * SECONDS_PER_DAY, -0.5, 1e-4);
    for (double s = 0.0; s <= 2.0; s += 0.25) {
        const double shown = universal_time_of(&leaps, leap_start + s * SECOND);
        EXPECT_GE(shown, previous) << s;
        EXPECT_NEAR((shown - midnight) * SECONDS_PER_DAY, s < 1.0 ? 0.0 : s - 1.0, 1e-4) << s;
        previous = shown;
    }
}

// UT1 before 1972 (and without a table), UTC from its first day; both ways agree.
TEST(UniversalTime, TheScaleAndTheWayBack) {
    const leap_second_table leaps = table_of(std::string(SATPHEN_FIXTURES) + "/leap-seconds.list");
    const double first_utc = 2441317.5;  // 1 January 1972
    EXPECT_STREQ(universal_scale_name(&leaps, first_utc - 1.0), "UT1");
    EXPECT_STREQ(universal_scale_name(&leaps, first_utc + 1.0), "UTC");
    EXPECT_STREQ(universal_scale_name(nullptr, first_utc + 20000.0), "UT1");
    EXPECT_NEAR((first_utc + 1.0 - ut1_of(&leaps, first_utc + 1.0)) * SECONDS_PER_DAY, 42.2, 0.1);
    for (double jd_tt = 2415020.5; jd_tt < 2470000.0; jd_tt += 97.3) {
        for (const leap_second_table* table : {&leaps, static_cast<const leap_second_table*>(nullptr)}) {
            const double ut = universal_time_of(table, jd_tt);
            EXPECT_NEAR((instant_of_universal_time(table, ut) - jd_tt) * SECONDS_PER_DAY, 0.0, 1e-3) << jd_tt;
        }
    }
}

// Texts that are not a leap-second table are refused, saying which line and why.
TEST(UniversalTime, ADamagedTableIsRefused) {
    const std::string good = "#@\t4023129600\n2272060800\t10\t# 1 Jan 1972\n2287785600\t11\t# 1 Jul 1972\n";
    const leap_second_read read = parse_leap_seconds(good);
    ASSERT_TRUE(read.state.ok()) << read.state.reason;
    ASSERT_EQ(read.table.steps.size(), 2u);
    EXPECT_DOUBLE_EQ(read.table.steps[1].jd_utc, 2441499.5);  // 1 July 1972
    EXPECT_EQ(read.table.steps[1].tai_minus_utc, 11);
    EXPECT_DOUBLE_EQ(read.table.expires_jd_utc, 2461584.5);  // 28 June 2027
    const struct {
        const char* text;
        const char* said;
    } cases[] = {
        {"", "line 0 ends the file without a leap second"},
        {"# only comments\n\n", "line 2 ends the file without a leap second"},
        {"2272060800 ten\n", "line 1 is not two numbers"},
        {"2272060800\n", "line 1 is not two numbers"},
        {"2272060801 10\n", "line 1 does not fall at 0h of a day"},
        {"2272060800 11\n", "line 1 does not follow"},
        {"2272060800 10\n2287785600 12\n", "line 2 does not follow"},
        {"2287785600 10\n2272060800 11\n", "line 2 does not follow"},
        {"#@ soon\n2272060800 10\n", "line 1 has no expiry date"},
        {"99999999999999999999999 10\n", "line 1 is not two numbers"},
    };
    for (const auto& c : cases) {
        const leap_second_read bad = parse_leap_seconds(c.text);
        EXPECT_EQ(bad.state.code, status_code::file_failed) << c.text;
        EXPECT_NE(bad.state.reason.find(c.said), std::string::npos) << bad.state.reason << " / " << c.said;
    }
    EXPECT_EQ(read_leap_seconds("/no/such/leap-seconds.list").state.code, status_code::file_missing);
}

// Delta T with the table: UT1 = UTC from a year after the last measured value up to the
// table's expiry (UT1 - UTC taken as 0), joined without a step on either side.
TEST(UniversalTime, DeltaTFollowsTheTableWithoutAStep) {
    const leap_second_table leaps = table_of(std::string(SATPHEN_FIXTURES) + "/leap-seconds.list");
    auto at_year = [&](double y) { return delta_t_seconds_at(&leaps, J2000 + (y - 2000.0) * DAYS_PER_JULIAN_YEAR); };
    for (double y = 2024.0; y < 2027.4; y += 0.1) EXPECT_NEAR(at_year(y), 69.184, 1e-9) << y;
    // Measured values as before, the same as without the table.
    for (double y : {1900.0, 1973.5, 2010.25, 2023.0}) EXPECT_DOUBLE_EQ(at_year(y), delta_t_seconds(y)) << y;
    const double expiry = 2000.0 + (leaps.expires_jd_utc - J2000) / DAYS_PER_JULIAN_YEAR;
    for (double join : {2023.0, 2024.0, expiry, 2050.0})
        EXPECT_NEAR(at_year(join - 1e-6), at_year(join + 1e-6), 1e-3) << join;
    for (double y = 2020.0; y < 2200.0; y += 0.05)
        EXPECT_LT(std::fabs(at_year(y + 0.05) - at_year(y)), 0.5) << y;
    // After 2050 the expressions alone, as without the table.
    EXPECT_DOUBLE_EQ(at_year(2060.0), delta_t_seconds(2060.0));
}

}  // namespace
