// Lists the contacts of Jupiter's satellites over DAYS days from 0h TT of DAY MONTH YEAR,
// one a line, "jd_tt satellite kind contact", in time order, through the installed library.
//   phenomena DAY MONTH YEAR DAYS
#include <satphen/satphen.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: phenomena DAY MONTH YEAR DAYS\n");
        return 2;
    }
    satphen::status state;
    const auto eph = satphen::ephemeris::open({}, &state);
    if (!eph) {
        std::fprintf(stderr, "phenomena: %s\n", state.reason.c_str());
        return 1;
    }
    satphen::span_request span;
    span.start_jd_tt = satphen::julian_day(std::atoi(argv[3]), std::atoi(argv[2]), std::atof(argv[1]));
    span.days = std::atof(argv[4]);
    const satphen::phenomena_result found = satphen::phenomena(*eph, span);
    if (!found.state.ok()) {
        std::fprintf(stderr, "phenomena: %s\n", found.state.reason.c_str());
        return 1;
    }
    static const char* const kinds[] = {"occultation", "transit", "eclipse", "shadow"};
    for (const satphen::contact& c : found.contacts)
        if (c.left_out == satphen::left_out::no)
            std::printf("%.6f %d %s %s\n", c.jd_tt, c.satellite, kinds[static_cast<int>(c.kind)],
                        c.start ? "start" : "end");
    return 0;
}
