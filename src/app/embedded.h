// The program run inside another one (the Python module): the same command line, the same
// search and the same export, with no file written and nothing printed; the export's JSON
// and any message come back to the caller.
#pragma once

#include <string>
#include <vector>

enum class embedded_outcome {
    ok,
    bad_input,     // the command line or the window refused: message says why
    missing_file,  // a data file is not there: file names it
    damaged_file,  // a data file is there but unusable: file names it, message says how
    failed,        // the run stopped (the table full, a file failing during the run)
};

struct embedded_result {
    embedded_outcome outcome = embedded_outcome::ok;
    std::string message;  // the program's own message, without its end of line
    std::string file;     // with missing_file and damaged_file
    std::string json;     // with ok: the export (-e name.json) of the run
    std::vector<std::string> warnings;  // with ok: what the program would say on standard error
};

// Runs the program on args (the arguments after the program's name, no output file among
// them) with the series file at series_path and, for -p and -m, the ephemeris files in
// ephemeris_folder. Safe to call from several threads at once: each call has its own run
// and its own session of the files (the Swiss Ephemeris keeps its state per thread).
embedded_result run_embedded(const std::vector<std::string>& args, const std::string& series_path,
                             const std::string& ephemeris_folder);
