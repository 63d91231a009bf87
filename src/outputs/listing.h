// The final listing and the report file: the header lines (clock, precise mode's graze
// count, site), then one line per reported contact.
#pragma once

#include <cstdio>

#include "run_context.h"

int write_final_listing(FILE* out, const char* name, const run_inputs& inputs, const run_results& results);
int write_report(FILE* out, const char* name, const run_inputs& inputs, const run_results& results);
