// The light curves of mutual events (option -b), and one plot of them for other drawings.
#pragma once

#include <cstdio>
#include <vector>

#include "mutual_event.h"
#include "run_context.h"

// One plot of an event's light curve in the box at left, top (pixels, within an SVG drawing
// begun by the caller): minutes from maximum across, relative flux up, titled with the
// event's code, pair, times and drop.
void plot_light_curve(FILE* out, double left, double top, double width, double height, const mutual_event& e,
                      const std::vector<light_sample>& samples, const report_clock& clock);
