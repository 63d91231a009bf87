/*
 * Runs one whole search in memory and returns its JSON, or an outcome with a message when it is
 * refused. The order matters: the series file is loaded, the command line is read into the run,
 * the ephemeris files are opened if the options need them, and only then is the run sized and
 * searched. What the run prints goes to memory streams, and the last line of that text becomes the
 * message of a refusal.
 */
#include "embedded.h"

#include <sys/stat.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "app_messages.h"
#include "command_line.h"
#include "leap_second_file.h"
#include "output_messages.h"
#include "output_table.h"
#include "passes.h"
#include "precise.h"
#include "run.h"
#include "series_image.h"
#include "fit_run.h"
#include "startup.h"

namespace {

// A stream into memory, and what was written to it.
struct memory_stream {
    // Declared before file, because open_memstream is given the addresses of text and size and
    // both must already be initialised.
    char* text = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&text, &size);
    memory_stream() = default;
    // Not copyable: two copies would close the same stream and free the same buffer twice.
    memory_stream(const memory_stream&) = delete;
    memory_stream& operator=(const memory_stream&) = delete;
    std::string take() {
        if (!file) return "";
        // text and size are only up to date after a flush or a close. The stream stays open, so a
        // later call returns everything written so far.
        std::fflush(file);
        return std::string(text, size);
    }
    ~memory_stream() {
        // Closed before the buffer is freed, since closing still flushes into it.
        if (file) std::fclose(file);
        std::free(text);
    }
};

// The last line of what the run said, without its end.
std::string last_line(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // With the end of line removed, "a\nb\n" gives "b"; text of a single line comes back whole.
    const size_t at = text.rfind('\n');
    return at == std::string::npos ? text : text.substr(at + 1);
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

embedded_result refused(embedded_outcome outcome, const std::string& message, const std::string& file = "") {
    embedded_result r;
    r.outcome = outcome;
    r.message = message;
    r.file = file;
    return r;
}

}  // namespace

embedded_result run_embedded(const std::vector<std::string>& args, const std::string& series_path,
                             const std::string& ephemeris_folder) {
    series_load loaded = load_series(series_path.c_str());
    if (loaded.state.code == status_code::file_missing)
        return refused(embedded_outcome::missing_file, "Couldn't open vsop.bin", series_path);
    if (!loaded.state.ok())
        return refused(embedded_outcome::damaged_file, "vsop.bin is damaged: " + loaded.state.reason, series_path);

    run_context run;
    // The run borrows the image's memory, so loaded must outlive run.
    run.series_buffer = loaded.image.data();
    run.series_bytes = loaded.image.size;
    run.series_path = series_path;
    run.command_line = args;
    std::vector<std::string> words = {"satphen"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into words, which must not grow or change from here on.
    for (std::string& w : words) argv.push_back(w.data());
    // Four counts the program's name and the three date fields, the least that read_command_line
    // accepts.
    if (argv.size() < 4) return refused(embedded_outcome::bad_input, "A date needs a day, a month and a year");
    memory_stream said;
    const leap_second_file leap_seconds = load_leap_second_file();
    if (!start_run(run, static_cast<int>(argv.size()), argv.data(), leap_seconds.table, said.file))
        return refused(embedded_outcome::bad_input, last_line(said.take()));
    if (!read_fit_observation(run, said.file)) return refused(embedded_outcome::bad_input, last_line(said.take()));
    // The export gives UTC: what is wrong with the table is said beside the result.
    const std::string warning = leap_second_warning(leap_seconds, std::fmax(run.start_jd, run.end_jd));
    run.options.quiet = 1;
    // The export below is written straight to memory instead.
    run.options.files.clear();

    ephemeris_session session;
    // The calling thread's files are closed when the call returns: a caller's threads come
    // and go, and the library keeps open files per thread.
    struct leave_on_return {
        // Declared after session, so it is destroyed first and the session still exists when it is
        // left.
        ephemeris_session& session;
        bool opened = false;
        ~leave_on_return() {
            if (opened) precise_leave(&session);
        }
    } leave{session};
    if (run.options.precise || run.options.mutual.given) {
        if (!precise_built()) return refused(embedded_outcome::failed, last_line(MSG_PRECISE_MISSING));
        if (!precise_covers(run))
            return refused(embedded_outcome::bad_input, last_line(MSG_PRECISE_SPAN));
        const status opened = precise_open(ephemeris_folder, run.series_buffer, &session);
        // Set before the result is looked at, so that a failed opening is also left on return.
        leave.opened = precise_built();
        if (!opened.ok()) {
            // The reason starts with the file's name; a file that is not there is missing.
            const std::string name = opened.reason.substr(0, opened.reason.find(':'));
            // The folder itself is tried first, then its sat subfolder. A name with a space is
            // taken for a message rather than a file, and is reported as damage.
            std::string path = ephemeris_folder + "/" + name;
            if (!exists(path) && exists(ephemeris_folder + "/sat/" + name)) path = ephemeris_folder + "/sat/" + name;
            if (name.find(' ') == std::string::npos && !exists(path))
                return refused(embedded_outcome::missing_file,
                               "Precise mode cannot read its ephemeris files: " + opened.reason,
                               ephemeris_folder + "/sat/" + name);
            return refused(embedded_outcome::damaged_file, "Precise mode cannot read its ephemeris files: " + opened.reason,
                           path);
        }
    }
    try {
        size_for_window(run);
    } catch (const std::bad_alloc&) {
        return refused(embedded_outcome::failed, last_line(MSG_NO_MEMORY));
    }
    output_streams outputs;
    memory_stream screen, json;
    if (!screen.file || !json.file) return refused(embedded_outcome::failed, "no memory for the run's text");
    // The screen text is used only on failure; after a good run it is dropped.
    if (run_satellites(run, session, outputs, screen.file) != 0)
        return refused(embedded_outcome::failed, last_line(screen.take()));
    output_for_letter('e')->write(json.file, "results.json", run, run);
    embedded_result r;
    r.json = json.take();
    if (!warning.empty()) r.warnings.push_back(warning);
    return r;
}
