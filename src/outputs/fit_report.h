// --fit: the fitted observation as the listing and the report file give it.
#pragma once

#include <cstdio>

#include "run_context.h"

void print_fit(FILE* stream, const run_inputs& run, const run_results& results);
