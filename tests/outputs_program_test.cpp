// The built program, run end to end in scratch folders: the chart, the export and the
// calendar.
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
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"", 0),
              0u);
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

// The light curves: of mutual events only, in a form the name says; refused before the run
// otherwise, no file made.
TEST(LightCurves, NeedTheMutualEventsAndAKnownForm) {
    const std::string dir = make_scratch("light_curves");
    const program_result alone = run_program(dir, {"1", "12", "2026", "-d2", "-bc.svg"});
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(alone.output, "Light curves (-b) are drawn for mutual events: add -m to the command line\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "/c.svg"));
    for (const std::string name : {"c.txt", "c", "c.SVG"}) {
        const program_result r = run_program(dir, {"1", "12", "2026", "-d2", "-m", "-b" + name});
        if (r.output.find("Precise mode is not available") != std::string::npos) GTEST_SKIP() << "no precise mode";
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.output, "A light-curve file must end in .csv, .json or .svg: " + name + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir + "/" + name));
    }
    // Each form is written, the SVG with one plot per listed event.
    for (const std::string name : {"c.svg", "c.json", "c.csv"}) {
        const program_result r = run_program(dir, {"1", "12", "2026", "-d10", "-m", "-q", "-b" + name, "-fr.txt"});
        ASSERT_EQ(r.status, 0) << name << r.output;
    }
    const std::string report = read_file(dir + "/r.txt");
    ASSERT_GT(count_of(report, " drop "), 2u);
    const std::string svg = read_file(dir + "/c.svg");
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_EQ(count_of(svg, "minutes from maximum"), count_of(report, " drop "));
    EXPECT_EQ(read_file(dir + "/c.csv")
                  .rfind("code,event_date,max_utc,utc,tt,jd_tt,seconds_from_max,flux,delta_mag,pair_flux\r\n", 0),
              0u);
    EXPECT_EQ(count_of(read_file(dir + "/c.json"), "\"samples\""), count_of(report, " drop "));
}

// The plan: for a site only, -w to a name ending in .html; refused before the run, no file.
TEST(NightPlan, NeedsASiteAndAPageName) {
    const std::string dir = make_scratch("night_plan");
    const std::string refusal =
        "The plan by night (-n, -w) is made for a site: add -l latitude,longitude (degrees north and east)\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"24", "12", "2026", "-d2", "-n"}, {"24", "12", "2026", "-d2", "-wp.html"}}) {
        const program_result r = run_program(dir, args);
        EXPECT_EQ(r.status, 1) << args.back();
        EXPECT_EQ(r.output, refusal);
    }
    const program_result named = run_program(dir, {"24", "12", "2026", "-d2", "-l51.48,0", "-wp.htm"});
    EXPECT_EQ(named.status, 1);
    EXPECT_EQ(named.output, "A page file must end in .html: p.htm\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "/p.html") || std::filesystem::exists(dir + "/p.htm"));
    // The page covers whole nights (from noon); the listing is that of the same window.
    const program_result plain = run_program(dir, {"24.5", "12", "2026", "-d2", "-l51.48,0"});
    const program_result paged = run_program(dir, {"24", "12", "2026", "-d2", "-l51.48,0", "-wp.html"});
    EXPECT_EQ(plain.output, paged.output);
    EXPECT_EQ(read_file(dir + "/p.html").rfind("<!DOCTYPE html>\n", 0), 0u);
}

TEST(Calendar, RefusesYearsItCannotWrite) {
    const std::string dir = make_scratch("calendar_years");
    const program_result r = run_program(dir, {"1", "1", "-500", "-iold.ics"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, "A calendar file needs dates within the years 1 to 9999\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "/old.ics"));
}

// Text from outside (a folder's name, an argument) in Latin-1, with C0, DEL and C1 controls,
// reaches the page, the export and the chart as valid UTF-8 with no control character:
// checked by Python's own decoder, not the program's.
TEST(TextOutputs, AreValidUtf8WhateverTheArguments) {
    const std::string dir = make_scratch("text_caf\xe9\x7f\xc2\x85\xff\x01");
    const program_result r = run_program(
        dir, {"1", "12", "2026", "-d2", "-l51.48,0", "-q", "-wplan\xff\xfe.html", "-eev\xe9\x7f.json",
              "-csky\xc2\x85.svg"});
    ASSERT_EQ(r.status, 0) << r.output << r.errors;
    write_file(dir + "/check.py",
               "import sys, unicodedata\n"
               "for name in sys.argv[1:]:\n"
               "    text = open(name, 'rb').read().decode('utf-8')\n"
               "    bad = [c for c in text if unicodedata.category(c) == 'Cc' and c not in '\\n\\t\\r']\n"
               "    print(name.encode('utf-8', 'surrogateescape').hex(), len(text), 'controls' if bad else 'clean')\n");
    const program_result check = run_shell(dir, "for f in *.html *.json *.svg; do python3 -X utf8 check.py \"$f\" || echo failed; done");
    EXPECT_EQ(check.errors, "");
    EXPECT_EQ(count_of(check.output, " clean\n"), 3u) << check.output;
    EXPECT_EQ(check.output.find("failed"), std::string::npos) << check.output;
    // The export's command line keeps what it can: the replacement character for the bytes
    // that are not UTF-8, escapes for the controls.
    const std::string json = read_file(dir + "/ev\xe9\x7f.json");
    EXPECT_NE(json.find("\"-eev\xef\xbf\xbd\\u007f.json\""), std::string::npos);
    EXPECT_NE(json.find("\"-csky\\u0085.svg\""), std::string::npos);
    const std::string page = read_file(dir + "/plan\xff\xfe.html");
    EXPECT_NE(page.find("-wplan\xef\xbf\xbd\xef\xbf\xbd.html"), std::string::npos);
    EXPECT_NE(page.find("text_caf\xef\xbf\xbd\\x7f\\u0085\xef\xbf\xbd\\x01/vsop.bin"), std::string::npos);
}

}  // namespace
