// Writes that fail under real conditions, run by real processes in a scratch folder:
// standard output onto a full device (/dev/full), with each output that can go there, and
// output files that are a full device, a pipe whose reader has gone or a file over the size
// limit. The run fails with status 1, and the message gives the reason of the write that
// failed, never a general "Input/output error".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_runner.h"

namespace fs = std::filesystem;

namespace {

const std::string STANDARD_OUTPUT_FULL = "satphen: error writing standard output: No space left on device\n";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A run whose standard output is /dev/full: the reason is the first failed write's, even
// when that write was a flush in the middle of the run (-q prints only the progress) and
// nothing was left to write at the end. An output that goes to standard output says its
// own failure too, under its own name.
TEST(FullDisk, StandardOutputOntoAFullDevice) {
    const std::string dir = make_scratch("full_standard_output");
    // Outputs whose names must end in .csv, .json or .html go to standard output through a link.
    for (const char* name : {"out.json", "curves.csv", "plan.html"})
        fs::create_symlink("/dev/stdout", dir + "/" + name);
    struct full_case {
        std::string args;
        std::string output_named;  // the output's own line, or "" for the listing alone
    };
    std::vector<full_case> cases = {
        {"18 4 1993 -d1 -q", ""},
        {"18 4 1993 -d1", ""},
        {"--help", ""},
        {"--version", ""},
        {"18 4 1993 -d1 -q -f/dev/stdout", "/dev/stdout"},
        {"18 4 1993 -d1 -q -r/dev/stdout", "/dev/stdout"},
        {"18 4 1993 -d1 -q -i/dev/stdout", "/dev/stdout"},
        {"18 4 1993 -d1 -q -c/dev/stdout", "/dev/stdout"},
        {"18 4 1993 -d1 -q -eout.json", "out.json"},
        {"18 4 1993 -d1 -q -l51.48,0 -n -wplan.html", "plan.html"},
    };
#if SATPHEN_EXPECT_PRECISE
    cases.push_back({"20 12 2026 -d3 -q -m -bcurves.csv", "curves.csv"});
#endif
    for (const full_case& c : cases) {
        const program_result r = run_shell(dir, "\"$SATPHEN\" " + c.args + " > /dev/full");
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_TRUE(contains(r.errors, STANDARD_OUTPUT_FULL)) << c.args << ": " << r.errors;
        if (!c.output_named.empty()) {
            EXPECT_TRUE(contains(r.errors, "satphen: " + c.output_named + ": No space left on device\n"))
                << c.args << ": " << r.errors;
        }
        EXPECT_FALSE(contains(r.errors, "Input/output error")) << c.args << ": " << r.errors;
    }
}

// Output files whose writes fail, standard output a file that takes everything: the
// output's message on standard output, then the reason on standard error; the files that
// were there are as they were, and nothing is left beside them.
TEST(FullDisk, OutputFilesThatFail) {
    const std::string dir = make_scratch("full_output_files");
    for (const char* name : {"full.ics", "full.svg", "full.csv", "full.html", "full.json"})
        fs::create_symlink("/dev/full", dir + "/" + name);
    struct failure_case {
        std::string setup;    // shell commands before the run
        std::string args;
        std::string message;  // on standard output
        std::string reason;   // on standard error
    };
    std::vector<failure_case> cases = {
        {"", "-f/dev/full", "Couldn't write report file /dev/full\n", "satphen: /dev/full: No space left on device\n"},
        {"", "-r/dev/full", "Couldn't write record file /dev/full; it is left as it was\n",
         "satphen: /dev/full: No space left on device\n"},
        {"", "-ifull.ics", "Couldn't write calendar file full.ics\n", "satphen: full.ics: No space left on device\n"},
        {"", "-cfull.svg", "Couldn't write chart file full.svg\n", "satphen: full.svg: No space left on device\n"},
        {"", "-efull.csv", "Couldn't write export file full.csv\n", "satphen: full.csv: No space left on device\n"},
        {"", "-l51.48,0 -wfull.html", "Couldn't write page file full.html\n",
         "satphen: full.html: No space left on device\n"},
        // A pipe whose reader reads a little and goes: the writes after it fail.
        {"mkfifo gone.fifo; head -c 100 gone.fifo > /dev/null &", "-d3000 -fgone.fifo",
         "Couldn't write report file gone.fifo\n", "satphen: gone.fifo: Broken pipe\n"},
        // Over the size limit (1 KiB): the replaced report and the appended records.
        {"echo OLD > old.txt; ulimit -f 1;", "-d30 -fold.txt", "Couldn't write report file old.txt\n",
         "satphen: old.txt: File too large\n"},
        {"printf 12345 > log.bin; ulimit -f 1;", "-d365 -rlog.bin",
         "Couldn't write record file log.bin; it is left as it was\n", "satphen: log.bin: File too large\n"},
    };
#if SATPHEN_EXPECT_PRECISE
    cases.push_back({"", "-m -bfull.json", "Couldn't write light-curve file full.json\n",
                     "satphen: full.json: No space left on device\n"});
#endif
    for (const failure_case& c : cases) {
        const std::string date = c.args.find("-m") != std::string::npos ? "20 12 2026 -d3" : "18 4 1993 -d1";
        const program_result r = run_shell(dir, c.setup + " \"$SATPHEN\" " + date + " -q " + c.args + " > out.txt; "
                                                "status=$?; wait; cat out.txt; exit $status");
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_TRUE(contains(r.output, c.message)) << c.args << ": " << r.output;
        EXPECT_TRUE(contains(r.errors, c.reason)) << c.args << ": " << r.errors;
        EXPECT_FALSE(contains(r.errors, "Input/output error")) << c.args << ": " << r.errors;
    }
    EXPECT_EQ(read_file(dir + "/old.txt"), "OLD\n");
    EXPECT_EQ(read_file(dir + "/log.bin"), "12345");
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        EXPECT_FALSE(contains(e.path().filename().string(), ".satphen-")) << e.path();
}

}  // namespace
