#include "output_table.h"

#include <cctype>

extern const output_writer LISTING_OUTPUT, REPORT_OUTPUT, RECORD_OUTPUT, CALENDAR_OUTPUT, CHART_OUTPUT;

const output_writer* const OUTPUT_TABLE[OUTPUT_COUNT] = {
    &LISTING_OUTPUT,   // the final listing, on standard output
    &REPORT_OUTPUT,    // -f
    &RECORD_OUTPUT,    // -r
    &CALENDAR_OUTPUT,  // -i
    &CHART_OUTPUT,     // -c
};

const output_writer* output_for_letter(char letter) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    for (const output_writer* row : OUTPUT_TABLE)
        if (row->letter != 0 && row->letter == lower) return row;
    return nullptr;
}
