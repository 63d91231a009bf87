#include "startup.h"

#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "command_line.h"
#include "ical.h"
#ifdef SATPHEN_HAVE_PRECISE
#include "precise.h"
#endif
#include "messages.h"
#include "run.h"
#include "run_state.h"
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

// The output files an option names: where the stream and the name are kept, how the file
// is opened and what is said when it cannot be.
struct output_kind {
    char letter;
    FILE* output_files::*file;
    const char* output_files::*name;
    const char* mode;
    const char* failure;
};
const output_kind OUTPUT_KINDS[] = {
    {'f', &output_files::report_file, &output_files::report_name, "wb", MSG_REPORT_OPEN},
    {'r', &output_files::record_file, &output_files::record_name, "ab", MSG_RECORD_OPEN},
    {'c', &output_files::chart_file, &output_files::chart_name, "wb", MSG_CHART_OPEN},
    {'i', &output_files::calendar_file, &output_files::calendar_name, "wb", MSG_CALENDAR_OPEN},
};

// Opens every -f, -r, -c and -i file in the order given; the last of each kind receives
// output. Returns false when one could not be opened (the message is printed).
bool open_output_files(const run_options& options, output_files* files) {
    bool all_opened = true;
    for (const file_option& f : options.files) {
        for (const output_kind& kind : OUTPUT_KINDS) {
            if (kind.letter != f.letter) continue;
            FILE*& slot = files->*kind.file;
            if (slot) std::fclose(slot);
            if (f.letter == 'r') std::printf(MSG_APPENDING, f.name);
            slot = std::fopen(f.name, kind.mode);
            files->*kind.name = f.name;
            if (!slot) {
                std::printf(kind.failure, f.name);
                all_opened = false;
            }
        }
    }
    return all_opened;
}

// Readies precise mode for a window, or says in one line why it cannot.
bool open_precise(double start, double end) {
#ifdef SATPHEN_HAVE_PRECISE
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
#else
    (void)start;
    (void)end;
    std::printf("%s", MSG_PRECISE_MISSING);
    return false;
#endif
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

    uint8_t* image = nullptr;
    if (!load_series(&image)) return EXIT_FAILED;
    series_buffer = image;
    if (argc < 4) {
        print_usage();
        return 0;
    }
    run_options options;
    output_files files = {};
    if (!read_command_line(argc, argv, &options)) return EXIT_FAILED;
    double shown_start = 0.0;
    if (!compute_window(options, &start_jd, &end_jd, &shown_start)) return EXIT_FAILED;
    if (wants_calendar(options) && !(start_jd > CALENDAR_FIRST_JD && end_jd < CALENDAR_LAST_JD &&
                                     end_jd > CALENDAR_FIRST_JD && start_jd < CALENDAR_LAST_JD)) {
        std::printf("%s", MSG_CALENDAR_YEARS);
        return EXIT_FAILED;
    }
    if (options.precise && !open_precise(start_jd, end_jd)) return EXIT_FAILED;
    files.precise = options.precise;
    quiet_mode = options.quiet;
    report_universal_time = options.universal_time;
    report_zone_hours = options.zone_hours;
    files.zone_given = options.zone_given;

    const bool opened = open_output_files(options, &files);

    event_table_capacity = event_table_size(options.satellite_mask, start_jd - 1.0, end_jd + 1.0);
    event_table = static_cast<event_record*>(std::calloc(event_table_capacity + 1, sizeof(event_record)));
    files.record_bytes = static_cast<uint8_t*>(std::malloc(PACKED_EVENT_BYTES * (event_table_capacity + 1)));
    files.visible = static_cast<uint8_t*>(std::malloc(event_table_capacity + 1));
    if (options.site_given) files.site = &options.site;
    int status = EXIT_FAILED;
    if (event_table && files.record_bytes && files.visible) {
        std::printf(MSG_WINDOW, shown_start, shown_start + (end_jd - start_jd));
        status = run_satellites(options.satellite_mask, &files);
        if (!opened) status = EXIT_FAILED;
    } else {
        std::printf("%s", MSG_NO_MEMORY);
    }
    // The run is over: what it held goes back now.
    std::free(files.record_bytes);
    std::free(files.visible);
    std::free(event_table);
    event_table = nullptr;
    return status;
}
