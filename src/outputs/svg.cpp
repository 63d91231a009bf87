/*
 * Drawings are printed element by element to the caller's stream, with no state kept here, so the
 * caller's order of calls is the document's structure: one of the two begin functions, the shapes,
 * then svg_end. Later elements paint over earlier ones. Strings for attributes go out exactly as
 * given; only the text content of svg_text is escaped.
 */
#include "svg.h"

#include "text_forms.h"

void svg_begin(FILE* out, double width, double height) {
    std::fprintf(out,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%.0f\" height=\"%.0f\" "
                 "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\">\n",
                 width, height, width, height);
}

void svg_begin_inline(FILE* out, double width, double height, const char* css_class) {
    std::fprintf(out,
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"%s\" viewBox=\"0 0 %.0f %.0f\" "
                 "width=\"%.0f\" height=\"%.0f\" font-family=\"sans-serif\" role=\"img\">\n",
                 css_class, width, height, width, height);
}

void svg_end(FILE* out) { std::fprintf(out, "</svg>\n"); }

void svg_rect(FILE* out, double x, double y, double w, double h, const char* fill) {
    std::fprintf(out, "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\"/>\n", x, y, w, h, fill);
}

void svg_line(FILE* out, double x1, double y1, double x2, double y2, const char* stroke, double width) {
    std::fprintf(out, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" stroke-width=\"%g\"/>\n", x1,
                 y1, x2, y2, stroke, width);
}

void svg_text(FILE* out, double x, double y, const char* text, double size, const char* fill, const char* anchor) {
    std::fprintf(out, "<text x=\"%.1f\" y=\"%.1f\" font-size=\"%g\" fill=\"%s\" text-anchor=\"%s\">", x, y, size, fill,
                 anchor);
    // Valid UTF-8 without control characters (clean_text), the few characters XML reserves
    // escaped.
    for (const char c : clean_text(text)) {
        if (c == '<') std::fputs("&lt;", out);
        else if (c == '>') std::fputs("&gt;", out);
        else if (c == '&') std::fputs("&amp;", out);
        else std::fputc(c, out);
    }
    std::fprintf(out, "</text>\n");
}

// Leaves the d attribute open: only points may be written to the stream until svg_path_end closes
// it.
void svg_path_begin(FILE* out, const char* stroke, double width, bool dashed) {
    std::fprintf(out, "<path fill=\"none\" stroke=\"%s\" stroke-width=\"%g\"%s d=\"", stroke, width,
                 dashed ? " stroke-dasharray=\"3 3\" class=\"hidden\"" : " class=\"seen\"");
}

void svg_path_point(FILE* out, double x, double y, bool first) {
    // Points (1, 2) and (3, 4) give "M1.00 2.00 L3.00 4.00"; without a leading M the path data is
    // invalid.
    std::fprintf(out, "%s%.2f %.2f", first ? "M" : " L", x, y);
}

void svg_path_end(FILE* out) { std::fprintf(out, "\"/>\n"); }
