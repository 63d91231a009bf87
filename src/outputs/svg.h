// A small writer of SVG 1.1 drawings: shapes, text and polylines, written straight to a
// stream. Coordinates are in pixels, y growing down.
#pragma once

#include <cstdio>

void svg_begin(FILE* out, double width, double height);
// The same drawing inside an HTML page: no XML declaration, scaled to the page's width.
void svg_begin_inline(FILE* out, double width, double height, const char* css_class);
void svg_end(FILE* out);
void svg_rect(FILE* out, double x, double y, double w, double h, const char* fill);
void svg_line(FILE* out, double x1, double y1, double x2, double y2, const char* stroke, double width);
// anchor: "start", "middle" or "end".
void svg_text(FILE* out, double x, double y, const char* text, double size, const char* fill, const char* anchor);

// A polyline: svg_path_begin, then svg_path_point for each point, then svg_path_end.
// dashed draws it as short dashes.
void svg_path_begin(FILE* out, const char* stroke, double width, bool dashed);
void svg_path_point(FILE* out, double x, double y, bool first);
void svg_path_end(FILE* out);
