#include "startup.h"

#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <unistd.h>

#include "calendar.h"
#include "command_line.h"
#include "messages.h"
#include "output_table.h"
#include "passes.h"
#include "precise.h"
#include "run.h"
#include "series.h"

namespace {

constexpr size_t CHUNK_BYTES = 2767;  // the image is read in 22 chunks of this size
constexpr int CHUNK_COUNT = 22;
static_assert(CHUNK_BYTES * CHUNK_COUNT == SERIES_IMAGE_SIZE);

constexpr int EXIT_FAILED = 1;
#define SERIES_FILE_NAME "vsop.bin"

// The folder of the running program, with a trailing slash, or "" when unknown.
std::string program_folder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    const std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1);
}

// vsop.bin is looked for in the current folder, then in the data folder of the
// installation the program runs from (bin/../share/satphen, wherever it was installed),
// then in the data folder of the configured prefix, then beside the program itself (a
// build folder).
FILE* open_series_file() {
    FILE* file = std::fopen(SERIES_FILE_NAME, "rb");
    const std::string folder = program_folder();
    if (!file && !folder.empty())
        file = std::fopen((folder + SATPHEN_RELATIVE_DATA_DIR "/" SERIES_FILE_NAME).c_str(), "rb");
    if (!file) file = std::fopen(SATPHEN_DATA_DIR "/" SERIES_FILE_NAME, "rb");
    if (!file && !folder.empty()) file = std::fopen((folder + SERIES_FILE_NAME).c_str(), "rb");
    return file;
}

// Loads vsop.bin into a zero-filled image. Returns false, with the message printed, when
// the file is missing or does not hold a usable image.
bool load_series(uint8_t** image) {
    FILE* file = open_series_file();
    if (!file) {
        std::printf("%s", MSG_NO_SERIES_FILE);
        return false;
    }
    uint8_t* chunk = static_cast<uint8_t*>(std::malloc(CHUNK_BYTES));
    uint8_t* buffer = static_cast<uint8_t*>(std::calloc(SERIES_IMAGE_SIZE, 1));
    if (!chunk || !buffer) {
        std::free(chunk);
        std::free(buffer);
        std::fclose(file);
        std::printf("%s", MSG_NO_MEMORY);
        return false;
    }
    size_t bytes_read = 0;
    for (int k = 0; k < CHUNK_COUNT; ++k) {
        const size_t got = std::fread(chunk, 1, CHUNK_BYTES, file);
        for (size_t n = 0; n < got; ++n) buffer[k * CHUNK_BYTES + n] = chunk[n];
        bytes_read += got;
        if (got < CHUNK_BYTES) break;
    }
    std::fclose(file);
    std::free(chunk);
    if (!series_image_valid(buffer, bytes_read)) {
        std::free(buffer);
        std::printf("%s", MSG_BAD_SERIES_FILE);
        return false;
    }
    *image = buffer;
    return true;
}

void print_usage() {
    for (const char* line : USAGE_LINES) std::printf("%s", line);
}

// Opens every output file option in the order given; the last of each output receives it.
// Returns false when one could not be opened (the message is printed).
bool open_output_files(const run_options& options, output_streams* outputs) {
    bool all_opened = true;
    for (const file_option& f : options.files) {
        for (int k = 0; k < OUTPUT_COUNT; ++k) {
            const output_writer& row = *OUTPUT_TABLE[k];
            if (row.letter != f.letter) continue;
            if (outputs->file[k]) std::fclose(outputs->file[k]);
            if (row.opening_note) std::printf(row.opening_note, f.name);
            outputs->file[k] = std::fopen(f.name, row.open_mode);
            outputs->name[k] = f.name;
            if (!outputs->file[k]) {
                std::printf(row.open_failure, f.name);
                all_opened = false;
            }
        }
    }
    return all_opened;
}

// Readies precise mode for a window, or says in one line why it cannot.
bool open_precise(double start, double end) {
    if (!precise_built()) {
        std::printf("%s", MSG_PRECISE_MISSING);
        return false;
    }
    std::string error;
    if (!precise_open(&error)) {
        std::printf(MSG_PRECISE_FILES, error.c_str());
        return false;
    }
    // The searches reach a day beyond the window, and light time a little further.
    const double from = std::fmin(start, end) - 1.1, to = std::fmax(start, end) + 1.1;
    if (from < PRECISE_FIRST_JD || to > PRECISE_LAST_JD) {
        std::printf("%s", MSG_PRECISE_SPAN);
        return false;
    }
    return true;
}

// Whether a -i is among the options.
bool wants_calendar(const run_options& options) {
    for (const file_option& f : options.files)
        if (f.letter == 'i') return true;
    return false;
}

}  // namespace

int satphen_main(int argc, char** argv) {
    // A write past a file size limit must fail with an error, not end the program, so that
    // the record file can be restored.
    std::signal(SIGXFSZ, SIG_IGN);

    run_context run;
    uint8_t* loaded = nullptr;
    if (!load_series(&loaded)) return EXIT_FAILED;
    const std::unique_ptr<uint8_t, decltype(&std::free)> image(loaded, &std::free);
    run.series_buffer = image.get();
    if (argc < 4) {
        print_usage();
        return 0;
    }
    run_options& options = run.options;
    if (!read_command_line(argc, argv, &options)) return EXIT_FAILED;
    if (!compute_window(options, &run.start_jd, &run.end_jd, &run.shown_start)) return EXIT_FAILED;
    if (wants_calendar(options) && !(run.start_jd > CALENDAR_FIRST_JD && run.end_jd < CALENDAR_LAST_JD &&
                                     run.end_jd > CALENDAR_FIRST_JD && run.start_jd < CALENDAR_LAST_JD)) {
        std::printf("%s", MSG_CALENDAR_YEARS);
        return EXIT_FAILED;
    }
    if (options.precise && !open_precise(run.start_jd, run.end_jd)) return EXIT_FAILED;

    output_streams outputs;
    const bool opened = open_output_files(options, &outputs);

    run.event_table_capacity = event_table_size(options.satellite_mask, run.start_jd - 1.0, run.end_jd + 1.0);
    run.event_table = static_cast<event_record*>(std::calloc(run.event_table_capacity + 1, sizeof(event_record)));
    run.reported = static_cast<uint8_t*>(std::malloc(run.event_table_capacity + 1));
    run.now = std::time(nullptr);
    int status = EXIT_FAILED;
    if (run.event_table && run.reported) {
        std::printf(MSG_WINDOW, run.shown_start, run.shown_start + (run.end_jd - run.start_jd));
        status = run_satellites(run, outputs, stdout);
        if (!opened) status = EXIT_FAILED;
    } else {
        std::printf("%s", MSG_NO_MEMORY);
    }
    // The run is over: what it held goes back now.
    std::free(run.reported);
    std::free(run.event_table);
    return status;
}
