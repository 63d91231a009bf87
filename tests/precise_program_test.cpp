// The built program, run end to end in scratch folders: precise mode as the build allows.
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

TEST(Precise, OptionAsTheBuildAllows) {
    const std::string dir = make_scratch("precise");
#if SATPHEN_EXPECT_PRECISE
    const program_result r = run_program(dir, {"1", "1", "2016", "-d9", "-p", "-u"});
    ASSERT_EQ(r.status, 0) << r.output.substr(0, 200);
    const std::vector<std::string> listing = final_listing(r.output);
    ASSERT_GT(listing.size(), 40u);
    EXPECT_EQ(listing[0], "Times are UTC");
    // No grazing event of the default model is dropped in these days: nothing said of them.
    EXPECT_EQ(listing[1].rfind("sat ", 0), 0u) << listing[1];
    for (const std::string& line : listing) EXPECT_EQ(line.find("grazing event"), std::string::npos) << line;
    // December 1921: one event of Callisto's in the default model that the files show to be
    // no crossing, said in one line.
    const program_result graze = run_program(dir, {"1", "12", "1921", "-d31", "-p", "-o", "-s8"});
    EXPECT_EQ(first_line(graze.output), "Precise mode: 1 grazing event dropped\n");
    // The span of the ephemeris files: 1800 to 2199, margins included.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"1", "1", "1799", "-p"},
                                                 {"20", "12", "1799", "-p"},
                                                 {"20", "12", "2199", "-p"},
                                                 {"1", "1", "2500", "-p"}}) {
        const program_result out = run_program(dir, args);
        EXPECT_EQ(out.status, 1) << args[2];
        EXPECT_EQ(out.output,
                  "Precise mode needs dates within the years 1800 to 2199 (the span of its ephemeris files)\n");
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
