// A build without the Swiss Ephemeris: precise mode is not available.
#include "precise.h"

bool precise_built() { return false; }

bool precise_open(std::string* error) {
    *error = "not available in this build";
    return false;
}

int32_t refine_contacts(event_record*, int32_t count, int32_t*, std::string*, const uint8_t*) { return count; }

double contact_function(int, int16_t, double) { return 0.0; }

double precise_central_meridian(double, std::string*) { return 0.0; }

int refine_mutual(const mutual_candidate&, const observer_site*, mutual_event*, std::string* error) {
    *error = "not available in this build";
    return -1;
}

double mutual_contact_value(const mutual_candidate&, const observer_site*, double, int) { return 0.0; }
