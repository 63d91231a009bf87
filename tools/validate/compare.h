// Comparison of the program's contacts with reference contacts computed independently
// (reference_events.js), for one window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct reference_contact {
    int satellite;  // 1..4
    int kind;       // 0 Occ, 1 Tra, 2 Ecl, 3 Sha
    bool start;
    double jd;        // TT
    char model;       // eclipses: 'c' cylindrical shadow, 'p' middle of the penumbra; else 0
    double duration;  // of its event, days
};

struct reference_window {
    double start_jd = 0.0, days = 0.0;
    std::vector<reference_contact> contacts;
};

// Reads a fixture written by reference_events.js. Returns false when it cannot be read.
bool read_reference(const std::string& path, reference_window* window);

struct kind_figures {
    int matched = 0;
    int missing = 0;                            // reference contacts the program does not have
    int missing_grazes = 0;                     // of them, contacts of events shorter than 10 minutes
    int extra = 0;                              // program contacts well inside the window with no reference
    double median = 0.0, p95 = 0.0, max = 0.0;  // of |program - reference|, minutes
    double median_signed = 0.0;                 // of program - reference, minutes
};

// Runs the program's search over the window (widened by a day at each end, as a run does)
// and matches its contacts with the reference ones of the same satellite, kind and
// contact within 20 minutes. Eclipses are matched with the reference of eclipse_model.
// figures[satellite - 1][kind]. Reads the series image from series_buffer.
// refine, when given, is applied to each search's records before matching (precise mode):
// it returns the records kept, or -1 with *error set. Returns the first such error, or "".
using refine_function = int32_t (*)(struct event_record* records, int32_t count, int32_t* grazes, std::string* error);
std::string compare_with_reference(const uint8_t* series_buffer, const reference_window& window, char eclipse_model,
                                   kind_figures figures[4][4], refine_function refine = nullptr);

// Reads the contacts of a listing as the program prints it (its report file), each at its
// minute. Returns false when the file cannot be read.
bool read_listing(const std::string& path, std::vector<struct event_record>* contacts);

// Matches a listing of the built program with the reference: only the reference contacts
// inside the window that the program's rule would not hide are expected.
void compare_listing(const reference_window& window, char eclipse_model,
                     const std::vector<struct event_record>& listing, kind_figures figures[4][4]);

// The figures as a table, one row per satellite and kind with any contacts.
std::string figures_table(const kind_figures figures[4][4]);
