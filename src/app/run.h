// The run after start-up: the searches, hidden contacts, sorting, what is reported, and
// the outputs.
#pragma once

#include "say.h"

#include <cstdio>
#include <string>

#include "output_table.h"
#include "precise.h"
#include "run_context.h"

// Searches every selected satellite from the Sun and the Earth (the contacts of each
// search printed on screen as it ends, unless quiet), marks hidden contacts, sorts,
// decides which contacts are reported, and writes every output whose stream is open
// (the final listing goes to screen unless quiet). Closes the output files. Returns the
// exit status: 0, or 1 when the table filled, precise mode's files failed (session: the
// run's, opened when -p or -m asks for it), or an output could not be written or closed.
int run_satellites(run_context& run, ephemeris_session& session, output_streams& outputs, FILE* screen);

