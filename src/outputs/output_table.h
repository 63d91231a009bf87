// The outputs of a run, one row each: the option letter that asks for it, how its file is
// opened, what is said about it, and the one function that writes it from the run's
// results. The run writes them in the order of the table. Adding an output is a writer in
// a file of its own and a row in output_table.cpp.
#pragma once

#include <cstdio>

#include "output_files.h"
#include "run_context.h"

// What a writer reports: OUTPUT_OK, or the failures it saw itself. The run adds the
// stream's own error and the failure to close it.
constexpr int OUTPUT_OK = 0;
constexpr int OUTPUT_WRITE_FAILED = 1;
constexpr int OUTPUT_CLOSE_FAILED = 2;
constexpr int OUTPUT_NOTICE = 4;  // the writer did what its notice says (written all the same)

struct output_writer {
    char letter;                // the option letter; 0 for the final listing on standard output
    bool appends;               // appended to in place; otherwise replaced, written beside and renamed in
    const char* opening_note;   // printed before the file is opened (%s: its name), or null
    const char* open_failure;   // when the file cannot be opened (%s: its name)
    const char* write_failure;  // when it could not be written (%s: its name)
    const char* close_failure;  // when it could not be closed; null: the write failure, once
    const char* notice;         // printed when the writer returns OUTPUT_NOTICE (%s: its name)
    // Writes the output from the run's inputs and results into out (name: the file's name as
    // given, "" for standard output); it only formats.
    int (*write)(FILE* out, const char* name, const run_inputs& inputs, const run_results& results);
    // Looks at the file once it is open, before the run: a message (%s: its name) when it
    // must not be written, or null. May be null.
    const char* (*check)(FILE* out);
    // Looks at the name before any file is opened: a message (%s: the name) when the run
    // must be refused, or null. May be null.
    const char* (*check_name)(const char* name);
};

// The rows, in the order the run writes them: OUTPUT_TABLE[0 .. OUTPUT_COUNT - 1].
constexpr int OUTPUT_ROOM = 8;  // the most rows the table may grow to
extern const output_writer* const OUTPUT_TABLE[OUTPUT_ROOM];
extern const int OUTPUT_COUNT;

// The row of an option letter (either case), or null when the letter names no output file.
const output_writer* output_for_letter(char letter);

// The streams of one run's outputs, by row; null when the output was not asked for. A
// replaced file's new file waits in replaced[k] until the run commits it; what is still
// open when the streams go is abandoned, the targets left as they were.
struct output_streams {
    FILE* file[OUTPUT_ROOM] = {};
    const char* name[OUTPUT_ROOM] = {};
    replacement replaced[OUTPUT_ROOM];
    output_streams() = default;
    output_streams(const output_streams&) = delete;
    output_streams& operator=(const output_streams&) = delete;
    ~output_streams();
    // Closes output k unwritten: a replaced file's target stays as it was.
    void abandon(int k);
};
