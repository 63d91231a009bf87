// Runs the built program in a scratch folder and captures what it prints.
#pragma once

#include <string>
#include <vector>

struct program_result {
    int status;          // exit status, or -1 when it did not exit normally
    std::string output;  // standard output
    std::string errors;  // standard error
};

// A new empty scratch folder for one test, holding a copy of the real vsop.bin unless
// with_series is false. Without the series file the folder also gets its own copy of the
// program, run from there, so that no vsop.bin lies beside it.
std::string make_scratch(const std::string& name, bool with_series = true);

// Runs satphen with the arguments in folder, with a time limit of 60 s. shell_prefix is
// put before the command in the shell (for example "ulimit -f 1; ").
program_result run_program(const std::string& folder, const std::vector<std::string>& args,
                           const std::string& shell_prefix = "");

// Runs a bash script in folder (time limit 120 s), with SATPHEN set to the program and
// WRITE_INTERPOSER to the test helper that splits and interrupts its writes.
program_result run_shell(const std::string& folder, const std::string& script);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// The text of a run: its lines (without their ends), its first line (with it), and the
// lines of its final listing.
std::vector<std::string> lines_of(const std::string& s);
std::string first_line(const std::string& s);
std::vector<std::string> final_listing(const std::string& output);
