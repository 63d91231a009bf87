// --fit: the fitted observation as the listing and the report file give it.
#pragma once

#include <cstdio>

#include "run_context.h"

void print_fit(FILE* stream, const run_inputs& run, const run_results& results);

// The fit as a picture (-k, and the page): the observed points, the predicted and the
// fitted curves, the residuals below; within a page (in_page) without the XML declaration
// and scaled to the page's width.
void draw_fit(FILE* out, const run_inputs& run, const run_results& results, bool in_page);
