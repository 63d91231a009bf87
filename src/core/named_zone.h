// A named time zone of the system's database (-zEurope/London): its name and the handle by
// which the calendar library finds its rules (null: no named zone).
#pragma once

#include <string>

struct named_zone {
    std::string name;
    const void* handle = nullptr;  // the library's zone, which lives as long as the program
};

// An offset of a named zone in force from an instant on (a Julian Day of UT), hours east.
struct zone_change_at {
    double jd_ut;
    double offset_hours;
};
